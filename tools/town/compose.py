"""Turns placed features into per-(layer, cell) tiles.

A feature is drawn once on its own canvas and cut into diamond pieces; each piece goes to the
layer the feature's layer rule names for that cell. Pieces meeting in the same slot are laid
over each other back to front by the features' depth (screen row of the footprint centre).

A seasonal feature (a tree) is drawn once per season; its pieces carry one tile per season, and
a slot holding one is composed once per season (`SlotMap.tile(k, season)`)."""

from PIL import Image

from . import geom

SEASONS = (1, 2, 3, 4)
# The season the level maps and patches are drawn in; the season table turns them to the others.
DRAWN_SEASON = 2

_cut_cache = {}


class Feature:
    """key: cache key of the drawing; make(): returns the Canvas; layer: int or f(x, y) -> int;
    depth: drawing order inside a slot (smaller first). With foot = (x0, y0, x1, y1) (cells
    x0 <= x < x1, y0 <= y < y1) the pieces outside the footprint go to layer `high`: what rises
    above a footprint is drawn after every footprint, which keeps depth right between
    non-overlapping boxes and keeps neighbours' pieces from sharing a slot. With seasonal set,
    make(season) draws the feature in that season (1..4) and every piece is a tuple of four
    tiles; all seasons must cover the same cells."""

    def __init__(self, key, make, layer, depth, owner="town", foot=None, high=None,
                 seasonal=False):
        self.key, self.make, self.layer, self.depth, self.owner = key, make, layer, depth, owner
        self.foot, self.high, self.seasonal = foot, high, seasonal

    def _cut(self):
        if not self.seasonal:
            return list(self.make().cut())
        cuts = [dict(self.make(s).cut()) for s in SEASONS]
        cells = set(cuts[0])
        for s, cut in zip(SEASONS, cuts):
            if set(cut) != cells:
                raise ValueError("%s covers other cells in season %d" % (self.key, s))
        return [(cell, tuple(cut[cell] for cut in cuts)) for cell in sorted(cells)]

    def pieces(self):
        cut = _cut_cache.get(self.key)
        if cut is None:
            cut = self._cut()
            _cut_cache[self.key] = cut
        for (x, y), tile in cut:
            layer = self.layer(x, y) if callable(self.layer) else self.layer
            if self.foot is not None and not (self.foot[0] <= x < self.foot[2] and
                                              self.foot[1] <= y < self.foot[3]):
                layer = self.high
            yield layer, x, y, tile


def depth_of(u0, v0, u1, v1):
    return ((v0 + v1) - (u0 + u1)) / 2.0, (u0 + u1 + v0 + v1) / 2.0


class SlotMap:
    """Pieces per (layer, x, y), composed back to front."""

    def __init__(self):
        self.slots = {}
        self.owners = {}
        self.seq = 0

    def add(self, feature, strict=True):
        for layer, x, y, tile in feature.pieces():
            if not geom.in_map(x, y):
                if strict:
                    raise ValueError("%s reaches outside the map at (%d, %d)" % (feature.key, x, y))
                continue
            if not 1 <= layer <= 6:
                raise ValueError("%s: bad layer %d" % (feature.key, layer))
            k = (layer, x, y)
            self.slots.setdefault(k, []).append((feature.depth, self.seq, tile))
            self.owners.setdefault(k, set()).add(feature.owner)
            self.seq += 1

    def seasonal(self, k):
        return any(isinstance(e[2], tuple) for e in self.slots[k])

    def tile(self, k, season=DRAWN_SEASON):
        lst = [t[season - 1] if isinstance(t, tuple) else t
               for _, _, t in sorted(self.slots[k], key=lambda e: (e[0], e[1]))]
        if len(lst) == 1:
            return lst[0]
        out = Image.new("RGBA", (geom.TILE_W, geom.TILE_H), (0, 0, 0, 0))
        for t in lst:
            out.alpha_composite(t)
        return out

    def keys(self):
        return sorted(self.slots)
