"""Builds every town output in memory: tile sheets, level maps, patches, point tables, figures.

The result is a dict {relative path: bytes}; gen_town.py writes it or compares it."""

import io

from . import compose, figures, geom, ground, objects, plan, shop, styles
from .tiles import TileBank

import table_schema

STAGES = 3
CRLF = "\r\n"


class Builder:
    def __init__(self):
        self.bank = TileBank()
        for s in (1, 2, 3, 4):
            tid = self.bank.add(ground.grass(s))
            assert tid == s, "grass tiles must take ids 1..4"
        self.gcache = {}
        self.season_rows = set()   # (spring, summer, autumn, winter) ids of a seasonal slot
        self.fixed_ids = {}        # id -> slot, of every slot that looks the same all year

    def slot_id(self, sm, k):
        """The tile id of slot k as the maps hold it (the drawn season). A slot whose look
        changes with the season adds its four ids to the season table; those ids are its own
        (shared only with slots of the very same four pictures), so a tile names its row."""
        if sm.seasonal(k):
            tiles = [sm.tile(k, s) for s in compose.SEASONS]
            group = b"".join(TileBank.digest(t) for t in tiles)
            if len(set(group[i:i + 20] for i in range(0, len(group), 20))) > 1:
                ids = tuple(self.bank.add(t, group) for t in tiles)
                self.season_rows.add(ids)
                return ids[compose.DRAWN_SEASON - 1]
            tid = self.bank.add(tiles[0])
        else:
            tid = self.bank.add(sm.tile(k))
        self.fixed_ids.setdefault(tid, k)
        return tid

    def season_table(self):
        """The rows of the season table, checked: an id belongs to one row at most, so the game
        finds the row of any tile it meets, and no row holds the empty tile, a grass tile or a
        tile that some other slot shows all year."""
        owner = {}
        for row in sorted(self.season_rows):
            for tid in set(row):
                if tid <= 4:
                    raise ValueError("season row %r holds tile %d" % (row, tid))
                if tid in self.fixed_ids:
                    raise ValueError("season row %r holds tile %d, which slot %r shows all year" %
                                     (row, tid, self.fixed_ids[tid]))
                if tid in owner:
                    raise ValueError("tile %d is in season rows %r and %r" % (tid, owner[tid], row))
                owner[tid] = row
        return sorted(self.season_rows)

    # -- ground ----------------------------------------------------------------------------------
    def ground_id(self, g, x, y, road=False):
        kind = g[y][x]
        if kind == "grass":
            return 4
        if kind in ("street", "pave"):
            key = (kind, x, y, road)
        elif kind == "water":
            edges = []
            for (dx, dy, name) in ((-1, 0, "u0"), (1, 0, "u1"), (0, -1, "v0"), (0, 1, "v1")):
                nx, ny = x + dx, y + dy
                if geom.in_map(nx, ny) and g[ny][nx] != "water":
                    edges.append(name)
            key = ("water", tuple(edges))
        elif kind == "gravel":
            edges = []
            for (dx, dy, name) in ((-1, 0, "u0"), (1, 0, "u1"), (0, -1, "v0"), (0, 1, "v1")):
                nx, ny = x + dx, y + dy
                if geom.in_map(nx, ny) and g[ny][nx] == "grass":
                    edges.append(name)
            key = ("gravel", tuple(edges))
        else:
            key = kind if isinstance(kind, tuple) else (kind,)
        tid = self.gcache.get(key)
        if tid is None:
            tid = self.bank.add(self._paint_ground(key, x, y))
            self.gcache[key] = tid
        return tid

    def _paint_ground(self, key, x, y):
        k = key[0]
        if k == "street":
            return ground.street(x, y, key[3])
        if k == "pave":
            return ground.pavement(x, y, key[3])
        if k == "water":
            return ground.water(key[1])
        if k == "gravel":
            return ground.gravel(key[1])
        if k == "plaza":
            return ground.plaza()
        if k == "yard":
            return ground.yard()
        if k == "floor":
            return styles.floor_tile(key[1])
        raise ValueError(key)

    # -- maps ------------------------------------------------------------------------------------
    def level_map(self, level):
        g, walk, feats = plan.level_plan(level)
        stage = shop.stage_of(level)
        feats = feats + [self.wall_feature(stage, 0)]
        slots = compose.SlotMap()
        for f in feats:
            slots.add(f)
        self._check_exclusive(slots, level)
        layers = [[[0] * geom.MAP_N for _ in range(geom.MAP_N)] for _ in range(geom.LAYERS)]
        for y in range(geom.MAP_N):
            for x in range(geom.MAP_N):
                layers[0][y][x] = walk[y][x]
                layers[1][y][x] = self.ground_id(g, x, y)
        for k in slots.keys():
            layer, x, y = k
            layers[layer][y][x] = self.slot_id(slots, k)
        return layers

    def _check_exclusive(self, slots, level):
        for k, owners in slots.owners.items():
            if "walls" in owners and len(owners) > 1:
                raise ValueError("level %d: the shop walls share slot %r with %r" %
                                 (level, k, owners))

    def wall_feature(self, stage, style):
        x0, y0, x1, y1 = shop.STAGES[stage]
        return compose.Feature(("walls", stage, style), lambda: shop.walls(stage, style), 2,
                               compose.depth_of(x0, y0, x1 + 1, y1 + 1), owner="walls")

    # -- patches -----------------------------------------------------------------------------------
    def wall_patches(self):
        """{(style, stage): [(layer, x, y, tile)]}; every style of a stage writes the same cells."""
        out = {}
        for stage in range(STAGES):
            per = {}
            cells = set()
            for style in range(10):
                sm = compose.SlotMap()
                sm.add(self.wall_feature(stage, style))
                per[style] = {k: self.slot_id(sm, k) for k in sm.keys()}
                cells |= set(per[style])
            for style in range(10):
                out[(style, stage)] = [(l, x, y, per[style].get((l, x, y), 0))
                                       for (l, x, y) in sorted(cells)]
        return out

    def floor_patches(self):
        out = {}
        for stage in range(STAGES):
            for style in range(10):
                tid = self.gcache.get(("floor", style))
                if tid is None:
                    tid = self.bank.add(styles.floor_tile(style))
                    self.gcache[("floor", style)] = tid
                out[(style, stage)] = [(1, x, y, tid) for (x, y) in
                                       sorted(shop.interior(stage), key=lambda c: (c[1], c[0]))]
        return out


    def object_patches(self, walks):
        """{(object, stage): [(layer, x, y, tile, walk)]}; walks are the ten level walk layers."""
        out = {}
        taken = {}
        for i in range(len(objects.MAKERS)):
            sm = compose.SlotMap()
            for f in objects.features(i):
                sm.add(f)
            x0, y0, x1, y1 = objects.FOOT[i]
            patch = []
            for k in sm.keys():
                layer, x, y = k
                if k in taken:
                    raise ValueError("objects %d and %d share slot %r" % (taken[k], i, k))
                taken[k] = i
                if x0 <= x < x1 and y0 <= y < y1:
                    w = 1
                else:
                    ws = {walk[y][x] for walk in walks}
                    if len(ws) != 1:
                        raise ValueError("object %d covers (%d, %d) whose walk value changes "
                                         "between levels" % (i, x, y))
                    w = ws.pop()
                patch.append((layer, x, y, self.slot_id(sm, k), w))
            # the footprint blocks customers even where nothing is drawn
            drawn = {(x, y) for (_, x, y, _, _) in patch}
            for y in range(y0, y1):
                for x in range(x0, x1):
                    if (x, y) not in drawn:
                        patch.append((5, x, y, 0, 1))
            for stage in range(STAGES):
                out[(i, stage)] = patch
        return out

    def road_patch(self):
        g = plan.base_ground()
        out = []
        for y in range(geom.MAP_N):
            for x in range(geom.MAP_N):
                if g[y][x] in ("street", "pave"):
                    out.append((1, x, y, self.ground_id(g, x, y, road=True)))
        return out


def points_lines(pts):
    return ["%d,%d,%d" % p for p in pts]


def csv_bytes(lines):
    return ("".join(l + CRLF for l in lines)).encode("cp932")


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=False, compress_level=9)
    return buf.getvalue()


def map_lines(layers):
    return [",".join(str(v) for v in layers[L][y]) for L in range(geom.LAYERS)
            for y in range(geom.MAP_N)]


def patch_header(columns, patch):
    """A correction map file's header: its columns and the number of patch lines that follow,
    so a file that lost or gained lines is told apart from a whole one."""
    return "%s,patches=%d" % (columns, len(patch))


def patch_lines(columns, patch):
    return [patch_header(",".join(columns), patch)] + [",".join(str(v) for v in p) for p in patch]


def build_all():
    schema = table_schema.load()
    levels = schema.rows("Data/Map/map_info.csv")[0]
    b = Builder()
    files = {}
    # floors first so their tiles sit together in the sheet
    floors = b.floor_patches()
    maps = [b.level_map(level) for level in range(levels)]
    walls = b.wall_patches()
    objs = b.object_patches([m[0] for m in maps])
    road = b.road_patch()
    for (i, stage), patch in objs.items():
        files["Data/Object/obj%02d_s%d.csv" % (i, stage)] = csv_bytes(
            patch_lines(schema.columns("Data/Object/*.csv"), patch))
    files["Data/Decoration/Road/road.csv"] = csv_bytes(
        patch_lines(schema.columns("Data/Decoration/Road/road.csv"), road))
    # the walkers' points
    spawn = []
    for side in range(4):
        for lane in range(4):
            spawn.append([(30 + lane, 0, 1), (33 - lane, 99, 0), (0, 66 + lane, 3),
                          (99, 69 - lane, 2)][side])
    files["Data/Npc/spawn.csv"] = csv_bytes(points_lines(spawn))
    lays = [shop.layout(level) for level in range(levels)]
    files["Data/Npc/entrance.csv"] = csv_bytes(points_lines([L["entrance"] for L in lays]))
    files["Data/Npc/register.csv"] = csv_bytes(points_lines([L["register"] for L in lays]))
    files["Data/Npc/clerk.csv"] = csv_bytes(points_lines([L["clerk"] for L in lays]))
    files["Data/List/check_list.csv"] = csv_bytes(["Data/List/check%d.csv" % i
                                                   for i in range(levels)])
    for i, L in enumerate(lays):
        files["Data/List/check%d.csv" % i] = csv_bytes(points_lines(L["checks"]))
    for i, layers in enumerate(maps):
        files["Data/Map/map%d.csv" % i] = csv_bytes(map_lines(layers))
    files["Data/Map/map_info.csv"] = csv_bytes(["Data/Map/map%d.csv" % i for i in range(levels)])
    for (style, stage), patch in floors.items():
        files["Data/Decoration/Floor/floor%02d_s%d.csv" % (style, stage)] = csv_bytes(
            patch_lines(schema.columns("Data/Decoration/Floor/*.csv"), patch))
    for (style, stage), patch in walls.items():
        files["Data/Decoration/Wall/wall%02d_s%d.csv" % (style, stage)] = csv_bytes(
            patch_lines(schema.columns("Data/Decoration/Wall/*.csv"), patch))
    files["Data/Img/npc.png"] = png_bytes(figures.npc_sheet())
    files["Data/Img/wipe.png"] = png_bytes(figures.balloon())
    files["Data/Map/season_tiles.csv"] = csv_bytes(
        [",".join(schema.columns("Data/Map/season_tiles.csv"))] + ["%d,%d,%d,%d" % row for row in b.season_table()])
    sheets = b.bank.sheets()
    files["Data/Img/chip00.png"] = png_bytes(sheets[0])
    files["Data/Img/chip01.png"] = png_bytes(sheets[1])
    print("tiles used: %d of 840; season table: %d rows" % (len(b.bank), len(b.season_rows)))
    return files
