"""Isometric geometry of the town: cell <-> town pixel mapping, tile rectangles, diamond masks.

A cell (x, y) owns the 46 x 24 tile whose top-left corner is at town pixel
(320 + 24 (x + y), 1428 + 12 (y - x)). Inside that rectangle the cell's ground diamond is the
set of pixels whose centre lies in the cell; the diamonds of all cells tile the plane exactly,
so any picture can be cut into per-cell diamond pieces without overlaps or gaps.

Continuous world coordinates: u runs along x, v along y (cell (x, y) covers u in [x, x + 1),
v in [y, y + 1)), h is the height above the ground in pixels.
"""

from PIL import Image

TILE_W, TILE_H = 46, 24
MAP_N = 100
LAYERS = 7
KEY = (0, 255, 0)


def tile_origin(x, y):
    """Town pixel of the top-left corner of cell (x, y)'s tile."""
    return 320 + 24 * (x + y), 1428 + 12 * (y - x)


def project(u, v, h=0.0):
    """Town pixel (continuous) of the world point (u, v) raised h pixels."""
    return 319 + 24 * (u + v), 1440 + 12 * (v - u) - h


def pixel_uv(tx, ty):
    """World (u, v) on the ground of the centre of town pixel (tx, ty)."""
    s = (tx + 0.5 - 319) / 24.0
    d = (ty + 0.5 - 1440) / 12.0
    return (s - d) / 2.0, (s + d) / 2.0


def local_uv(i, j):
    """(fu, fv) in [0, 1) of pixel (i, j) inside a tile, or None outside its diamond."""
    s = (i + 1.5) / 24.0
    d = (j - 11.5) / 12.0
    fu, fv = (s - d) / 2.0, (s + d) / 2.0
    if 0.0 <= fu < 1.0 and 0.0 <= fv < 1.0:
        return fu, fv
    return None


def _make_mask():
    m = Image.new("L", (TILE_W, TILE_H), 0)
    px = m.load()
    for j in range(TILE_H):
        for i in range(TILE_W):
            if local_uv(i, j) is not None:
                px[i, j] = 255
    return m


DIAMOND = _make_mask()


def cells_in_rect(x0, y0, x1, y1):
    """Cells (possibly outside the map) whose tile rectangle meets town rect [x0,x1) x [y0,y1)."""
    out = []
    # tile rect: [320+24s, 366+24s) x [1428+12d, 1452+12d) with s = x+y, d = y-x, same parity
    smin = (x0 - 366) // 24
    smax = (x1 - 320) // 24 + 1
    dmin = (y0 - 1452) // 12
    dmax = (y1 - 1428) // 12 + 1
    for s in range(smin, smax + 1):
        for d in range(dmin, dmax + 1):
            if (s + d) % 2:
                continue
            x, y = (s - d) // 2, (s + d) // 2
            tx, ty = tile_origin(x, y)
            if tx + TILE_W > x0 and tx < x1 and ty + TILE_H > y0 and ty < y1:
                out.append((x, y))
    return out


def in_map(x, y):
    return 0 <= x < MAP_N and 0 <= y < MAP_N
