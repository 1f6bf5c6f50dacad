"""The town plan: ground kinds, walk layer and placed features for each goods level.

Streets: the column street (x 30..33) and the row street (y 66..69) run edge to edge, with
pavements two cells wide on both sides. Customers walk only on the street lanes, the two
pavement cells in front of the shop door and inside the shop; every other cell is blocked.
Things in front of a street (x < 30, y > 69) are set back so they never cover a walker.
"""

from . import compose, features as F, shop
from . import palette as P
from .compose import Feature, depth_of
from .ground import noise

N = 100
COL_X = range(30, 34)
ROW_Y = range(66, 70)
PAVE_X = (28, 29, 34, 35)
PAVE_Y = (64, 65, 70, 71)
CANAL_Y = range(84, 87)
POND = (58, 44, 65, 51)          # x0, y0, x1, y1 inclusive
PARK = (51, 37, 73, 61)
PLAZA = (36, 57, 48, 63)
SHOP_LOT = (36, 36, 49, 56)


def _hash(*a):
    return noise(a[0], a[1] if len(a) > 1 else 0, a[2] if len(a) > 2 else 0)


# Cells reserved for the milestone objects (no houses, no trees there).
OBJECT_AREAS = [
    (37, 58, 38, 62),    # 0 flower beds
    (23, 54, 25, 56),    # 1 well
    (52, 62, 60, 63),    # 2 benches
    (74, 60, 97, 63),    # 3 avenue
    (40, 59, 42, 61),    # 4 fountain
    (44, 56, 47, 59),    # 5 clock tower
    (59, 83, 62, 87),    # 6 bridge
    (84, 88, 89, 93),    # 7 windmill
    (44, 60, 46, 62),    # 8 statue
    (10, 28, 14, 32),    # 9 bell tower
    (60, 61, 65, 63),    # 10 arch
]


def _in(r, x, y):
    return r[0] <= x <= r[2] and r[1] <= y <= r[3]


def base_ground():
    """Ground kind per cell (shared by all levels except the shop's own cells)."""
    g = [["grass"] * N for _ in range(N)]
    for y in range(N):
        for x in range(N):
            if x in COL_X or y in ROW_Y:
                g[y][x] = "street"
            elif x in PAVE_X or y in PAVE_Y:
                g[y][x] = "pave"
            elif y in CANAL_Y:
                g[y][x] = "water"
            elif _in(POND, x, y):
                g[y][x] = "water"
            elif _in(PLAZA, x, y):
                g[y][x] = "plaza"
    # park paths: a ring around the pond and a path to the south gate
    px0, py0, px1, py1 = PARK
    for y in range(py0 + 3, py1 - 2):
        for x in (54, 69):
            g[y][x] = "gravel"
    for x in range(54, 70):
        for y in (40, 56):
            g[y][x] = "gravel"
    for y in range(57, 64):
        for x in (62, 63):
            g[y][x] = "gravel"
    for x in range(49, 54):
        g[48][x] = "gravel"
    return g


FIELDS = ((52, 20), (62, 20))

MODELS = [
    # w, d, wall, roof, storeys, ridge, door, flat
    (2, 2, (234, 218, 186), (186, 66, 56), 1, "v", "l", False),
    (2, 2, (240, 214, 214), (150, 60, 70), 1, "u", "r", False),
    (3, 2, (236, 232, 222), (70, 96, 152), 2, "u", "r", False),
    (2, 3, (178, 98, 74), (92, 96, 110), 2, "v", "l", False),
    (3, 3, (226, 206, 150), (70, 118, 86), 1, "v", "l", False),
    (3, 3, (204, 200, 190), (110, 110, 120), 3, "u", "r", True),
]


def house_lots():
    """(level, u0, v0, model) for every house lot of the town."""
    lots = []

    def add(x, y, salt, big=True):
        if y < 4 or x + 6 > 99:
            return
        for r in OBJECT_AREAS:
            if x <= r[2] + 1 and x + 2 >= r[0] - 1 and y <= r[3] + 1 and y + 2 >= r[1] - 1:
                return
        h = _hash(x, y, salt)
        level = 0 if h < 0.42 else min(9, int((h - 0.42) / 0.58 * 10))
        for (fx, fy) in FIELDS:
            if x <= fx + 6 and x + 3 >= fx and y <= fy + 6 and y + 3 >= fy:
                level = max(level, 6)
        model = int(_hash(y, x, salt + 1) * (6 if big else 4))
        if model == 5 and level < 5:
            model = 4
        lots.append((level, x, y, model))

    for y in range(5, 34, 5):
        add(37, y, 1, False)
        add(43, y, 2)
    for y in range(6, 34, 5):
        for x in range(50, 93, 5):
            add(x, y, 3)
    for y in range(38, 57, 5):
        for x in range(77, 93, 5):
            add(x, y, 4)
    for x in range(75, 93, 5):
        add(x, 56, 9)
    for y in range(5, 61, 5):
        for x in range(3, 24, 5):
            add(x, y, 5, x < 20)
    for y in (74, 78, 89, 94):
        for x in range(38, 93, 5):
            add(x, y, 6, y != 78)
        for x in range(3, 24, 5):
            add(x, y, 7, y != 78 and x < 20)
    return lots


def house_feature(lot):
    level, x, y, model = lot
    w, d, wall, roof, storeys, ridge, door, flat = MODELS[model]
    key = ("house", x, y, model)
    return Feature(key, lambda: F.house(x, y, w, d, wall, roof, storeys, ridge, door, flat=flat),
                   2, depth_of(x, y, x + w, y + d), foot=(x - 1, y, x + w, y + d + 1), high=3)


def tree_spots():
    """(u, v, kind, level) of the town's trees."""
    t = []
    # park trees around the ring path
    for x in range(52, 73, 3):
        t.append((x, 38, "round", 0))
        t.append((x, 59, "round" if x % 2 else "cherry", 0))
    for y in range(42, 57, 3):
        t.append((52, y, "pine", 0))
        t.append((71, y, "round", 0))
    for (x, y) in ((56, 43), (67, 43), (56, 53), (67, 53)):
        t.append((x, y, "cherry", 2))
    # along the pavements in front of the streets (crowns may hide a walker)
    for y in range(3, 63, 4):
        t.append((26, y, "round", 0))
    for x in range(2, 27, 4):
        t.append((x, 72, "round", 1))
    for x in range(38, 96, 4):
        if not (58 <= x <= 63):
            t.append((x, 72, "round", 1))
    for y in range(74, 99, 4):
        if y not in range(83, 88):
            t.append((26, y, "pine", 3))
    # around the shop
    for (x, y, kind, lv) in ((38, 34, "round", 0), (42, 34, "cherry", 1), (46, 34, "round", 0),
                             (50, 41, "pine", 0), (50, 45, "round", 2), (50, 52, "pine", 0),
                             (39, 56, "cherry", 3), (44, 55, "round", 5)):
        t.append((x, y, kind, lv))
    return t


def tree_feature(u, v, kind):
    front = u <= 27 or v >= 72
    return Feature(("tree", u, v, kind), lambda season: F.tree(u, v, kind, season), 2,
                   depth_of(u, v, u + 1, v + 1), foot=(u, v, u + 1, v + 1),
                   high=4 if front else 3, seasonal=True)


def level_plan(level):
    """Returns (ground, walk, features) for a goods level."""
    stage = shop.stage_of(level)
    g = base_ground()
    x0, y0, x1, y1 = shop.STAGES[stage]
    for (x, y) in shop.interior(stage):
        g[y][x] = ("floor", 0)
    walk = [[1] * N for _ in range(N)]
    for y in range(N):
        for x in range(N):
            if x in COL_X or y in ROW_Y:
                walk[y][x] = 0
    for y in shop.DOOR_ROWS:
        for x in (34, 35):
            walk[y][x] = 0
    blocked = shop.blocked_cells(level)
    for (x, y) in shop.interior(stage):
        walk[y][x] = 1 if (x, y) in blocked else 0

    feats = []
    for lot in house_lots():
        if lot[0] <= level:
            feats.append(house_feature(lot))
    for (u, v, kind, lv) in tree_spots():
        if lv <= level:
            feats.append(tree_feature(u, v, kind))
    # canal railings where the pavements cross it
    feats.append(Feature(("rail", 28), lambda: F.railing_v(28.12, 84, 87), 2,
                         depth_of(28, 84, 28.2, 87)))
    feats.append(Feature(("rail", 36), lambda: F.railing_v(35.88, 84, 87), 2,
                         depth_of(35.8, 84, 36, 87)))
    # street lamps on the back pavements
    for y in range(4, 97, 8):
        if y not in range(60, 75) and y not in range(84, 88) and y not in range(34, 58):
            feats.append(Feature(("lamp", 34, y), lambda y=y: F.lamp(34, y), 2,
                                 depth_of(34, y, 35, y + 1), foot=(34, y, 35, y + 1), high=3))
    for x in range(2, 96, 8):
        if x not in range(26, 38):
            feats.append(Feature(("lamp", x, 64), lambda x=x: F.lamp(x, 64), 2,
                                 depth_of(x, 64, x + 1, 65), foot=(x, 64, x + 1, 65), high=3))
    # hedges and flowers along the front side of the column street
    for y in range(1, 63, 4):
        feats.append(Feature(("bush", 27, y), lambda season, y=y: F.bush(27, y, season=season),
                             2, depth_of(27, y, 28, y + 1), seasonal=True))
    # the park: benches by the pond, rocks, flowers
    feats.append(Feature(("fb", 57, 41), lambda season: F.flowerbed(57, 41.2, 60, 41.9, season=season), 2,
                         depth_of(57, 41, 60, 42), seasonal=True))
    feats.append(Feature(("fb", 63, 54), lambda season: F.flowerbed(63, 54.2, 66, 54.9, season=season), 2,
                         depth_of(63, 54, 66, 55), seasonal=True))
    for (x, y) in ((56, 48), (67, 46)):
        feats.append(Feature(("rock", x, y), lambda x=x, y=y: F.rock(x, y), 2,
                             depth_of(x, y, x + 1, y + 1)))
    # orchards on the far block until houses take their place
    for (fx, fy) in FIELDS:
        if level <= 5:
            for dx in range(0, 7, 3):
                for dy in range(0, 7, 3):
                    feats.append(tree_feature(fx + dx, fy + dy, "round"))
    feats += shop_features(level)
    return g, walk, feats


def shop_features(level):
    """The shop's furniture and sign (the walls and floor come from the style patches)."""
    L = shop.layout(level)
    stage = shop.stage_of(level)
    out = []

    def f(key, make, cells, layer=3, high=None):
        u0 = min(c[0] for c in cells)
        v0 = min(c[1] for c in cells)
        u1 = max(c[0] for c in cells) + 1
        v1 = max(c[1] for c in cells) + 1
        out.append(Feature(key, make, layer, depth_of(u0, v0, u1, v1), owner="shop",
                           foot=None if high is None else (u0, v0, u1, v1), high=high))

    for i, (x, y) in enumerate(L["back"]):
        f(("shelf_b", x, y), lambda x=x, y=y: shop.shelf_back(x, y, x % 2), [(x, y)], high=4)
    for (x, y) in L["side"]:
        f(("shelf_s", x, y), lambda x=x, y=y: shop.shelf_side(x, y, y % 2), [(x, y)], high=4)
    for (x, y) in L["island"]:
        f(("island", x, y), lambda x=x, y=y: shop.island(x, y, x % 2), [(x, y)])
    for (x, y) in L["cabinets"]:
        f(("cab", x, y), lambda x=x, y=y: shop.cabinet(x, y), [(x, y)], high=4)
    for (x, y) in L["plants"]:
        f(("plant", x, y), lambda x=x, y=y: shop.plant(x, y), [(x, y)])
    cells = sorted(L["counter"], key=lambda c: c[1])
    cx, cy = L["clerk"][:2]
    # the counter covers the clerk's legs: its pieces on the clerk's row and the row in
    # front go over the figures, the rest stays under them
    front = {(cx, cy), (cx, cy + 1), (cx - 1, cy + 1), (cx - 1, cy + 2), (cx, cy + 2)}
    f(("counter", tuple(cells)), lambda: shop.counter(cells), cells,
      layer=lambda x, y: 4 if (x, y) in front else 3)
    f(("sign", stage), lambda: shop.sign(stage), [(36, shop.STAGES[stage][1] - 1)])
    x0, y0, x1, y1 = shop.STAGES[stage]
    f(("front", stage), lambda: shop.shopfront(stage), [(x0, y0), (x1, y1)])
    return out
