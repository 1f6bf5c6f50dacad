"""Turns placed features into per-(layer, cell) tiles.

A feature is drawn once on its own canvas and cut into diamond pieces; each piece goes to the
layer the feature's layer rule names for that cell. Pieces meeting in the same slot are laid
over each other back to front by the features' depth (screen row of the footprint centre)."""

from PIL import Image

from . import geom

_cut_cache = {}


class Feature:
    """key: cache key of the drawing; make(): returns the Canvas; layer: int or f(x, y) -> int;
    depth: drawing order inside a slot (smaller first). With foot = (x0, y0, x1, y1) (cells
    x0 <= x < x1, y0 <= y < y1) the pieces outside the footprint go to layer `high`: what rises
    above a footprint is drawn after every footprint, which keeps depth right between
    non-overlapping boxes and keeps neighbours' pieces from sharing a slot."""

    def __init__(self, key, make, layer, depth, owner="town", foot=None, high=None):
        self.key, self.make, self.layer, self.depth, self.owner = key, make, layer, depth, owner
        self.foot, self.high = foot, high

    def pieces(self):
        cut = _cut_cache.get(self.key)
        if cut is None:
            cut = list(self.make().cut())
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

    def tile(self, k):
        lst = sorted(self.slots[k], key=lambda e: (e[0], e[1]))
        if len(lst) == 1:
            return lst[0][2]
        out = Image.new("RGBA", (geom.TILE_W, geom.TILE_H), (0, 0, 0, 0))
        for _, _, t in lst:
            out.alpha_composite(t)
        return out

    def keys(self):
        return sorted(self.slots)
