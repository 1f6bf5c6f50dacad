"""Town features drawn in world coordinates: houses, trees, street furniture, park pieces.

Each function returns a Canvas holding just that feature; the caller cuts it into pieces.
Visible faces are the top, the u0 face (lower left, lit) and the v1 face (lower right, shade).
"""

from . import palette as P
from .canvas import Canvas, shade, mix
from .ground import noise


def _window(c, u, v0, v1, h0, h1, frame=P.WHITE, side="l"):
    """A window on the u = const face (side l) or on the v = const face (side r)."""
    if side == "l":
        c.wall_u(u - 0.001, v0, v1, h0, h1, frame)
        c.wall_u(u - 0.002, v0 + 0.05, v1 - 0.05, h0 + 2, h1 - 2, P.GLASS)
        c.wall_u(u - 0.003, v0 + 0.05, v0 + 0.15, h1 - 6, h1 - 2, P.GLASS_L)
    else:
        c.wall_v(v0, v1, u + 0.001, h0, h1, frame)
        c.wall_v(v0 + 0.05, v1 - 0.05, u + 0.002, h0 + 2, h1 - 2, shade(P.GLASS, 0.8))


def house(u0, v0, w, d, wall, roof, storeys=1, ridge="v", door="l", chimney=True,
          trim=P.WHITE, flat=False):
    """A house on footprint [u0, u0 + w) x [v0, v0 + d)."""
    u1, v1 = u0 + w, v0 + d
    H = 22 + 20 * (storeys - 1)
    R = 0 if flat else (16 if ridge == "v" else 14) + 2 * min(w, d)
    c = Canvas.around(u0 - 0.3, v0 - 0.3, u1 + 0.3, v1 + 0.3, H + R + 14)
    lw, rw = wall, shade(wall, 0.8)
    ol = shade(wall, 0.55)
    # plinth and walls
    c.box(u0, v0, u1, v1, 0, 3, P.STONE_D, faces="lr")
    c.box(u0, v0, u1, v1, 3, H, wall, left=lw, right=rw, faces="lr")
    c.line((u0, v1, 0), (u0, v1, H), ol)
    # windows, one per cell and storey on both visible faces
    for s in range(storeys):
        h0 = 7 + 20 * s
        for k in range(d):
            if door == "l" and s == 0 and k == d // 2:
                continue
            _window(c, u0, v0 + k + 0.3, v0 + k + 0.7, h0, h0 + 11, trim, "l")
        for k in range(w):
            if door == "r" and s == 0 and k == w // 2:
                continue
            _window(c, v1, u0 + k + 0.3, u0 + k + 0.7, h0, h0 + 11, trim, "r")
    # door
    if door == "l":
        k = d // 2
        c.wall_u(u0 - 0.001, v0 + k + 0.28, v0 + k + 0.72, 3, 17, P.WOOD_D)
        c.wall_u(u0 - 0.002, v0 + k + 0.34, v0 + k + 0.66, 3, 15, P.WOOD)
    elif door == "r":
        k = w // 2
        c.wall_v(u0 + k + 0.28, u0 + k + 0.72, v1 + 0.001, 3, 17, P.WOOD_D)
        c.wall_v(u0 + k + 0.34, u0 + k + 0.66, v1 + 0.002, 3, 15, shade(P.WOOD, 0.85))
    e = 0.18
    rl, rd = roof, shade(roof, 0.72)
    if flat:
        c.box(u0 - 0.05, v0 - 0.05, u1 + 0.05, v1 + 0.05, H, H + 4, shade(wall, 0.9),
              top=shade(roof, 1.0))
        c.box(u0 + 0.15, v0 + 0.15, u1 - 0.15, v1 - 0.15, H + 4, H + 4, roof, faces="t")
    elif ridge == "v":
        um = (u0 + u1) / 2.0
        c.poly([(um, v0 - e, H + R), (um, v1 + e, H + R), (u1 + e, v1 + e, H - 2),
                (u1 + e, v0 - e, H - 2)], shade(roof, 0.9))
        c.poly([(u0, v1, H), (u1, v1, H), (um, v1, H + R)], rw)
        c.poly([(u0 - e, v0 - e, H - 2), (u0 - e, v1 + e, H - 2), (um, v1 + e, H + R),
                (um, v0 - e, H + R)], rl)
        c.line((u0 - e, v1 + e, H - 2), (um, v1 + e, H + R), shade(roof, 0.5))
        c.line((um, v0 - e, H + R), (um, v1 + e, H + R), shade(roof, 1.25))
        for k in range(1, 4):
            t = k / 4.0
            c.line((u0 - e + (um - u0 + e) * t, v0 - e, H - 2 + (R + 2) * t),
                   (u0 - e + (um - u0 + e) * t, v1 + e, H - 2 + (R + 2) * t), shade(roof, 0.85))
        cu, cv = u0 + 0.35 * w, v0 + 0.3
        if chimney:
            c.box(cu + 0.4 * w, cv, cu + 0.4 * w + 0.3, cv + 0.3, H + R - 10, H + R + 6,
                  P.STONE_D, top=P.OUTLINE)
    else:
        vm = (v0 + v1) / 2.0
        c.poly([(u0 - e, vm, H + R), (u1 + e, vm, H + R), (u1 + e, v0 - e, H - 2),
                (u0 - e, v0 - e, H - 2)], shade(roof, 1.08))
        c.poly([(u0, v0, H), (u0, v1, H), (u0, vm, H + R)], lw)
        c.poly([(u0 - e, vm, H + R), (u1 + e, vm, H + R), (u1 + e, v1 + e, H - 2),
                (u0 - e, v1 + e, H - 2)], rd)
        c.line((u0 - e, v1 + e, H - 2), (u0 - e, vm, H + R), shade(roof, 0.5))
        c.line((u0 - e, vm, H + R), (u1 + e, vm, H + R), shade(roof, 1.3))
        for k in range(1, 4):
            t = k / 4.0
            c.line((u0 - e, vm + (v1 + e - vm) * t, H + R - (R + 2) * t),
                   (u1 + e, vm + (v1 + e - vm) * t, H + R - (R + 2) * t), shade(roof, 0.62))
        if chimney:
            cu = u0 + 0.6 * w
            c.box(cu, v0 + 0.2, cu + 0.3, v0 + 0.5, H + R - 10, H + R + 6, P.STONE_D,
                  top=P.OUTLINE)
    return c


# Crown colours (base, dark, light, speckles) of the two broadleaf kinds per season; winter
# has no crown. The oak-like "round" tree flushes light green with pale blossom in spring and
# turns orange; the "cherry" is pink in spring, a deeper green in summer and crimson in autumn.
CROWNS = {
    ("round", 1): ((124, 186, 86), (88, 148, 66), (166, 212, 114),
                   ((252, 232, 240), (236, 136, 178))),
    ("round", 2): (P.LEAF, P.LEAF_D, P.LEAF_L, (P.LEAF_L, P.LEAF_D)),
    ("round", 3): ((218, 132, 50), (166, 80, 38), (242, 186, 78),
                   ((190, 62, 40), (132, 86, 48))),
    ("cherry", 1): ((236, 164, 190), (200, 120, 152), (250, 210, 224),
                    ((252, 240, 246), (214, 96, 140))),
    ("cherry", 2): ((54, 122, 72), (38, 92, 58), (92, 152, 90), (P.LEAF_D, (92, 152, 90))),
    ("cherry", 3): ((198, 66, 50), (146, 44, 42), (230, 124, 74),
                    ((240, 176, 70), (120, 40, 40))),
}
# Crown shape per broadleaf kind: centre height, half-width, half-height.
CROWN_SHAPE = {"round": (30, 13, 12), "cherry": (27, 15, 10)}


def tree(u, v, kind="round", season=2, size=1.0):
    """A tree standing at the middle of its cell (u, v are the cell's corner), as it looks in
    the season (1..4). Every season of a kind covers the same cells, so each piece of a tree
    has one form per season."""
    cu, cv = u + 0.5, v + 0.5
    c = Canvas.around(u - 0.6, v - 0.6, u + 1.6, v + 1.6, 70 * size)
    t = 0.09
    c.box(cu - t, cv - t, cu + t, cv + t, 0, 16 * size, P.TRUNK)
    if kind == "pine":
        _pine(c, cu, cv, size, snow=season == 4)
        return c
    h, rx, ry = CROWN_SHAPE[kind]
    x, y = c.pt(cu, cv, h * size)
    rx, ry = rx * size, ry * size
    if season == 4:
        _bare_crown(c, x, y, rx, ry, kind)
        return c
    base, dark, light, specks = CROWNS[(kind, season)]
    c.draw.ellipse([x - rx, y - ry + 2, x + rx, y + ry + 2], fill=dark + (255,))
    c.draw.ellipse([x - rx + 1, y - ry, x + rx - 2, y + ry - 2], fill=base + (255,))
    c.draw.ellipse([x - rx + 3, y - ry + 2, x + 2, y + 1], fill=light + (255,))
    for k in range(14):
        i = int(noise(k, 1, 31) * 2 * rx - rx)
        j = int(noise(k, 2, 31) * 2 * ry - ry)
        if (i / rx) ** 2 + (j / ry) ** 2 < 0.7:
            c.px(c.ox + x + i, c.oy + y + j, specks[k % 2])
    if season == 1:
        # blossom: little pale flowers, two pixels wide, over the whole crown
        for k in range(34):
            i = int(noise(k, 5, 37) * 2 * rx - rx)
            j = int(noise(k, 6, 37) * 2 * ry - ry)
            if (i / rx) ** 2 + (j / ry) ** 2 < 0.75:
                col = specks[k % 2]
                c.px(c.ox + x + i, c.oy + y + j, col)
                c.px(c.ox + x + i + 1, c.oy + y + j, col)
                c.px(c.ox + x + i, c.oy + y + j - 1, col)
    return c


def _pine(c, cu, cv, size, snow):
    """Four tiers of needles; in winter each tier carries snow along its upper edges."""
    for (h, r) in ((10, 13), (22, 11), (33, 8), (42, 5)):
        hh, rr = h * size, r * size
        x, y = c.pt(cu, cv, hh)
        top = c.pt(cu, cv, hh + 14 * size)
        c.draw.polygon([(x - rr, y + 3), (x + rr, y + 3), top], fill=P.PINE + (255,))
        c.draw.polygon([(x - rr, y + 3), (x, y + 3), top], fill=P.PINE_L + (255,))
        c.draw.line([(x - rr, y + 3), (x + rr, y + 3)], fill=P.PINE_D + (255,))
        if snow:
            # snow lies on the upper part of every tier; its green skirt shows below
            f = 0.62
            lx, ly = x - rr * f, top[1] + (y + 3 - top[1]) * f
            rx_ = x + rr * f
            c.draw.polygon([(lx, ly), top, (x, ly)], fill=P.SNOW + (255,))
            c.draw.polygon([(x, ly), top, (rx_, ly)], fill=P.SNOW_D + (255,))


def _bare_crown(c, x, y, rx, ry, kind):
    """Winter: a haze of fine twigs over the crown's outline, the limbs spreading from the trunk
    and snow lying on top of them."""
    ox, oy = c.ox, c.oy
    for j in range(int(-ry), int(ry) + 3):
        for i in range(int(-rx), int(rx) + 1):
            if (i / rx) ** 2 + ((j - 1) / (ry + 1)) ** 2 > 1.0:
                continue
            if (i + j) % 2 == 0 and noise(i, j, 57) < 0.55:
                c.px(ox + x + i, oy + y + j, P.TWIG)
    # limbs: from the top of the trunk to points on the crown, each forking once
    bx, by = x, y + ry + 2
    spread = (-0.9, -0.5, -0.1, 0.3, 0.75) if kind == "round" else (-1.0, -0.6, 0.0, 0.6, 1.0)
    lift = 0.85 if kind == "round" else 0.6
    for k, a in enumerate(spread):
        ex, ey = x + a * rx * 0.95, y - lift * ry * (1.0 - 0.5 * abs(a))
        mx, my = (bx + ex) / 2.0, (by + ey) / 2.0
        c.draw.line([(bx, by), (mx, my)], fill=P.TRUNK + (255,), width=2 if k % 2 == 0 else 1)
        c.draw.line([(mx, my), (ex, ey)], fill=P.TRUNK + (255,))
        fx, fy = ex + (3 if a >= 0 else -3), ey + 2
        c.draw.line([(mx, my), (fx, fy)], fill=P.TRUNK + (255,))
        # snow on the upper side of the outer half of each limb
        for s in range(1, 5):
            px = mx + (ex - mx) * s / 4.0
            py = my + (ey - my) * s / 4.0
            c.draw.line([(px - 1, py - 1), (px + 1, py - 1)], fill=P.SNOW + (255,))
    # a cap of snow on the crown's top
    c.draw.chord([x - rx * 0.7, y - ry - 1, x + rx * 0.7, y - ry * 0.2], 180, 360,
                 fill=P.SNOW + (255,))


def bush(u, v, color=P.LEAF, season=2):
    """An evergreen bush; in winter (season 4) snow lies on its top."""
    cu, cv = u + 0.5, v + 0.5
    c = Canvas.around(u, v, u + 1, v + 1, 20)
    x, y = c.pt(cu, cv, 6)
    c.draw.ellipse([x - 10, y - 6, x + 10, y + 7], fill=shade(color, 0.7) + (255,))
    c.draw.ellipse([x - 9, y - 8, x + 8, y + 4], fill=color + (255,))
    c.draw.ellipse([x - 6, y - 7, x + 1, y - 2], fill=shade(color, 1.25) + (255,))
    if season == 4:
        c.draw.chord([x - 9, y - 8, x + 8, y + 1], 180, 360, fill=P.SNOW + (255,))
        c.draw.line([(x - 4, y - 4), (x + 5, y - 4)], fill=P.SNOW_D + (255,))
    return c


def hedge_u(u0, u1, v, color=P.LEAF):
    """A low hedge along v = const from u0 to u1."""
    c = Canvas.around(u0, v - 0.3, u1, v + 0.3, 16)
    c.box(u0, v - 0.22, u1, v + 0.22, 0, 9, shade(color, 0.9), top=color,
          right=shade(color, 0.7))
    return c


def hedge_v(u, v0, v1, color=P.LEAF):
    c = Canvas.around(u - 0.3, v0, u + 0.3, v1, 16)
    c.box(u - 0.22, v0, u + 0.22, v1, 0, 9, shade(color, 0.9), top=color,
          right=shade(color, 0.7))
    return c


def fence_u(u0, u1, v, color=P.WHITE):
    c = Canvas.around(u0, v - 0.2, u1, v + 0.2, 14)
    n = int(round((u1 - u0) * 3))
    c.box(u0, v - 0.03, u1, v + 0.03, 6, 8, color)
    for k in range(n + 1):
        uu = u0 + k / 3.0
        c.box(uu - 0.03, v - 0.04, uu + 0.03, v + 0.04, 0, 10, color)
    return c


def fence_v(u, v0, v1, color=P.WHITE):
    c = Canvas.around(u - 0.2, v0, u + 0.2, v1, 14)
    n = int(round((v1 - v0) * 3))
    c.box(u - 0.03, v0, u + 0.03, v1, 6, 8, color)
    for k in range(n + 1):
        vv = v0 + k / 3.0
        c.box(u - 0.04, vv - 0.03, u + 0.04, vv + 0.03, 0, 10, color)
    return c


def lamp(u, v):
    cu, cv = u + 0.5, v + 0.5
    c = Canvas.around(u, v, u + 1, v + 1, 48)
    c.box(cu - 0.05, cv - 0.05, cu + 0.05, cv + 0.05, 0, 34, (60, 62, 70))
    c.box(cu - 0.12, cv - 0.12, cu + 0.12, cv + 0.12, 34, 41, (250, 232, 150),
          top=(60, 62, 70), right=(226, 196, 110))
    c.box(cu - 0.14, cv - 0.14, cu + 0.14, cv + 0.14, 41, 43, (60, 62, 70))
    return c


def bench(u, v, along="v"):
    cu, cv = u + 0.5, v + 0.5
    c = Canvas.around(u, v, u + 1, v + 1, 20)
    if along == "v":
        c.box(cu - 0.15, v + 0.1, cu + 0.15, v + 0.9, 5, 7, P.WOOD_L)
        c.box(cu + 0.1, v + 0.1, cu + 0.16, v + 0.9, 7, 14, P.WOOD)
        for vv in (v + 0.15, v + 0.85):
            c.box(cu - 0.12, vv - 0.03, cu - 0.08, vv + 0.03, 0, 5, P.OUTLINE)
    else:
        c.box(u + 0.1, cv - 0.15, u + 0.9, cv + 0.15, 5, 7, P.WOOD_L)
        c.box(u + 0.1, cv - 0.16, u + 0.9, cv - 0.1, 7, 14, P.WOOD)
        for uu in (u + 0.15, u + 0.85):
            c.box(uu - 0.03, cv + 0.08, uu + 0.03, cv + 0.12, 0, 5, P.OUTLINE)
    return c


# Winter leaves dry stalks in the snow.
DRY_STALK = (112, 88, 64)


def flowerbed(u0, v0, u1, v1, colors=((220, 70, 80), (240, 200, 70), (240, 240, 240)), season=2):
    """A stone-edged bed of flowers, drawn for the season (1 spring .. 4 winter): in bloom from
    spring to autumn, dry stalks under snow in winter. The three seasons in bloom share their
    tiles; winter sets the same pixels, so it covers the same cells."""
    c = Canvas.around(u0, v0, u1, v1, 16)
    winter = season == 4
    c.box(u0, v0, u1, v1, 0, 4, P.STONE, top=P.SNOW_D if winter else P.SOIL)
    n = int((u1 - u0) * (v1 - v0) * 10)
    for k in range(n):
        fu = u0 + 0.1 + noise(k, 3, 41) * (u1 - u0 - 0.2)
        fv = v0 + 0.1 + noise(k, 4, 41) * (v1 - v0 - 0.2)
        x, y = c.pt(fu, fv, 4)
        col = colors[k % len(colors)]
        stem, petals, heart = (DRY_STALK, P.SNOW, DRY_STALK) if winter else (P.LEAF_D, col, col)
        c.draw.point([(x, y - 2), (x, y - 1)], fill=stem + (255,))
        c.draw.point([(x - 1, y - 3), (x + 1, y - 3), (x, y - 4)], fill=petals + (255,))
        c.draw.point([(x, y - 3)], fill=heart + (255,))
    return c


def crop_rows(u0, v0, u1, v1, color=(196, 170, 70)):
    """A field of crops in rows along v."""
    c = Canvas.around(u0, v0, u1, v1, 12)
    k = 0
    uu = u0 + 0.25
    while uu < u1:
        c.box(uu - 0.08, v0 + 0.1, uu + 0.08, v1 - 0.1, 0, 5, shade(color, 0.9),
              top=color, right=shade(color, 0.7))
        uu += 0.5
        k += 1
    return c


def rock(u, v):
    cu, cv = u + 0.5, v + 0.5
    c = Canvas.around(u, v, u + 1, v + 1, 14)
    x, y = c.pt(cu, cv, 2)
    c.draw.polygon([(x - 9, y + 3), (x - 6, y - 5), (x + 2, y - 8), (x + 8, y - 2), (x + 7, y + 4)],
                   fill=P.STONE_D + (255,))
    c.draw.polygon([(x - 7, y + 1), (x - 5, y - 4), (x + 1, y - 7), (x + 3, y - 2)],
                   fill=P.STONE + (255,))
    return c


def railing_v(u, v0, v1):
    """A low bridge railing along u = const."""
    c = Canvas.around(u - 0.2, v0, u + 0.2, v1, 16)
    c.box(u - 0.06, v0, u + 0.06, v1, 0, 8, P.STONE, top=P.STONE_L)
    return c


def railing_u(u0, u1, v):
    c = Canvas.around(u0, v - 0.2, u1, v + 0.2, 16)
    c.box(u0, v - 0.06, u1, v + 0.06, 0, 8, P.STONE, top=P.STONE_L)
    return c
