"""Ground tiles (map layer 1) painted per pixel from world coordinates.

A ground tile fills its whole diamond. Textures use the pixel's place inside the tile, so a
ground kind repeats cell after cell and the tile sheet stays small; markings follow world
coordinates (lanes, dashes, crossings, kerbs)."""

from PIL import Image

from . import geom
from . import palette as P


def noise(i, j, salt=0):
    n = (i * 73856093) ^ (j * 19349663) ^ (salt * 83492791) ^ 0x5bd1e995
    n = (n ^ (n >> 13)) * 0x5bd1e995 & 0xffffffff
    return ((n ^ (n >> 15)) & 0xffff) / 65536.0


def paint(fn):
    """A 46 x 24 RGBA tile whose diamond pixels come from fn(fu, fv, i, j)."""
    img = Image.new("RGBA", (geom.TILE_W, geom.TILE_H), (0, 0, 0, 0))
    px = img.load()
    for j in range(geom.TILE_H):
        for i in range(geom.TILE_W):
            f = geom.local_uv(i, j)
            if f is None:
                continue
            c = fn(f[0], f[1], i, j)
            px[i, j] = tuple(c[:3]) + (255,)
    return img


# -- grass ------------------------------------------------------------------------------------
def grass(season):
    base, light, dark, accent = P.GRASS[season]

    def fn(fu, fv, i, j):
        n = noise(i, j, 7)
        if season == 1 and n < 0.012:
            return accent
        if season == 3 and n < 0.02:
            return accent
        if n < 0.10:
            return dark
        if n > 0.90:
            return light
        # small tufts: a light pixel above a dark one
        if noise(i, j + 1, 7) < 0.04:
            return light
        return base
    return paint(fn)


# -- streets and pavements ---------------------------------------------------------------------
COL = (30, 34)      # column street: u in [30, 34)
ROW = (66, 70)      # row street:    v in [66, 70)


def on_col(u):
    return COL[0] <= u < COL[1]


def on_row(v):
    return ROW[0] <= v < ROW[1]


def _lane_marks(a, b, road):
    """Markings across a street: a is the coordinate across the lanes (0..4), b along them."""
    white = P.LINE_WHITE
    if abs(a - 0.1) < 0.045 or abs(a - 3.9) < 0.045:
        return white
    if abs(a - 1.94) < 0.03 or abs(a - 2.06) < 0.03:
        return P.LINE_YELLOW
    if (abs(a - 1.0) < 0.04 or abs(a - 3.0) < 0.04):
        t = b % 2.0
        if 0.2 < t < (1.5 if road else 1.2):
            return white
    return None


def street(x, y, road):
    """The tile of street cell (x, y); road selects the improved surface."""
    base, dark, light = (P.ROAD, P.ROAD_D, P.ROAD_L) if road else (P.ASPHALT, P.ASPHALT_D,
                                                                      P.ASPHALT_L)

    def fn(fu, fv, i, j):
        u, v = x + fu, y + fv
        c = None
        if on_col(u) and on_row(v):
            # the crossing: a box outline marks its middle
            if road and (abs(u - 30.5) < 0.03 or abs(u - 33.5) < 0.03) and 66.5 <= v <= 69.5:
                c = P.LINE_YELLOW
            if road and (abs(v - 66.5) < 0.03 or abs(v - 69.5) < 0.03) and 30.5 <= u <= 33.5:
                c = P.LINE_YELLOW
        elif on_col(u):
            if 64.15 <= v < 65.85 or 70.15 <= v < 71.85:
                if int((u - 30) * 4) % 2 == 0 and 30.1 < u < 33.9:
                    c = P.LINE_WHITE
            else:
                c = _lane_marks(u - 30, v, road)
        elif on_row(v):
            if 28.15 <= u < 29.85 or 34.15 <= u < 35.85:
                if int((v - 66) * 4) % 2 == 0 and 66.1 < v < 69.9:
                    c = P.LINE_WHITE
            else:
                c = _lane_marks(v - 66, u, road)
        if c is not None:
            return c
        n = noise(i, j, 11)
        if n < 0.08:
            return dark
        if n > 0.94:
            return light
        return base
    return paint(fn)


def pavement(x, y, road):
    """Flagstones (or red brick once the road is improved) with a kerb along the street."""
    def fn(fu, fv, i, j):
        u, v = x + fu, y + fv
        near = None
        # kerb: within 0.14 of a street edge, on the pavement side
        if (29.86 <= u < 30 or 34 <= u < 34.14) and not on_row(v):
            near = True
        if (65.86 <= v < 66 or 70 <= v < 70.14) and not on_col(u):
            near = True
        if near:
            return P.KERB if (i + j) % 7 else P.KERB_D
        if road:
            # running-bond brick, courses along v
            cu = (u * 6.0) % 1.0
            course = int(u * 6.0)
            cv = (v * 3.0 + (0.5 if course % 2 else 0.0)) % 1.0
            if cu < 0.16 or cv < 0.08:
                return P.BRICK_J
            return P.BRICK_L if noise(i, j, 5) > 0.93 else P.BRICK
        a, b = (u * 2.0) % 1.0, (v * 2.0) % 1.0
        if a < 0.05 or b < 0.05:
            return P.PAVE_J
        n = noise(i, j, 3)
        return P.PAVE_L if n > 0.9 else P.PAVE
    return paint(fn)


# -- other ground ----------------------------------------------------------------------------
def water(edges, variant=0):
    """Water with a stone rim on the sides in `edges` ('u0','u1','v0','v1' = neighbour not water)."""
    def fn(fu, fv, i, j):
        r = 0.16
        if ("u0" in edges and fu < r) or ("u1" in edges and fu > 1 - r) or \
           ("v0" in edges and fv < r) or ("v1" in edges and fv > 1 - r):
            return P.RIM if noise(i, j, 2) > 0.2 else P.RIM_D
        if ("u0" in edges and fu < r + 0.06) or ("v0" in edges and fv < r + 0.06):
            return P.WATER_D
        n = noise(i // 3, j, 9 + variant)
        if n < 0.05:
            return P.WATER_L
        return P.WATER
    return paint(fn)


def gravel(edges=()):
    def fn(fu, fv, i, j):
        r = 0.08
        if ("u0" in edges and fu < r) or ("u1" in edges and fu > 1 - r) or \
           ("v0" in edges and fv < r) or ("v1" in edges and fv > 1 - r):
            return P.GRAVEL_D
        n = noise(i, j, 13)
        if n < 0.12:
            return P.GRAVEL_D
        if n > 0.92:
            return P.GRAVEL_L
        return P.GRAVEL
    return paint(fn)


def plaza():
    def fn(fu, fv, i, j):
        a, b = fu % 1.0, fv % 1.0
        if a < 0.06 or b < 0.06:
            return P.PLAZA_J
        if abs(a - 0.5) < 0.03 and 0.25 < b < 0.75:
            return P.PLAZA_J
        return P.STONE_L if noise(i, j, 17) > 0.93 else P.PLAZA
    return paint(fn)


def yard():
    def fn(fu, fv, i, j):
        n = noise(i, j, 19)
        if n < 0.14:
            return P.YARD_D
        return P.YARD
    return paint(fn)


def soil():
    def fn(fu, fv, i, j):
        n = noise(i, j, 23)
        return P.SOIL if n > 0.2 else P.YARD_D
    return paint(fn)
