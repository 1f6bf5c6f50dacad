"""Shop floor and wall styles: per-pixel patterns keyed by style index 0..9.

Floor patterns repeat every cell and wall patterns every cell along the wall, so each style
costs only a few tiles."""

from .canvas import shade, mix
from .ground import noise, paint

# -- floors ------------------------------------------------------------------------------------
def _wood(fu, fv, i, j):
    k = int(fu * 4)
    a = (fu * 4) % 1.0
    off = 0.5 if k % 2 else 0.0
    b = (fv + off) % 1.0
    if a < 0.12 or b < 0.04:
        return (120, 78, 46)
    base = (178, 124, 74) if k % 2 else (168, 114, 66)
    return shade(base, 1.08) if noise(i, j, 51) > 0.9 else base


def _cobble(fu, fv, i, j):
    a, b = (fu * 3) % 1.0, (fv * 3 + (0.5 if int(fu * 3) % 2 else 0)) % 1.0
    if a < 0.1 or b < 0.1:
        return (108, 104, 100)
    return (168, 164, 156) if noise(int(fu * 3), int(fv * 3 + 9), 52) > 0.5 else (152, 148, 142)


def _brick(fu, fv, i, j):
    row = int(fv * 6)
    a = (fv * 6) % 1.0
    b = (fu * 3 + (0.5 if row % 2 else 0)) % 1.0
    if a < 0.18 or b < 0.07:
        return (150, 132, 118)
    return (178, 78, 58) if noise(row, int(fu * 3), 53) > 0.4 else (160, 68, 52)


def _check(fu, fv, i, j):
    q = (int(fu * 2) + int(fv * 2)) % 2
    return (238, 234, 224) if q else (52, 50, 58)


def _blue(fu, fv, i, j):
    a, b = (fu * 2) % 1.0, (fv * 2) % 1.0
    if a < 0.08 or b < 0.08:
        return (232, 236, 240)
    if abs(a - b) < 0.06 and a > 0.2:
        return (120, 170, 222)
    return (66, 112, 184)


def _parquet(fu, fv, i, j):
    q = (int(fu * 2) + int(fv * 2)) % 2
    a, b = (fu * 2) % 1.0, (fv * 2) % 1.0
    s = (a * 4) % 1.0 if q else (b * 4) % 1.0
    if a < 0.05 or b < 0.05:
        return (96, 62, 38)
    if s < 0.16:
        return (130, 84, 50)
    return (196, 146, 92) if q else (172, 122, 74)


def _carpet(fu, fv, i, j):
    a, b = (fu * 2) % 1.0, (fv * 2) % 1.0
    if abs(a - 0.5) + abs(b - 0.5) < 0.16:
        return (214, 186, 96)
    return (58, 124, 84) if (i + j) % 5 else (50, 110, 76)


def _marble(fu, fv, i, j):
    if fu < 0.03 or fv < 0.03:
        return (170, 168, 172)
    vein = abs(((fu * 1.7 + fv * 0.9) % 0.5) - 0.25) < 0.012
    if vein:
        return (176, 176, 186)
    return (236, 234, 230) if noise(i // 2, j, 55) > 0.3 else (224, 222, 222)


def _porcelain(fu, fv, i, j):
    a, b = (fu * 3) % 1.0, (fv * 3) % 1.0
    if a < 0.1 or b < 0.1:
        return (150, 186, 214)
    return (250, 250, 246)


def _gold(fu, fv, i, j):
    a, b = (fu * 2) % 1.0, (fv * 2) % 1.0
    if a < 0.07 or b < 0.07:
        return (150, 104, 30)
    if a < 0.3 and b < 0.3:
        return (252, 236, 150)
    return (226, 184, 68) if noise(i, j, 57) > 0.15 else (240, 208, 100)


FLOORS = [_wood, _cobble, _brick, _check, _blue, _parquet, _carpet, _marble, _porcelain, _gold]


def floor_tile(style):
    return paint(FLOORS[style])


# -- walls -------------------------------------------------------------------------------------
# A wall shader takes (a, h): a = position along the wall in cells, h = height in pixels above
# the floor (0..WALL_H), and returns a colour.
WALL_H = 44


def _skirt(h, top):
    if h < 3:
        return (92, 66, 46)
    if h > WALL_H - 3:
        return top
    return None


def _plaster(a, h):
    s = _skirt(h, (120, 84, 56))
    if s:
        return s
    if 12 <= h < 14:
        return (150, 108, 70)
    return (236, 226, 204) if h >= 14 else (200, 184, 160)


def _planks(a, h):
    s = _skirt(h, (96, 66, 40))
    if s:
        return s
    if (a * 4) % 1.0 < 0.1:
        return (110, 74, 44)
    return (176, 128, 80) if int(a * 4) % 2 else (164, 116, 70)


def _brickwall(a, h):
    s = _skirt(h, (120, 60, 46))
    if s:
        return s
    row = int(h / 5)
    if h % 5 < 1:
        return (200, 186, 170)
    b = (a * 4 + (0.5 if row % 2 else 0)) % 1.0
    if b < 0.06:
        return (200, 186, 170)
    return (176, 80, 60) if (row + int(a * 4)) % 2 else (162, 72, 56)


def _stone(a, h):
    s = _skirt(h, (96, 92, 90))
    if s:
        return s
    row = int(h / 9)
    if h % 9 < 1:
        return (98, 94, 92)
    b = (a * 2 + (0.5 if row % 2 else 0)) % 1.0
    if b < 0.05:
        return (98, 94, 92)
    return (168, 164, 156) if (row + int(a * 2)) % 2 else (150, 146, 140)


def _floral(a, h):
    s = _skirt(h, (160, 100, 120))
    if s:
        return s
    x = (a * 3) % 1.0
    y = (h % 10) / 10.0
    if abs(x - 0.5) < 0.09 and abs(y - 0.5) < 0.2:
        return (214, 84, 116)
    if abs(x - 0.5) < 0.04 and y < 0.3:
        return (110, 160, 96)
    return (246, 214, 222)


def _bluepaper(a, h):
    s = _skirt(h, (50, 70, 120))
    if s:
        return s
    if (a * 4) % 1.0 < 0.14:
        return (120, 150, 206)
    return (86, 120, 188)


def _carved(a, h):
    s = _skirt(h, (70, 44, 26))
    if s:
        return s
    x = (a * 2) % 1.0
    if x < 0.08 or h < 6 or 22 <= h < 24 or h > 39:
        return (92, 58, 34)
    if x < 0.16 or x > 0.92 or h in (6, 7, 24, 25, 37, 38):
        return (152, 104, 60)
    return (122, 80, 46)


def _tapestry(a, h):
    s = _skirt(h, (120, 84, 56))
    if s:
        return s
    x = a % 1.0
    if 0.2 < x < 0.8 and 10 < h < 40:
        if h in (11, 12, 38, 39) or x < 0.27 or x > 0.73:
            return (222, 180, 64)
        return (176, 44, 52) if (int(h / 5) + int(x * 10)) % 2 else (156, 36, 48)
    return (226, 216, 196)


def _marblewall(a, h):
    s = _skirt(h, (200, 160, 70))
    if s:
        return s
    if (a * 2) % 1.0 < 0.05 or h % 22 < 1:
        return (190, 190, 196)
    if abs(((a * 2.0 + h / 60.0) % 1.0) - 0.5) < 0.03:
        return (196, 196, 206)
    return (240, 238, 234)


def _goldwall(a, h):
    s = _skirt(h, (150, 104, 30))
    if s:
        return s
    x = (a * 2) % 1.0
    if x < 0.06 or h % 11 < 1:
        return (176, 130, 40)
    if x < 0.25 and h % 11 < 4:
        return (252, 236, 150)
    return (228, 186, 72)


WALLS = [_plaster, _planks, _brickwall, _stone, _floral, _bluepaper, _carved, _tapestry,
         _marblewall, _goldwall]
