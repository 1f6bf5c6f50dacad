#!/usr/bin/python3
"""Generate Veltrask's interface images and its layout tables.

Writes Data/Img/{title,title_window,title_cursor,date_window,effect_window,
caution_window,black,event_window,menu00..menu06,gage00,cursor00,grade,icon,
message_window,white,orenge}.png and Data/Info/{const,point}.csv from the layout in
tools/ui/layout.py. Everything is drawn by this program, deterministically.

    /usr/bin/python3 tools/gen_ui.py            # write into Data/
    /usr/bin/python3 tools/gen_ui.py --check    # regenerate into a temp dir, compare

Images drawn with the transparent colour use pure green (0, 255, 0) for transparent
pixels and only fully opaque colours elsewhere (no anti-aliased edges).
"""

import argparse
import filecmp
import math
import os
import shutil
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(HERE, "ui"))
import layout  # noqa: E402

KEY = (0, 255, 0)

# Warm window palette.
OUTLINE = (74, 44, 28)
WOOD = (150, 96, 52)
WOOD_LIGHT = (186, 126, 70)
GOLD = (226, 184, 104)
PAPER = (252, 244, 224)
PAPER_SHADE = (242, 228, 198)
BAND = (238, 220, 182)
DIVIDER = (196, 156, 104)
PLATE = (240, 226, 196)
PLATE_EDGE = (212, 186, 140)

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]

IMAGE_FILES = ["title.png", "title_window.png", "title_cursor.png", "date_window.png",
               "effect_window.png", "caution_window.png", "black.png", "event_window.png",
               "menu00.png", "menu01.png", "menu02.png", "menu03.png", "menu04.png",
               "menu05.png", "menu06.png", "gage00.png", "cursor00.png", "grade.png",
               "icon.png", "message_window.png", "white.png", "orenge.png"]


# --- small pixel-art helpers --------------------------------------------------------------
def dithered_gradient(w, h, top, bottom, steps=6):
    """Vertical gradient quantised to `steps` colours with 4x4 ordered dithering."""
    im = Image.new("RGB", (w, h))
    px = im.load()
    pal = [tuple(int(round(top[c] + (bottom[c] - top[c]) * k / (steps - 1))) for c in range(3))
           for k in range(steps)]
    for y in range(h):
        t = y / max(1, h - 1) * (steps - 1)
        base = int(t)
        frac = t - base
        for x in range(w):
            k = base + (1 if frac * 16 > BAYER4[y % 4][x % 4] + 0.5 else 0)
            px[x, y] = pal[min(k, steps - 1)]
    return im


def rounded(draw, box, radius, fill):
    if radius <= 0:
        draw.rectangle(box, fill=fill)
    else:
        draw.rounded_rectangle(box, radius=radius, fill=fill)


def panel(w, h, radius=7, keyed=True, band=None, dividers=(), background=None):
    """A framed paper window: dark outline, wooden border, gold line, dithered paper.

    band: height of a slightly darker header band; dividers: y of thin divider lines.
    keyed windows have pure green outside the rounded corners; background (an image
    of the same size) fills the corners of unkeyed ones instead.
    """
    if background is not None:
        im = background.copy()
    else:
        im = Image.new("RGB", (w, h), KEY if keyed else OUTLINE)
    d = ImageDraw.Draw(im)
    rounded(d, (0, 0, w - 1, h - 1), radius, OUTLINE)
    rounded(d, (1, 1, w - 2, h - 2), radius - 1, WOOD)
    d.line((radius, 1, w - 1 - radius, 1), fill=WOOD_LIGHT)
    rounded(d, (3, 3, w - 4, h - 4), max(0, radius - 3), GOLD)
    mask = Image.new("L", (w, h), 0)
    rounded(ImageDraw.Draw(mask), (4, 4, w - 5, h - 5), max(0, radius - 4), 255)
    paper = dithered_gradient(w, h, PAPER, PAPER_SHADE, steps=3)
    if band:
        top = dithered_gradient(w, band, BAND, PAPER_SHADE, steps=3)
        paper.paste(top, (0, 0))
    im.paste(paper, (0, 0), mask)
    for y in dividers:
        for x in range(14, w - 14):
            if x % 4 != 3:
                d.point((x, y), fill=DIVIDER)
        d.point((10, y), fill=GOLD)
        d.point((w - 11, y), fill=GOLD)
    if band:
        for x in range(6, w - 6):
            d.point((x, band), fill=DIVIDER)
    return im


def plate(im, box, fill=PLATE, edge=PLATE_EDGE):
    d = ImageDraw.Draw(im)
    d.rounded_rectangle(box, radius=3, fill=edge)
    d.rounded_rectangle((box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1), radius=2, fill=fill)


def highlight(w, h, inset_x, inset_y, body, edge, shine):
    """Selection highlight: a rounded bar on pure green."""
    im = Image.new("RGB", (w, h), KEY)
    d = ImageDraw.Draw(im)
    box = (inset_x, inset_y, w - 1 - inset_x, h - 1 - inset_y)
    d.rounded_rectangle(box, radius=5, fill=edge)
    d.rounded_rectangle((box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1), radius=4, fill=body)
    d.line((box[0] + 5, box[1] + 2, box[2] - 5, box[1] + 2), fill=shine)
    return im


def star_points(cx, cy, r_out, r_in, n=5):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = -math.pi / 2 + k * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# --- the title picture --------------------------------------------------------------------
class Iso:
    """Isometric helper on the half-resolution canvas: tiles of 24 x 12 pixels."""

    def __init__(self, draw, ox, oy):
        self.d, self.ox, self.oy = draw, ox, oy

    def p(self, i, j, z=0):
        return (self.ox + (i - j) * 12, self.oy + (i + j) * 6 - z)

    def tile(self, i, j, colour):
        n, e, s, w = self.p(i, j), self.p(i + 1, j), self.p(i + 1, j + 1), self.p(i, j + 1)
        self.d.polygon([n, e, s, w], fill=colour)

    def house(self, i, j, wi, wj, h, wall_l, wall_r, roof_a, roof_b, ridge=8, trim=OUTLINE):
        p = self.p
        N, E, S, W = (i, j), (i + wi, j), (i + wi, j + wj), (i, j + wj)
        # walls
        self.d.polygon([p(*W), p(*S), p(*S, h), p(*W, h)], fill=wall_l)
        self.d.polygon([p(*S), p(*E), p(*E, h), p(*S, h)], fill=wall_r)
        # gable roof, ridge along i
        r1 = (i, j + wj / 2)
        r2 = (i + wi, j + wj / 2)
        self.d.polygon([p(*N, h), p(*E, h), p(*r2, h + ridge), p(*r1, h + ridge)], fill=roof_b)
        self.d.polygon([p(*S, h), p(*E, h), p(*r2, h + ridge)], fill=wall_r)
        self.d.polygon([p(*W, h), p(*S, h), p(*r2, h + ridge), p(*r1, h + ridge)], fill=roof_a)
        self.d.line([p(*r1, h + ridge), p(*r2, h + ridge)], fill=trim)
        self.d.line([p(*W, h), p(*S, h), p(*E, h)], fill=trim)
        self.d.line([p(*S), p(*S, h)], fill=trim)

    def window_left(self, i, j, along, z, size=(0.35, 6), colour=(255, 222, 140)):
        """Lit window on the face looking towards +j (left face)."""
        a = self.p(i + along, j, z)
        b = self.p(i + along + size[0], j, z)
        self.d.polygon([a, b, (b[0], b[1] - size[1]), (a[0], a[1] - size[1])], fill=colour)

    def window_right(self, i, j, along, z, size=(0.35, 6), colour=(255, 222, 140)):
        """Lit window on the face looking towards +i (right face)."""
        a = self.p(i, j - along, z)
        b = self.p(i, j - along - size[0], z)
        self.d.polygon([a, b, (b[0], b[1] - size[1]), (a[0], a[1] - size[1])], fill=colour)


def tree(d, x, y, r=7, leaf=(92, 122, 52), leaf_dark=(66, 92, 40), trunk=(96, 62, 36)):
    d.rectangle((x - 1, y - 4, x + 1, y), fill=trunk)
    d.ellipse((x - r, y - 4 - 2 * r, x + r, y - 4), fill=leaf_dark)
    d.ellipse((x - r + 1, y - 5 - 2 * r, x + r - 2, y - 6), fill=leaf)
    d.point((x - 2, y - 2 * r), fill=(150, 170, 80))


def draw_title():
    W, H = 320, 240
    horizon = 122
    im = dithered_gradient(W, horizon + 8, (54, 44, 100), (250, 170, 96), steps=8)
    canvas = Image.new("RGB", (W, H))
    canvas.paste(im, (0, 0))
    d = ImageDraw.Draw(canvas)
    # sun and clouds
    d.ellipse((214, 84, 262, 132), fill=(255, 204, 120))
    d.ellipse((220, 90, 256, 126), fill=(255, 226, 150))
    for cx, cy, cw in ((40, 70, 46), (120, 52, 34), (270, 60, 40), (180, 86, 28)):
        d.rectangle((cx, cy, cx + cw, cy + 3), fill=(252, 196, 168))
        d.rectangle((cx + 6, cy - 3, cx + cw - 8, cy), fill=(255, 214, 186))
        d.rectangle((cx + 4, cy + 4, cx + cw - 4, cy + 5), fill=(222, 150, 140))
    # far hills
    far = [(x, horizon - 6 - int(9 * math.sin(x / 23.0) + 5 * math.sin(x / 9.0 + 1))) for x in range(0, W + 1, 2)]
    d.polygon(far + [(W, horizon + 8), (0, horizon + 8)], fill=(126, 80, 104))
    near = [(x, horizon + 2 - int(5 * math.sin(x / 15.0 + 2))) for x in range(0, W + 1, 2)]
    d.polygon(near + [(W, horizon + 10), (0, horizon + 10)], fill=(104, 78, 74))
    # ground of isometric tiles
    ground = Image.new("RGB", (W, H), (120, 130, 60))
    gd = ImageDraw.Draw(ground)
    iso_g = Iso(gd, 160, 62)
    road = {(i, j) for i in range(-30, 40) for j in range(-30, 40) if i in (9, 10) or j in (9, 10)}
    for i in range(-30, 40):
        for j in range(-30, 40):
            h = (i * 73856093 ^ j * 19349663) & 7
            if (i, j) in road:
                colour = (204, 178, 134) if (i + j) % 2 else (192, 164, 120)
            else:
                colour = [(134, 146, 66), (126, 138, 62), (140, 150, 70), (130, 142, 64)][h & 3]
            iso_g.tile(i, j, colour)
    mask = Image.new("L", (W, H), 0)
    ImageDraw.Draw(mask).rectangle((0, horizon + 4, W, H), fill=255)
    canvas.paste(ground, (0, 0), mask)
    # tree line on the horizon
    for k, x in enumerate(range(4, W, 13)):
        if 96 < x < 224:
            continue
        tree(d, x, horizon + 8 + (k % 3), r=5 + k % 3, leaf=(96, 112, 56), leaf_dark=(70, 84, 44))
    iso = Iso(d, 160, 62)
    # houses, back to front
    warm_walls = [((238, 214, 170), (206, 176, 130)), ((232, 196, 150), (198, 160, 116)),
                  ((244, 226, 190), (212, 188, 148))]
    roofs = [((186, 84, 52), (150, 62, 40)), ((170, 96, 60), (136, 72, 46)),
             ((196, 120, 62), (160, 92, 48))]
    houses = [(2, 10, 2, 2, 16, 0, 1), (0, 15, 2, 2, 14, 1, 0), (11, 3, 2, 3, 18, 2, 2),
              (16, 7, 2, 2, 15, 0, 1), (4, 16, 1, 2, 12, 2, 0),
              (20, 9, 2, 2, 14, 2, 1)]
    items = [(hi + hj + wi + wj, "house", (hi, hj, wi, wj, hh, wc, rc))
             for hi, hj, wi, wj, hh, wc, rc in houses]
    items.append((5 + 5 + 3 + 3, "shop", None))
    for ti, tj in ((5, 9), (1, 13), (14, 6), (13, 2), (18, 11), (3, 18), (19, 6)):
        items.append((ti + tj + 1, "tree", (ti, tj)))
    for _, kind, arg in sorted(items, key=lambda t: (t[0], t[1])):
        if kind == "house":
            hi, hj, wi, wj, hh, wc, rc = arg
            iso.house(hi, hj, wi, wj, hh, warm_walls[wc][0], warm_walls[wc][1], roofs[rc][0], roofs[rc][1])
            iso.window_left(hi, hj + wj, 0.5, 5)
            iso.window_right(hi + wi, hj + wj, 0.6, 5)
        elif kind == "tree":
            x, y = iso.p(arg[0] + 0.5, arg[1] + 0.5)
            tree(d, x, y + 3)
        else:
            draw_shop(iso, d)
    # logo
    logo = draw_logo()
    canvas.paste(logo, ((W - logo.width) // 2, 14), logo)
    big = canvas.resize((640, 480), Image.NEAREST)
    return big


def draw_shop(iso, d):
    i, j, wi, wj, h = 5, 5, 3, 3, 24
    iso.house(i, j, wi, wj, h, (246, 228, 196), (214, 190, 152), (200, 70, 48), (160, 52, 36), ridge=11)
    # striped awning along the left face
    for k in range(6):
        a = iso.p(i + k * 0.5, j + wj, 14)
        b = iso.p(i + (k + 1) * 0.5, j + wj, 14)
        c = iso.p(i + (k + 1) * 0.5, j + wj + 0.6, 9)
        e = iso.p(i + k * 0.5, j + wj + 0.6, 9)
        d.polygon([a, b, c, e], fill=(214, 64, 48) if k % 2 == 0 else (252, 236, 210))
    # shop window and door on the left face
    for k in (0, 2):
        iso.window_left(i + 0.3 + k * 0.75, j + wj, 0, 3, size=(0.55, 8), colour=(255, 214, 128))
    a = iso.p(i + 2.2, j + wj, 0)
    b = iso.p(i + 2.6, j + wj, 0)
    d.polygon([a, b, (b[0], b[1] - 11), (a[0], a[1] - 11)], fill=(110, 66, 38))
    # hanging sign on the right face
    a = iso.p(i + wi, j + 1.0, 17)
    b = iso.p(i + wi, j + 0.2, 17)
    d.polygon([a, b, (b[0], b[1] + 7), (a[0], a[1] + 7)], fill=(238, 192, 96))
    d.line([a, b], fill=OUTLINE)
    d.line([(a[0], a[1] + 7), (b[0], b[1] + 7)], fill=OUTLINE)
    iso.window_right(i + wi, j + wj, 0.6, 4, size=(0.5, 7))
    # crates by the door
    for k, (ci, cj) in enumerate(((i + 2.9, j + wj + 0.2), (i + 3.3, j + wj + 0.1))):
        x, y = iso.p(ci, cj)
        d.rectangle((x - 3, y - 6 - k, x + 3, y - k), fill=(176, 120, 66))
        d.rectangle((x - 3, y - 6 - k, x + 3, y - 5 - k), fill=(206, 150, 86))
        d.point((x, y - 3 - k), fill=OUTLINE)


def draw_logo():
    """The game's name in chunky gilded letters with an outline and a shadow (RGBA)."""
    f = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", 30)
    text = "Veltrask"
    box = f.getbbox(text)
    w, h = box[2] - box[0] + 8, box[3] - box[1] + 8
    mask = Image.new("1", (w, h), 0)
    md = ImageDraw.Draw(mask)
    md.fontmode = "1"
    md.text((4 - box[0], 4 - box[1]), text, font=f, fill=1)
    mask = mask.convert("L")
    fill = dithered_gradient(w, h, (255, 240, 160), (226, 128, 44), steps=5)
    out = Image.new("RGBA", (w + 4, h + 4), (0, 0, 0, 0))
    mp = mask.load()
    op = out.load()
    fp = fill.load()
    inside = lambda x, y: 0 <= x < w and 0 <= y < h and mp[x, y] > 0  # noqa: E731
    for y in range(h + 4):
        for x in range(w + 4):
            sx, sy = x - 1, y - 1
            if inside(sx, sy):
                op[x, y] = fp[sx, sy] + (255,)
            elif any(inside(sx + dx, sy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                op[x, y] = OUTLINE + (255,)
            elif inside(sx - 2, sy - 2) or any(inside(sx - 2 + dx, sy - 2 + dy)
                                               for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                op[x, y] = (58, 36, 64, 255)
    return out


# --- every image --------------------------------------------------------------------------
def window_rel(pts, window, name):
    x0, y0 = pts[window]
    x, y = pts[name]
    return x - x0, y - y0


def build_images(pts, consts):
    imgs = {}
    W = layout.WINDOWS
    title = draw_title()
    imgs["title.png"] = title
    _, tx, ty, tw, th = W["TITLE_WINDOW"]
    imgs["title_window.png"] = panel(tw, th, radius=8, keyed=False,
                                     background=title.crop((tx, ty, tx + tw, ty + th)))
    imgs["title_cursor.png"] = highlight(layout.TITLE_CURSOR_W, layout.TITLE_CURSOR_H, 2, 2,
                                         (255, 196, 96), (196, 110, 40), (255, 232, 170))
    imgs["cursor00.png"] = highlight(layout.CURSOR_W, layout.CURSOR_H, layout.CURSOR_INSET_X,
                                     layout.CURSOR_INSET_Y, (255, 196, 96), (196, 110, 40),
                                     (255, 232, 170))
    imgs["date_window.png"] = panel(*W["DATE_WINDOW"][3:], radius=6)
    imgs["effect_window.png"] = panel(*W["EFFECT_WINDOW"][3:], radius=6)
    imgs["caution_window.png"] = caution_window(*W["CAUTION_WINDOW"][3:])
    imgs["black.png"] = Image.new("RGB", (640, 480), (0, 0, 0))
    imgs["white.png"] = Image.new("RGB", (640, 480), (255, 255, 255))
    imgs["orenge.png"] = Image.new("RGB", (640, 480), (255, 160, 40))
    imgs["event_window.png"] = event_window(pts)
    imgs["message_window.png"] = panel(620, 112, radius=8)
    imgs["menu00.png"] = main_menu_window()
    imgs["menu01.png"] = goods_window(pts)
    mw, mh = W["GOODS_INPUT_WINDOW"][3:]
    imgs["menu02.png"] = panel(mw, mh, dividers=(layout.CHOICE_Y["menu02.png"] - 8,))
    imgs["menu03.png"] = panel(*W["INVESTMENT_MENU_WINDOW"][3:], band=layout.DIVIDER_Y["menu03.png"])
    imgs["menu04.png"] = panel(*W["PUBLICITY_MENU_WINDOW"][3:], band=layout.DIVIDER_Y["menu04.png"])
    imgs["menu05.png"] = panel(*W["INFORMATION_MENU_WINDOW"][3:], band=layout.DIVIDER_Y["menu05.png"])
    cw, ch = W["CONFIG_CHECK_WINDOW"][3:]
    imgs["menu06.png"] = panel(cw, ch, dividers=(layout.CHOICE_Y["menu06.png"] - 8,))
    imgs["gage00.png"] = gauge_frame()
    imgs["grade.png"] = grade_marks()
    imgs["icon.png"] = icon()
    return imgs


def caution_window(w, h):
    """Opaque, square-cornered: it is drawn without the transparent colour."""
    im = panel(w, h, radius=0, keyed=False)
    d = ImageDraw.Draw(im)
    # red-brown warning stripes in both ends of the border
    for x in range(6, 26, 6):
        d.line((x, 4, x, h - 5), fill=(206, 92, 60))
        d.line((w - 1 - x, 4, w - 1 - x, h - 5), fill=(206, 92, 60))
    return im


def event_window(pts):
    w, h = layout.EVENT_WINDOW_SIZE
    ex, ey = layout.EVENT_WINDOW_POS
    ty = pts["EVENT_TITLE_START"][1] - ey
    im = panel(w, h, radius=9, band=ty + 44)  # header band centred on the 24-px title
    d = ImageDraw.Draw(im)
    # ribbon corners of the header
    for x0 in (12, w - 20):
        d.polygon([(x0, 12), (x0 + 8, 12), (x0 + 4, 20)], fill=(200, 70, 48))
    # faint ruled lines under the six text lines
    tx, tyl = pts["EVENT_TEXT_START"]
    step = layout.NOTICE_LINE_STEP
    for i in range(6):
        y = tyl - ey + i * step + 19
        for x in range(tx - ex - 4, w - 24, 2):
            d.point((x, y), fill=(232, 214, 178))
    # small seal in the bottom-left corner
    d.ellipse((18, h - 40, 40, h - 18), fill=(190, 60, 44))
    d.ellipse((22, h - 36, 36, h - 22), fill=(214, 88, 60))
    d.point((29, h - 29), fill=(250, 200, 150))
    return im


def main_menu_window():
    w = layout.CURSOR_W
    h = 7 * layout.CURSOR_H + layout.CURSOR_INSET_Y
    im = panel(w, h, radius=6)
    d = ImageDraw.Draw(im)
    for k in range(1, 7):
        y = k * layout.CURSOR_H + 1
        for x in range(12, w - 12):
            if x % 3 != 2:
                d.point((x, y), fill=(226, 204, 160))
    return im


def goods_window(pts):
    _, gx, gy, w, h = layout.WINDOWS["GOODS_MENU_WINDOW"]
    im = panel(w, h, radius=8, dividers=(layout.GOODS_ROW0 - 10,))
    d = ImageDraw.Draw(im)
    # crate emblem inside the 80 x 30 box
    bx, by = window_rel(pts, "GOODS_MENU_WINDOW", "GOODS_NAME_CURSOR")
    plate(im, (bx + 2, by + 2, bx + 77, by + 27), fill=(246, 234, 206))
    for k, cx in enumerate((bx + 22, bx + 40, bx + 58)):
        top = by + 9 if k == 1 else by + 12
        d.rectangle((cx - 7, top, cx + 7, by + 24), fill=(120, 76, 40))
        d.rectangle((cx - 6, top + 1, cx + 6, by + 23), fill=(196, 140, 78))
        d.line((cx - 6, top + 1, cx + 6, by + 23), fill=(150, 100, 54))
        d.line((cx - 6, by + 23, cx + 6, top + 1), fill=(150, 100, 54))
        d.line((cx - 6, top + 1, cx + 6, top + 1), fill=(226, 178, 110))
    # value plates
    value_w = {layout.GOODS_COL1_VALUE: 142, layout.GOODS_COL2_VALUE: 104}
    for i in range(6):
        y = layout.GOODS_ROW0 + i * layout.GOODS_ROW_PITCH
        for cx, pw in value_w.items():
            plate(im, (cx - pw // 2, y, cx + pw // 2, y + layout.GOODS_PLATE_H - 1))
    return im


def gauge_frame():
    b = layout.GAUGE_FRAME
    w, h = layout.GAUGE_W + 2 * b, layout.GAUGE_H + 2 * b
    im = Image.new("RGB", (w, h), OUTLINE)
    d = ImageDraw.Draw(im)
    d.rectangle((1, 1, w - 2, h - 2), fill=WOOD)
    d.line((1, 1, w - 2, 1), fill=WOOD_LIGHT)
    d.rectangle((b - 1, b - 1, w - b, h - b), fill=GOLD)
    # quarter notches on the border
    for q in (1, 2, 3):
        x = b + q * layout.GAUGE_W // 4
        d.line((x, 0, x, b - 2), fill=(240, 214, 150))
        d.line((x, h - b + 1, x, h - 1), fill=(240, 214, 150))
    d.rectangle((b, b, b + layout.GAUGE_W - 1, b + layout.GAUGE_H - 1), fill=KEY)
    return im


def grade_marks():
    c = layout.GRADE_CELL
    im = Image.new("RGB", (3 * c, c), KEY)
    for k in range(3):
        cell = Image.new("RGB", (c, c), KEY)
        d = ImageDraw.Draw(cell)
        star = star_points(13, 14, 12.5, 5.6)
        d.polygon(star, fill=(236, 220, 186), outline=OUTLINE)
        inner = star_points(13, 14, 10.4, 4.4)
        if k == 2:
            d.polygon(inner, fill=(246, 186, 60))
            d.polygon(star_points(13, 13, 5, 2.2), fill=(255, 226, 130))
        elif k == 1:
            half = Image.new("RGB", (c, c), KEY)
            hd = ImageDraw.Draw(half)
            hd.polygon(inner, fill=(246, 186, 60))
            m = Image.new("L", (c, c), 0)
            ImageDraw.Draw(m).rectangle((0, 0, 12, c), fill=255)
            hm = Image.eval(half.convert("L"), lambda v: 255)
            px = half.load()
            for y in range(c):
                for x in range(c):
                    if px[x, y] == KEY or x > 12:
                        hm.putpixel((x, y), 0)
            cell.paste(half, (0, 0), hm)
        else:
            d.polygon(inner, fill=(246, 236, 212))
        im.paste(cell, (k * c, 0))
    return im


def icon():
    """32 x 32 window icon with a transparent background: a little shop."""
    im = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rectangle((5, 14, 26, 29), fill=OUTLINE + (255,))
    d.rectangle((6, 15, 25, 28), fill=(246, 228, 196, 255))
    d.polygon([(2, 15), (16, 3), (29, 15)], fill=OUTLINE + (255,))
    d.polygon([(5, 14), (16, 5), (26, 14)], fill=(200, 70, 48, 255))
    for k in range(5):
        d.rectangle((6 + 4 * k, 15, 9 + 4 * k, 18), fill=((214, 64, 48, 255) if k % 2 == 0 else (252, 236, 210, 255)))
    d.rectangle((9, 20, 15, 28), fill=(110, 66, 38, 255))
    d.rectangle((18, 20, 23, 25), fill=(255, 214, 128, 255))
    return im


def layout_tables():
    pts, consts = layout.build()
    check_names(pts, consts)

    def enc(lines):
        return "".join(line + "\r\n" for line in lines).encode("cp932")
    point_csv = enc(f"{k},{x},{y}" for k, (x, y) in sorted(pts.items()))
    const_csv = enc(f"{k},{v}" for k, v in sorted(consts.items()))
    return pts, consts, point_csv, const_csv


def check_names(pts, consts):
    """The layout must define exactly the names listed in tools/ui/names.txt."""
    want = {}
    with open(os.path.join(HERE, "ui", "names.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                name, kind = line.split()
                want[name] = kind
    have = {**{k: "point" for k in pts}, **{k: "const" for k in consts}}
    if want != have:
        missing = sorted(set(want) - set(have))
        extra = sorted(set(have) - set(want))
        wrong = sorted(k for k in want if k in have and want[k] != have[k])
        sys.exit(f"layout names differ: missing {missing} extra {extra} wrong kind {wrong}")


def verify_colour_key(name, im):
    """No anti-aliased fringe: pixels are pure green or fully opaque non-green."""
    if im.mode == "RGBA":
        alphas = set(im.getchannel("A").getdata())
        if not alphas <= {0, 255}:
            sys.exit(f"{name}: partial alpha")
        return
    for r, g, b in im.getdata():
        if g > 200 and r < 60 and b < 60 and (r, g, b) != KEY:
            sys.exit(f"{name}: near-green pixel {(r, g, b)}")


def write_all(root):
    img_dir = os.path.join(root, "Data", "Img")
    info_dir = os.path.join(root, "Data", "Info")
    os.makedirs(img_dir, exist_ok=True)
    os.makedirs(info_dir, exist_ok=True)
    pts, consts, point_csv, const_csv = layout_tables()
    with open(os.path.join(info_dir, "point.csv"), "wb") as f:
        f.write(point_csv)
    with open(os.path.join(info_dir, "const.csv"), "wb") as f:
        f.write(const_csv)
    imgs = build_images(pts, consts)
    assert sorted(imgs) == sorted(IMAGE_FILES)
    for name in IMAGE_FILES:
        verify_colour_key(name, imgs[name])
        imgs[name].save(os.path.join(img_dir, name), optimize=False, compress_level=9)


def outputs():
    return ([os.path.join("Data", "Img", n) for n in IMAGE_FILES]
            + [os.path.join("Data", "Info", "point.csv"), os.path.join("Data", "Info", "const.csv")])


def main():
    ap = argparse.ArgumentParser(description="Generate the interface images and layout tables.")
    ap.add_argument("--check", action="store_true",
                    help="regenerate into a temporary folder and compare with Data/")
    args = ap.parse_args()
    if not args.check:
        write_all(ROOT)
        return 0
    tmp = tempfile.mkdtemp(prefix="gen_ui_")
    try:
        write_all(tmp)
        bad = [p for p in outputs()
               if not os.path.exists(os.path.join(ROOT, p))
               or not filecmp.cmp(os.path.join(ROOT, p), os.path.join(tmp, p), shallow=False)]
    finally:
        shutil.rmtree(tmp)
    for p in bad:
        print(f"differs: {p}")
    print("interface data up to date" if not bad else f"{len(bad)} files differ")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
