"""The shop: its three building stages, walls, furniture and the walkers' points per level.

The shop stands beside the column street with its door on the u = 36 side at rows 46..47.
It is a cut-away: the two back walls are tall, the two front walls are low stubs, so every
walker and the clerk inside stay in sight."""

from . import palette as P
from .canvas import Canvas, shade
from .styles import WALLS, WALL_H

DOOR_ROWS = (46, 47)
FRONT_X = 36

# inclusive interior cells per stage: (x0, y0, x1, y1)
STAGES = [(36, 43, 41, 50), (36, 41, 43, 51), (36, 39, 46, 53)]


def stage_of(level):
    return 0 if level <= 3 else (1 if level <= 6 else 2)


# Furniture per goods level. Shelves against the back-left wall ("back"), against the
# back-right wall ("side"), free-standing islands ("island"); the counter with the clerk.
# Points: entrance (x, y, facing); checks [(x, y, facing)]; register; clerk.
def _layout(level):
    s = stage_of(level)
    x0, y0, x1, y1 = STAGES[s]
    L = {"back": [], "side": [], "island": [], "checks": [], "plants": []}
    cy = 49
    L["counter"] = [(x1 - 1, cy - 1), (x1 - 1, cy), (x1 - 1, cy + 1)]
    L["clerk"] = (x1, cy, 2)
    L["cabinets"] = [(x1, cy - 1), (x1, cy + 1)]
    L["register"] = (x1 - 2, cy, 3)
    L["entrance"] = (33, DOOR_ROWS[0], 3)
    L["plants"] = [(x0, y0), (x0, y1)]
    if s == 0:
        L["back"] = [(x, y0) for x in range(37, x1 + 1)]
        L["side"] = [(x1, y) for y in range(y0 + 1, 47)]
        checks = [(38, 44, 0), (40, 45, 3)]
        if level >= 1:
            checks.append((40, 44, 0))
        if level >= 2:
            L["island"] = [(38, 47), (39, 47)]
            checks.append((38, 48, 0))
        if level >= 3:
            checks += [(37, 44, 0), (39, 48, 0)]
    elif s == 1:
        L["back"] = [(x, y0) for x in range(37, x1 + 1)]
        L["side"] = [(x1, y) for y in range(y0 + 1, 47)]
        L["island"] = [(38, 44), (39, 44), (40, 44)]
        checks = [(38, 42, 0), (40, 42, 0), (42, 44, 3), (39, 45, 0)]
        if level >= 5:
            checks += [(42, 42, 0), (41, 44, 2)]
            L["island"] += [(38, 49), (39, 49)]
        if level >= 6:
            checks += [(38, 50, 0), (37, 42, 0)]
            L["island"] += [(38, 50)]
            checks.remove((38, 50, 0))
            checks += [(39, 50, 0)]
    else:
        L["back"] = [(x, y0) for x in range(37, x1 + 1)]
        L["side"] = [(x1, y) for y in range(y0 + 1, 47)]
        L["island"] = [(38, 42), (39, 42), (40, 42), (42, 42), (43, 42)]
        checks = [(38, 40, 0), (41, 40, 0), (44, 40, 0), (45, 42, 3), (39, 43, 0), (43, 43, 0)]
        if level >= 8:
            L["island"] += [(38, 50), (39, 50), (40, 50)]
            checks += [(39, 51, 0), (45, 44, 3)]
        if level >= 9:
            L["island"] += [(42, 45), (43, 45)]
            checks += [(42, 46, 0), (40, 40, 0)]
    L["checks"] = checks
    return L


def layout(level):
    return _layout(level)


def interior(stage):
    x0, y0, x1, y1 = STAGES[stage]
    return [(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]


def blocked_cells(level):
    """Interior cells customers cannot enter: furniture, the clerk's place, the plants."""
    L = _layout(level)
    out = set(L["back"]) | set(L["side"]) | set(L["island"]) | set(L["counter"])
    out |= set(L["cabinets"]) | set(L["plants"])
    out.add(L["clerk"][:2])
    return out


# -- drawing -----------------------------------------------------------------------------------
def _face_v(c, u0, u1, v, h0, h1, fn, dark=0.8):
    """Paint the face v = const between u0..u1 (seen from +v) pixel by pixel with fn(a, h)."""
    xs = [c.pt(u, v, h)[0] for u in (u0, u1) for h in (h0, h1)]
    ys = [c.pt(u, v, h)[1] for u in (u0, u1) for h in (h0, h1)]
    px = c.img.load()
    for yy in range(int(min(ys)) - 1, int(max(ys)) + 2):
        for xx in range(int(min(xs)) - 1, int(max(xs)) + 2):
            X2, Y2 = 2 * (xx + c.ox) + 1, 2 * (yy + c.oy) + 1
            u = (X2 - 638) / 48.0 - v
            h = 1440 + 24 * v - (X2 - 638) / 4.0 - Y2 / 2.0
            if u0 <= u < u1 and h0 <= h < h1 and 0 <= xx < c.img.width and 0 <= yy < c.img.height:
                px[xx, yy] = shade(fn(u - int(u0), h), dark) + (255,)


def _face_u(c, u, v0, v1, h0, h1, fn, dark=1.0):
    """Paint the face u = const between v0..v1 (seen from -u)."""
    xs = [c.pt(u, v, h)[0] for v in (v0, v1) for h in (h0, h1)]
    ys = [c.pt(u, v, h)[1] for v in (v0, v1) for h in (h0, h1)]
    px = c.img.load()
    for yy in range(int(min(ys)) - 1, int(max(ys)) + 2):
        for xx in range(int(min(xs)) - 1, int(max(xs)) + 2):
            X2, Y2 = 2 * (xx + c.ox) + 1, 2 * (yy + c.oy) + 1
            v = (X2 - 638) / 48.0 - u
            h = 1440 - 24 * u + (X2 - 638) / 4.0 - Y2 / 2.0
            if v0 <= v < v1 and h0 <= h < h1 and 0 <= xx < c.img.width and 0 <= yy < c.img.height:
                px[xx, yy] = shade(fn(v - int(v0), h), dark) + (255,)


T = 0.14     # wall thickness in cells
STUB = 7     # height of the cut-away front walls


def walls(stage, style):
    """The walls of a stage in a wall style (one canvas, drawn back to front)."""
    x0, y0, x1, y1 = STAGES[stage]
    U0, V0, U1, V1 = x0, y0, x1 + 1, y1 + 1
    fn = WALLS[style]
    cap = shade(fn(0.5, WALL_H - 1), 1.0)
    c = Canvas.around(U0 - 0.5, V0 - 0.5, U1 + 0.5, V1 + 0.5, WALL_H + 10)
    # back-left wall (runs along u at v = V0), inner face seen from +v
    _face_v(c, U0, U1, V0, 0, WALL_H, fn, 0.82)
    # back-right wall (runs along v at u = U1), inner face seen from -u
    _face_u(c, U1, V0, V1, 0, WALL_H, fn, 1.0)
    return c


def shopfront(stage):
    """Windows on the back walls, the low front walls and the door posts (any wall style)."""
    x0, y0, x1, y1 = STAGES[stage]
    U0, V0, U1, V1 = x0, y0, x1 + 1, y1 + 1
    c = Canvas.around(U0 - 0.5, V0 - 0.5, U1 + 0.5, V1 + 0.5, WALL_H + 10)
    frame = (96, 70, 50)
    # the tops of the back walls and the end posts, in dark wood whatever the wall style
    capc, capt = (92, 64, 44), (128, 92, 62)
    c.box(U0 - T, V0 - T, U1 + T, V0, WALL_H, WALL_H + 3, capc, top=capt)
    c.box(U1, V0, U1 + T, V1 + T, WALL_H, WALL_H + 3, capc, top=capt)
    c.box(U0 - T, V0 - T, U0, V0, 0, WALL_H, capc, top=capt)
    c.box(U1, V1, U1 + T, V1 + T, 0, WALL_H, capc, top=capt)
    for x in range(x0 + 1, x1 + 1, 2):
        c.wall_v(x + 0.25, x + 0.75, V0 + 0.003, 18, 34, frame)
        c.wall_v(x + 0.29, x + 0.71, V0 + 0.006, 20, 32, P.GLASS_L)
        c.wall_v(x + 0.29, x + 0.5, V0 + 0.008, 20, 32, P.GLASS)
        c.wall_v(x + 0.25, x + 0.75, V0 + 0.01, 18, 19, frame)
    for y in range(y0 + 1, y1 + 1, 2):
        c.wall_u(U1 - 0.003, y + 0.25, y + 0.75, 18, 34, frame)
        c.wall_u(U1 - 0.006, y + 0.29, y + 0.71, 20, 32, P.GLASS_L)
        c.wall_u(U1 - 0.008, y + 0.5, y + 0.71, 20, 32, P.GLASS)
        c.wall_u(U1 - 0.01, y + 0.25, y + 0.75, 18, 19, frame)
    stub, top = (176, 124, 80), (206, 160, 110)
    d0, d1 = DOOR_ROWS[0], DOOR_ROWS[-1] + 1
    for (a, b) in ((V0, d0), (d1, V1)):
        c.box(U0, a, U0 + T, b, 0, STUB, stub, top=top)
    c.box(U0, V1 - T, U1, V1, 0, STUB, stub, top=top)
    for vv in (d0, d1):
        c.box(U0 - 0.02, vv - 0.1, U0 + T + 0.04, vv + 0.1, 0, STUB + 5, P.WOOD_D, top=P.WOOD)
    # a doormat inside the door
    c.poly([(U0 + 0.2, d0 + 0.2, 0), (U0 + 0.2, d1 - 0.2, 0), (U0 + 0.8, d1 - 0.2, 0),
            (U0 + 0.8, d0 + 0.2, 0)], (150, 60, 56))
    return c


GOODS_COLOURS = [(214, 70, 60), (240, 196, 72), (86, 146, 214), (240, 240, 232), (120, 180, 90),
                 (196, 120, 196), (236, 140, 60), (150, 100, 70)]


def _items_v(c, u0, u1, v, h, seed):
    """A row of goods standing on a shelf board, on the face v = const."""
    k = 0
    u = u0 + 0.04
    while u < u1 - 0.12:
        col = GOODS_COLOURS[(seed * 3 + k * 5) % len(GOODS_COLOURS)]
        hh = 4 + (seed + k) % 3
        c.box(u, v - 0.12, u + 0.12, v, h, h + hh, col)
        u += 0.16
        k += 1


def _items_u(c, u, v0, v1, h, seed):
    k = 0
    v = v0 + 0.04
    while v < v1 - 0.12:
        col = GOODS_COLOURS[(seed * 5 + k * 3) % len(GOODS_COLOURS)]
        hh = 4 + (seed + k) % 3
        c.box(u, v, u + 0.12, v + 0.12, h, h + hh, col)
        v += 0.16
        k += 1


SHELF_H = 36


def shelf_back(x, y, seed=0):
    """A tall shelf against the back-left wall, its open front facing +v."""
    c = Canvas.around(x, y, x + 1, y + 1, SHELF_H + 8)
    u0, u1, v0, v1 = x + 0.06, x + 0.94, y + 0.04, y + 0.5
    c.box(u0, v0, u1, v1, 0, SHELF_H, P.WOOD, top=P.WOOD_L)
    c.wall_v(u0 + 0.06, u1 - 0.06, v1 + 0.001, 3, SHELF_H - 3, P.WOOD_D)
    for k, h in enumerate((4, 15, 26)):
        c.box(u0 + 0.06, v1 - 0.3, u1 - 0.06, v1, h - 1, h, P.WOOD_L, faces="tr")
        _items_v(c, u0 + 0.06, u1 - 0.06, v1 - 0.02, h, seed + k)
    return c


def shelf_side(x, y, seed=0):
    """A tall shelf against the back-right wall, its open front facing -u."""
    c = Canvas.around(x, y, x + 1, y + 1, SHELF_H + 8)
    u0, u1, v0, v1 = x + 0.5, x + 0.96, y + 0.06, y + 0.94
    c.box(u0, v0, u1, v1, 0, SHELF_H, P.WOOD, top=P.WOOD_L, right=P.WOOD_D)
    c.wall_u(u0 - 0.001, v0 + 0.06, v1 - 0.06, 3, SHELF_H - 3, shade(P.WOOD_D, 0.9))
    for k, h in enumerate((4, 15, 26)):
        c.box(u0, v0 + 0.06, u0 + 0.3, v1 - 0.06, h - 1, h, P.WOOD_L, faces="tl")
        _items_u(c, u0 + 0.02, v0 + 0.06, v1 - 0.06, h, seed + k)
    return c


def island(x, y, seed=0):
    """A low two-sided display table with goods on top."""
    c = Canvas.around(x, y, x + 1, y + 1, 24)
    c.box(x + 0.1, y + 0.12, x + 0.9, y + 0.88, 0, 12, P.WOOD, top=P.WOOD_L, right=P.WOOD_D)
    c.wall_u(x + 0.099, y + 0.2, y + 0.8, 3, 10, P.WOOD_D)
    k = 0
    for a in (0.22, 0.5, 0.78):
        for b in (0.25, 0.55):
            col = GOODS_COLOURS[(seed + k * 3) % len(GOODS_COLOURS)]
            c.box(x + a - 0.07, y + b, x + a + 0.07, y + b + 0.14, 12, 16 + (k % 2) * 2, col)
            k += 1
    return c


COUNTER_H = 15


def counter(cells):
    """The register counter along v; cells sorted by y."""
    (x, ya), yb = cells[0], cells[-1][1] + 1
    c = Canvas.around(x, ya, x + 1, yb, COUNTER_H + 20)
    u0, u1 = x + 0.2, x + 0.7
    c.box(u0, ya + 0.1, u1, yb - 0.1, 0, COUNTER_H, (150, 92, 60), top=(214, 190, 150),
          right=(112, 70, 46))
    c.wall_u(u0 - 0.001, ya + 0.2, yb - 0.2, 3, COUNTER_H - 3, (124, 76, 50))
    # the till
    m = (ya + yb) / 2.0
    c.box(u0 + 0.15, m - 0.45, u0 + 0.45, m - 0.1, COUNTER_H, COUNTER_H + 7, (70, 72, 84),
          top=(110, 112, 126))
    c.box(u0 + 0.2, m - 0.42, u0 + 0.3, m - 0.13, COUNTER_H + 7, COUNTER_H + 10, (240, 220, 120))
    return c


def cabinet(x, y):
    c = Canvas.around(x, y, x + 1, y + 1, 30)
    c.box(x + 0.45, y + 0.1, x + 0.95, y + 0.9, 0, 20, P.WOOD_D, top=P.WOOD, right=(84, 56, 36))
    c.wall_u(x + 0.449, y + 0.2, y + 0.8, 4, 17, P.WOOD)
    c.wall_u(x + 0.448, y + 0.48, y + 0.52, 4, 17, P.WOOD_D)
    return c


def plant(x, y):
    c = Canvas.around(x, y, x + 1, y + 1, 34)
    cu, cv = x + 0.5, y + 0.5
    c.box(cu - 0.18, cv - 0.18, cu + 0.18, cv + 0.18, 0, 8, (176, 96, 64))
    px, py = c.pt(cu, cv, 16)
    c.draw.ellipse([px - 8, py - 9, px + 8, py + 7], fill=P.LEAF_D + (255,))
    c.draw.ellipse([px - 7, py - 10, px + 5, py + 3], fill=P.LEAF + (255,))
    c.draw.ellipse([px - 5, py - 9, px, py - 4], fill=P.LEAF_L + (255,))
    return c


def sign(stage):
    """The shop's name board on top of the back-left wall."""
    x0, y0, x1, y1 = STAGES[stage]
    um = float((x0 + x1 + 1) // 2)
    c = Canvas.around(um - 2, y0 - 1, um + 2, y0, WALL_H + 24)
    c.box(um - 1.2, y0 - 0.1, um + 1.2, y0 - 0.02, WALL_H + 2, WALL_H + 16, (122, 40, 36),
          right=(150, 52, 44))
    c.wall_v(um - 1.1, um + 1.1, y0 - 0.019, WALL_H + 4, WALL_H + 14, (150, 52, 44))
    # three gold coins as the shop's mark
    for k in (-0.6, 0.0, 0.6):
        x, y = c.pt(um + k, y0 - 0.01, WALL_H + 9)
        c.draw.ellipse([x - 3, y - 3, x + 2, y + 2], fill=P.GOLD + (255,))
        c.draw.point([(x - 1, y - 1)], fill=(255, 244, 180, 255))
    return c
