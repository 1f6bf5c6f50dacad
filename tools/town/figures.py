"""The walkers' sheet (npc.png, ten figures of 12 frames) and the speech balloon (wipe.png).

A figure cell is 20 x 36; the game draws it 14 px right of and 20 px above its cell's tile
corner, so the feet stand at (10, 33), the middle of the cell's diamond. Frames 0..5 walk
down-left (face visible), 6..11 walk up-right (back visible); frame 0 and 2 stand well, as the
standing customers, the clerk and the ending parade use them."""

from PIL import Image, ImageDraw

from . import geom

W, H = 20, 36
SKIN = (244, 204, 170)
SKIN_D = (214, 166, 132)
OUT = (40, 32, 36)

# (hair, top, top shade, bottom, shoes, extra) per figure row
LOOKS = [
    dict(hair=(110, 70, 40), top=(240, 240, 232), bottom=(70, 70, 90), apron=(74, 140, 84)),
    dict(hair=(214, 120, 52), top=(200, 60, 64), bottom=(200, 60, 64), skirt=True, long=True),
    dict(hair=(34, 30, 36), top=(56, 86, 168), bottom=(120, 120, 130), collar=(240, 240, 232)),
    dict(hair=(190, 190, 196), top=(130, 92, 60), bottom=(70, 60, 56), glasses=True),
    dict(hair=(240, 206, 96), top=(236, 120, 170), bottom=(236, 120, 170), skirt=True,
         apron=(250, 250, 250), tail=True),
    dict(hair=(90, 60, 40), top=(84, 128, 76), bottom=(110, 86, 60), hat=(132, 94, 52),
         pack=(150, 104, 60)),
    dict(hair=(150, 96, 50), top=(176, 182, 196), bottom=(120, 126, 140), helm=True,
         tabard=(60, 80, 170)),
    dict(hair=(236, 200, 100), top=(132, 72, 160), bottom=(132, 72, 160), skirt=True,
         gown=True, bun=True),
    dict(hair=(236, 236, 240), top=(50, 70, 150), bottom=(50, 70, 150), skirt=True,
         wizard=True),
    dict(hair=(60, 120, 220), top=(236, 200, 60), bottom=(214, 56, 56), clown=True),
]

# leg stride per frame (negative: the other leg forward) and body lift
STRIDE = [0, 2, 1, 0, -2, -1]
LIFT = [1, 0, 0, 1, 0, 0]


def _shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c)


def figure(look, frame, back):
    img = Image.new("RGB", (W, H), geom.KEY)
    d = ImageDraw.Draw(img)
    s = STRIDE[frame]
    y0 = -LIFT[frame]
    top, bottom = look["top"], look["bottom"]
    hair = look["hair"]
    cx = 10
    # legs (or the skirt), feet at row 33
    if look.get("skirt"):
        hem = 31 if look.get("gown") or look.get("wizard") else 27
        d.polygon([(cx - 4, 19 + y0), (cx + 3, 19 + y0), (cx + 5, hem + y0), (cx - 6, hem + y0)],
                  fill=bottom, outline=_shade(bottom, 0.6))
        for (lx, dy) in ((cx - 3 - max(s, 0) // 2, 0), (cx + 1 + max(-s, 0) // 2, 0)):
            if hem < 31:
                d.rectangle([lx, hem + 1 + y0, lx + 1, 31 + y0], fill=SKIN_D)
        d.rectangle([cx - 4 - max(s, 0), 32, cx - 2 - max(s, 0), 33], fill=OUT)
        d.rectangle([cx + 1 + max(-s, 0), 32, cx + 3 + max(-s, 0), 33], fill=OUT)
    else:
        ld, rd = _shade(bottom, 0.8), bottom
        # left leg swings with +s, right leg with -s
        d.rectangle([cx - 3 - s, 21 + y0, cx - 1 - s, 31], fill=ld)
        d.rectangle([cx + 1 + s, 21 + y0, cx + 3 + s, 31], fill=rd)
        d.rectangle([cx - 4 - s, 32, cx - 1 - s, 33], fill=OUT)
        d.rectangle([cx + 1 + s, 32, cx + 4 + s, 33], fill=OUT)
        d.rectangle([cx - 3, 20 + y0, cx + 3, 22 + y0], fill=_shade(bottom, 0.9))
    # torso
    body = [cx - 4, 11 + y0, cx + 4, 21 + y0]
    d.rectangle(body, fill=top)
    d.rectangle([cx + 2, 11 + y0, cx + 4, 21 + y0], fill=_shade(top, 0.8))
    if look.get("tabard") and not back:
        d.rectangle([cx - 2, 12 + y0, cx + 2, 22 + y0], fill=look["tabard"])
        d.point([(cx, 15 + y0), (cx - 1, 16 + y0), (cx + 1, 16 + y0), (cx, 17 + y0)],
                fill=(236, 200, 80))
    if look.get("apron") and not back:
        d.rectangle([cx - 3, 14 + y0, cx + 2, 23 + y0], fill=look["apron"])
    if look.get("collar") and not back:
        d.rectangle([cx - 1, 11 + y0, cx + 1, 14 + y0], fill=look["collar"])
    if look.get("clown"):
        for k in range(0, 10, 3):
            d.point([(cx - 2, 12 + k + y0), (cx + 2, 13 + k + y0)], fill=(214, 56, 56))
        d.ellipse([cx - 5, 9 + y0, cx + 5, 12 + y0], fill=(250, 250, 250))
    if look.get("pack"):
        px = cx + 3 if not back else cx - 3
        d.rectangle([px - 2, 12 + y0, px + 2, 20 + y0], fill=look["pack"], outline=OUT)
    # arms swing against the legs
    a = s // 2
    d.rectangle([cx - 6, 12 + y0 + a, cx - 5, 19 + y0 + a], fill=_shade(top, 0.85))
    d.rectangle([cx + 5, 12 + y0 - a, cx + 6, 19 + y0 - a], fill=_shade(top, 0.7))
    d.point([(cx - 6, 20 + y0 + a), (cx - 5, 20 + y0 + a)], fill=SKIN)
    d.point([(cx + 5, 20 + y0 - a), (cx + 6, 20 + y0 - a)], fill=SKIN_D)
    # head
    hy = 3 + y0
    skin = (250, 250, 250) if look.get("clown") else SKIN
    d.rectangle([cx - 4, hy + 1, cx + 3, hy + 7], fill=skin)
    d.rectangle([cx - 3, hy, cx + 2, hy + 8], fill=skin)
    if back:
        d.rectangle([cx - 4, hy, cx + 3, hy + 6], fill=hair)
        d.rectangle([cx - 3, hy - 1, cx + 2, hy + 7], fill=hair)
        if look.get("long"):
            d.rectangle([cx - 4, hy + 6, cx + 3, hy + 11], fill=hair)
    else:
        d.rectangle([cx - 4, hy, cx + 3, hy + 2], fill=hair)
        d.rectangle([cx - 3, hy - 1, cx + 2, hy], fill=hair)
        d.rectangle([cx + 2, hy, cx + 3, hy + 5], fill=hair)
        if look.get("long"):
            d.rectangle([cx + 2, hy + 2, cx + 4, hy + 11], fill=hair)
            d.rectangle([cx - 5, hy + 2, cx - 4, hy + 9], fill=hair)
        # eyes look toward the lower left
        d.point([(cx - 3, hy + 4), (cx - 1, hy + 4)], fill=OUT)
        d.point([(cx - 2, hy + 6)], fill=SKIN_D)
        if look.get("glasses"):
            d.line([(cx - 4, hy + 4), (cx, hy + 4)], fill=(60, 60, 70))
        if look.get("clown"):
            d.rectangle([cx - 3, hy + 5, cx - 2, hy + 6], fill=(230, 30, 40))
            d.point([(cx - 4, hy + 7), (cx - 1, hy + 7)], fill=(230, 30, 40))
    if look.get("tail"):
        tx = cx + 4 if not back else cx
        d.rectangle([tx, hy + 2, tx + 1, hy + 9], fill=hair)
    if look.get("bun"):
        d.ellipse([cx - 2, hy - 4, cx + 2, hy], fill=hair)
    if look.get("hat"):
        d.rectangle([cx - 6, hy, cx + 5, hy + 1], fill=look["hat"])
        d.rectangle([cx - 3, hy - 3, cx + 2, hy], fill=_shade(look["hat"], 0.85))
    if look.get("helm"):
        d.rectangle([cx - 4, hy - 1, cx + 3, hy + 2], fill=(190, 196, 206))
        d.point([(cx, hy - 2), (cx - 1, hy - 2)], fill=(200, 50, 50))
    if look.get("wizard"):
        d.polygon([(cx - 6, hy + 1), (cx + 5, hy + 1), (cx + 3, hy - 3), (cx - 1, hy - 3)], fill=(50, 70, 150))
        d.point([(cx, hy - 1), (cx + 2, hy - 2)], fill=(240, 220, 90))
        if not back:
            d.polygon([(cx - 4, hy + 6), (cx + 2, hy + 6), (cx - 1, hy + 13)], fill=hair)
    if look.get("clown"):
        d.rectangle([cx - 5, hy, cx - 4, hy + 3], fill=hair)
        d.rectangle([cx + 3, hy, cx + 4, hy + 3], fill=hair)
        d.polygon([(cx - 2, hy - 1), (cx + 2, hy - 1), (cx, hy - 6)], fill=(214, 56, 56))
        d.point([(cx, hy - 7)], fill=(250, 240, 120))
    return img


def npc_sheet():
    sheet = Image.new("RGB", (W * 12, H * 10), geom.KEY)
    for r, look in enumerate(LOOKS):
        for f in range(6):
            sheet.paste(figure(look, f, False), (W * f, H * r))
            sheet.paste(figure(look, f, True), (W * (6 + f), H * r))
    return sheet


def balloon():
    """260 x 44: a white rounded box with the text band x 10..250, y 14..30 and a tail at x 130."""
    img = Image.new("RGB", (260, 44), geom.KEY)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 5, 258, 36], radius=8, fill=(255, 255, 255), outline=OUT, width=2)
    d.polygon([(122, 35), (138, 35), (130, 43)], fill=OUT)
    d.polygon([(125, 34), (135, 34), (130, 40)], fill=(255, 255, 255))
    return img
