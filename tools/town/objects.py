"""The eleven milestone objects: drawings, footprints and where they stand.

Objects are laid over the base maps as patches, so they use layers no base map uses: the
pieces on an object's own footprint go to layer 5, what rises above it to layer 6. They stand
in open ground beside the streets (plaza, park, fields), so nothing of the base map lies in
front of them and they never cover a walker."""

import math

from . import features as F
from . import palette as P
from .canvas import Canvas, shade
from .compose import Feature, depth_of


def _octagon(c, cu, cv, r, h0, h1, color, top=None):
    """An upright eight-sided column centred on (cu, cv)."""
    pts = [(cu + r * math.cos(math.pi / 8 + k * math.pi / 4),
            cv + r * math.sin(math.pi / 8 + k * math.pi / 4)) for k in range(8)]
    for k in range(8):
        (a, b), (p, q) = pts[k], pts[(k + 1) % 8]
        mu, mv = (a + p) / 2 - cu, (b + q) / 2 - cv
        if mv - mu <= 0:        # faces turned away from the viewer
            continue
        f = 1.0 if mu < 0 and mv <= -mu else 0.8 if mu < 0 else 0.7
        c.poly([(a, b, h0), (p, q, h0), (p, q, h1), (a, b, h1)], shade(color, f))
    c.poly([(a, b, h1) for (a, b) in pts], top or shade(color, 1.15))


def flowerbeds():
    """Seasonal: the two beds bloom from spring to autumn and lie under snow in winter."""
    def beds(season):
        c = Canvas.around(37, 58, 39, 63, 20)
        c.paste(F.flowerbed(37.1, 58.1, 38.9, 59.9, season=season))
        c.paste(F.flowerbed(37.1, 61.1, 38.9, 62.9, ((240, 130, 60), (250, 240, 120), (200, 90, 180)),
                            season=season))
        return c
    return [beds]


def well():
    c = Canvas.around(23.5, 54.5, 25.5, 56.5, 50)
    cu, cv = 24.5, 55.5
    _octagon(c, cu, cv, 0.42, 0, 12, P.STONE, top=P.STONE_L)
    _octagon(c, cu, cv, 0.3, 12, 12, (40, 60, 90), top=(40, 64, 100))
    for (du, dv) in ((-0.36, 0), (0.36, 0)):
        c.box(cu + du - 0.04, cv - 0.04, cu + du + 0.04, cv + 0.04, 12, 34, P.WOOD_D)
    c.box(cu - 0.36, cv - 0.03, cu + 0.36, cv + 0.03, 28, 30, P.WOOD)
    c.box(cu - 0.06, cv - 0.06, cu + 0.06, cv + 0.06, 18, 24, (120, 90, 60))
    c.poly([(cu - 0.55, cv - 0.5, 32), (cu - 0.55, cv + 0.5, 32), (cu, cv + 0.5, 42),
            (cu, cv - 0.5, 42)], (168, 72, 56))
    c.poly([(cu - 0.5, cv + 0.5, 33), (cu + 0.5, cv + 0.5, 33), (cu, cv + 0.5, 42)],
           (120, 70, 44))
    return [c]


def benches():
    out = []
    for x in (53, 56, 59):
        c = F.bench(x, 62, along="u")
        out.append(c)
    out.append(F.lamp(54, 63))
    out.append(F.lamp(58, 63))
    return out


def avenue():
    """Seasonal: each tree is a drawing per season."""
    return [lambda season, x=x: F.tree(x, 61, "round", season) for x in range(75, 97, 3)]


def fountain():
    c = Canvas.around(40, 59, 43, 62, 50)
    cu, cv = 41.5, 60.5
    _octagon(c, cu, cv, 1.35, 0, 7, P.STONE, top=P.STONE_L)
    _octagon(c, cu, cv, 1.15, 7, 7, P.WATER, top=P.WATER)
    for k in range(10):
        a = k * 0.63
        x, y = c.pt(cu + 0.8 * math.cos(a), cv + 0.8 * math.sin(a), 7)
        c.draw.point([(x, y)], fill=P.WATER_L + (255,))
    _octagon(c, cu, cv, 0.3, 7, 20, P.STONE)
    _octagon(c, cu, cv, 0.5, 20, 23, P.STONE, top=P.WATER)
    _octagon(c, cu, cv, 0.12, 23, 30, P.STONE_L)
    x, y = c.pt(cu, cv, 30)
    spray = (214, 236, 250)
    for k in range(-4, 5):
        for j in range(0, 12):
            if abs(k) * 3 <= j and (j + k) % 2 == 0:
                c.draw.point([(x + k * 1.6, y - 6 + j * 1.4 - abs(k) * 0.4)], fill=spray + (255,))
    c.draw.ellipse([x - 2, y - 9, x + 2, y - 4], fill=spray + (255,))
    return [c]


def clock_tower():
    u0, v0 = 45.2, 57.2
    c = Canvas.around(45, 57, 47, 59, 130)
    w = 1.6
    u1, v1 = u0 + w, v0 + w
    c.box(u0 - 0.1, v0 - 0.1, u1 + 0.1, v1 + 0.1, 0, 8, P.STONE_D, top=P.STONE)
    c.box(u0, v0, u1, v1, 8, 96, (206, 180, 140), right=(168, 142, 108))
    for h in range(20, 96, 12):
        c.line((u0, v0, h), (u0, v1, h), (186, 160, 122))
        c.line((u0, v1, h), (u1, v1, h), (148, 124, 94))
    c.wall_u(u0 - 0.002, v0 + 0.5, v0 + 1.1, 8, 24, P.WOOD_D)
    # clock faces on both visible sides
    for side in ("l", "r"):
        if side == "l":
            x, y = c.pt(u0, v0 + w / 2, 78)
        else:
            x, y = c.pt(u0 + w / 2, v1, 78)
        c.draw.ellipse([x - 9, y - 9, x + 9, y + 9], fill=P.GOLD_D + (255,))
        c.draw.ellipse([x - 7, y - 7, x + 7, y + 7], fill=(250, 246, 230, 255))
        c.draw.line([(x, y), (x, y - 5)], fill=P.BLACK + (255,))
        c.draw.line([(x, y), (x + 4, y + 1)], fill=P.BLACK + (255,))
    c.box(u0 - 0.12, v0 - 0.12, u1 + 0.12, v1 + 0.12, 96, 100, P.STONE, top=P.STONE_L)
    um, vm = (u0 + u1) / 2, (v0 + v1) / 2
    roof = (70, 96, 152)
    apex = (um, vm, 128)
    c.poly([(u0 - 0.1, v0 - 0.1, 100), (u0 - 0.1, v1 + 0.1, 100), apex], roof)
    c.poly([(u0 - 0.1, v1 + 0.1, 100), (u1 + 0.1, v1 + 0.1, 100), apex], shade(roof, 0.72))
    x, y = c.pt(*apex)
    c.draw.line([(x, y), (x, y - 8)], fill=P.GOLD + (255,))
    c.draw.point([(x - 1, y - 6), (x + 1, y - 6)], fill=P.GOLD + (255,))
    return [c]


def bridge():
    c = Canvas.around(59, 83, 63, 88, 40)
    u0, u1 = 60.1, 61.9
    v0, v1 = 83.2, 87.8

    def hgt(v):
        t = (v - v0) / (v1 - v0)
        return 4 + 12 * math.sin(math.pi * t)
    n = 16
    vs = [v0 + (v1 - v0) * k / n for k in range(n + 1)]
    stone, dark = (188, 180, 164), (150, 142, 128)
    # the side face (u0) with the arch opening
    for k in range(n):
        a, b = vs[k], vs[k + 1]
        c.poly([(u0, a, 0), (u0, b, 0), (u0, b, hgt(b)), (u0, a, hgt(a))], stone)
    c.poly([(u0 - 0.001, 84.2 + k * 0.0, 0) for k in range(1)] +
           [(u0 - 0.001, 84.2 + 2.6 * t / 10, 7 * math.sin(math.pi * t / 10)) for t in range(11)],
           (38, 70, 110))
    for k in range(n):
        a, b = vs[k], vs[k + 1]
        c.poly([(u0, a, hgt(a)), (u0, b, hgt(b)), (u1, b, hgt(b)), (u1, a, hgt(a))],
               (206, 196, 176))
    # parapets
    for (pu0, pu1) in ((u1 - 0.14, u1), (u0, u0 + 0.14)):
        for k in range(n):
            a, b = vs[k], vs[k + 1]
            c.poly([(pu0, a, hgt(a)), (pu0, b, hgt(b)), (pu0, b, hgt(b) + 6),
                    (pu0, a, hgt(a) + 6)], stone)
            c.poly([(pu0, a, hgt(a) + 6), (pu0, b, hgt(b) + 6), (pu1, b, hgt(b) + 6),
                    (pu1, a, hgt(a) + 6)], P.STONE_L)
    c.poly([(u0, v1, 0), (u1, v1, 0), (u1, v1, hgt(v1) + 6), (u0, v1, hgt(v1) + 6)], dark)
    return [c]


def windmill():
    c = Canvas.around(84, 88, 90, 94, 120)
    cu, cv = 87.0, 91.0
    # the hill
    for k, (r, h) in enumerate(((1.9, 0), (1.4, 5))):
        _octagon(c, cu, cv, r, h, h + 5, (150, 124, 90), top=(120, 150, 80) if k == 1 else
                 (160, 134, 98))
    for k in range(6):
        _octagon(c, cu, cv, 0.95 - k * 0.09, 10 + k * 10, 20 + k * 10, (236, 228, 210))
    c.wall_u(cu - 0.94, cv - 0.2, cv + 0.2, 10, 25, P.WOOD_D)
    x, y = c.pt(cu, cv, 70)
    c.draw.polygon([(x - 13, y + 4), (x + 13, y + 4), (x, y - 14)], fill=(150, 62, 52, 255))
    c.draw.polygon([(x - 13, y + 4), (x, y + 4), (x, y - 14)], fill=(180, 76, 62, 255))
    # sails on the front (down-left) face
    hx, hy = c.pt(cu - 0.9, cv, 57)
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        ex, ey = hx + 30 * math.cos(a), hy + 30 * math.sin(a) * 0.9
        c.draw.line([(hx, hy), (ex, ey)], fill=P.WOOD_D + (255,), width=2)
        px, py = -math.sin(a), math.cos(a) * 0.9
        pts = [(hx + 8 * math.cos(a), hy + 8 * math.sin(a) * 0.9),
               (ex, ey), (ex + 7 * px, ey + 7 * py),
               (hx + 8 * math.cos(a) + 7 * px, hy + 8 * math.sin(a) * 0.9 + 7 * py)]
        c.draw.polygon(pts, fill=(244, 240, 226, 255), outline=P.WOOD_D + (255,))
    c.draw.ellipse([hx - 2, hy - 2, hx + 2, hy + 2], fill=P.OUTLINE + (255,))
    return [c]


def statue():
    c = Canvas.around(44, 60, 47, 63, 70)
    cu, cv = 45.5, 61.5
    c.box(cu - 0.8, cv - 0.8, cu + 0.8, cv + 0.8, 0, 4, P.STONE_D, top=P.STONE)
    c.box(cu - 0.45, cv - 0.45, cu + 0.45, cv + 0.45, 4, 24, P.STONE, top=P.STONE_L)
    c.wall_u(cu - 0.451, cv - 0.25, cv + 0.25, 12, 17, P.GOLD_D)
    x, y = c.pt(cu, cv, 24)
    b, bd, bl = P.BRONZE, shade(P.BRONZE, 0.7), shade(P.BRONZE, 1.3)
    c.draw.rectangle([x - 4, y - 12, x + 3, y - 1], fill=bd + (255,))      # legs / coat
    c.draw.rectangle([x - 5, y - 24, x + 4, y - 11], fill=b + (255,))      # body
    c.draw.rectangle([x - 5, y - 24, x - 2, y - 11], fill=bl + (255,))
    c.draw.ellipse([x - 4, y - 32, x + 3, y - 24], fill=b + (255,))        # head
    c.draw.point([(x - 2, y - 30)], fill=bl + (255,))
    c.draw.line([(x + 4, y - 22), (x + 9, y - 31)], fill=b + (255,), width=3)  # raised arm
    c.draw.line([(x - 6, y - 22), (x - 7, y - 13)], fill=bd + (255,), width=2)
    return [c]


def bell_tower():
    c = Canvas.around(11, 29, 14, 32, 110)
    u0, v0, u1, v1 = 11.2, 29.2, 12.8, 30.8
    c.box(u0 - 0.2, v0 - 0.2, u1 + 0.2, v1 + 0.2, 0, 10, P.STONE_D, top=P.STONE)
    post = (120, 50, 40)
    for (u, v) in ((u1 - 0.1, v0), (u0, v0), (u1 - 0.1, v1 - 0.1)):
        c.box(u, v, u + 0.12, v + 0.12, 10, 62, post)
    # the bell
    x, y = c.pt((u0 + u1) / 2, (v0 + v1) / 2, 58)
    c.draw.line([(x, y - 6), (x, y)], fill=P.OUTLINE + (255,))
    c.draw.polygon([(x - 4, y), (x + 4, y), (x + 7, y + 18), (x - 7, y + 18)],
                   fill=P.BRONZE + (255,))
    c.draw.polygon([(x - 4, y), (x - 1, y), (x - 3, y + 18), (x - 7, y + 18)],
                   fill=shade(P.BRONZE, 1.3) + (255,))
    c.draw.rectangle([x - 8, y + 18, x + 7, y + 19], fill=shade(P.BRONZE, 0.7) + (255,))
    c.box(u0, v1 - 0.1, u0 + 0.12, v1 + 0.02, 10, 62, post)
    c.box(u0 - 0.1, v0 - 0.1, u1 + 0.1, v1 + 0.1, 62, 66, (96, 40, 32))
    roof = (60, 66, 80)
    um = (u0 + u1) / 2
    e = 0.35
    c.poly([(um, v0 - e, 86), (um, v1 + e, 86), (u1 + e, v1 + e, 64), (u1 + e, v0 - e, 64)],
           shade(roof, 0.9))
    c.poly([(u0 - e, v1 + e, 64), (u1 + e, v1 + e, 64), (um, v1 + e, 86)], shade(roof, 0.7))
    c.poly([(u0 - e, v0 - e, 64), (u0 - e, v1 + e, 64), (um, v1 + e, 86), (um, v0 - e, 86)],
           roof)
    c.line((um, v0 - e, 86), (um, v1 + e, 86), P.GOLD)
    return [c]


def arch():
    c = Canvas.around(60, 61, 66, 64, 90)
    v0, v1 = 62.1, 62.9
    stone, light = (214, 206, 188), (232, 226, 212)
    for (a, b) in ((61.0, 61.9), (64.1, 65.0)):
        c.box(a - 0.1, v0 - 0.1, b + 0.1, v1 + 0.1, 0, 5, P.STONE_D, top=P.STONE)
        c.box(a, v0, b, v1, 5, 50, stone, top=light)
        c.wall_v(a + 0.2, b - 0.2, v1 + 0.002, 14, 34, shade(stone, 0.7))
    c.box(61.0, v0, 65.0, v1, 50, 70, stone, top=light)
    c.box(60.9, v0 - 0.1, 65.1, v1 + 0.1, 70, 74, light, top=(240, 236, 226))
    # the span's underside and a gilded band
    c.poly([(61.9, v1, 50), (64.1, v1, 50), (64.1, v1, 44), (63.0, v1, 47), (61.9, v1, 44)],
           shade(stone, 0.78))
    c.wall_v(61.2, 64.8, v1 + 0.002, 58, 62, P.GOLD)
    x, y = c.pt(63.0, v1, 66)
    c.draw.ellipse([x - 3, y - 3, x + 3, y + 3], fill=P.GOLD + (255,))
    return [c]


MAKERS = [flowerbeds, well, benches, avenue, fountain, clock_tower, bridge, windmill, statue,
          bell_tower, arch]

# Footprints (x0, y0, x1, y1), exclusive upper bounds: cells customers can no longer cross.
FOOT = [
    (37, 58, 39, 63),
    (24, 55, 25, 56),
    (52, 62, 60, 64),
    (74, 60, 97, 63),
    (40, 59, 43, 62),
    (45, 57, 47, 59),
    (59, 83, 63, 88),
    (85, 89, 89, 93),
    (44, 60, 47, 63),
    (10, 28, 14, 32),
    (60, 61, 66, 64),
]


def features(i):
    """The features of object i; pieces inside the footprint on layer 5, above it on layer 6.
    A maker returns canvases, or functions of the season (1..4) for drawings that change with it."""
    x0, y0, x1, y1 = FOOT[i]
    out = []
    for k, drawing in enumerate(MAKERS[i]()):
        seasonal = callable(drawing)
        out.append(Feature(("object", i, k), drawing if seasonal else (lambda m=drawing: m), 5,
                           depth_of(x0, y0, x1, y1), owner="object%d" % i,
                           foot=(x0, y0, x1, y1), high=6, seasonal=seasonal))
    return out
