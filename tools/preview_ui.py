#!/usr/bin/python3
"""Mock-render every screen of the interface from Data/Info/const.csv and point.csv.

Each screen state is drawn the way the game draws it (window images, cursors, boxes,
gauges and the widest texts each place can hold) into /tmp/ui_preview/<state>.png,
and the drawing is checked: every text and box must lie inside the window it belongs
to and no two texts may overlap. Exit status 1 lists the faults.

    /usr/bin/python3 tools/preview_ui.py [--out DIR]
"""

import argparse
import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(HERE, "ui"))
import layout  # noqa: E402

IMG = os.path.join(ROOT, "Data", "Img")
BLACK, RED, BLUE = (0, 0, 0), (255, 0, 0), (0, 0, 255)
KEY = (0, 255, 0)

# The widest text each kind of field can show.
FW = "国"                                  # any full-width character: 1 em wide
GOODS_NAME = FW * 6
TITLE_NAME = FW * 8
FACILITY_NAME = FW * 6
FACILITY_EFFECT = FW * 16
CAMPAIGN_NAME = FW * 6
CAMPAIGN_EFFECT = FW * 12
CAMPAIGN_EXPLAIN = FW * 24
EXT_LINE = FW * 16
DECO_NAME = FW * 5
NOTICE_TITLE = FW * 16
NOTICE_LINE = FW * 24
MONEY_AFTER = "-999999999999"
INT32 = "-2147483648"
PRICE = "88888888"


def read_table(path, fields):
    table = {}
    with open(path, "rb") as f:
        data = f.read()
    assert data.endswith(b"\r\n"), path
    for line in data.split(b"\r\n")[:-1]:
        parts = line.decode("cp932").split(",")
        assert len(parts) == fields, (path, line)
        table.setdefault(parts[0], tuple(int(v) for v in parts[1:]))
    return table


class Screen:
    """One screen state: draws into a picture and records what went where."""

    def __init__(self, name, pts, consts, town):
        self.name, self.pts, self.consts = name, pts, consts
        self.im = town.copy()
        self.texts = []      # (rect, text, window)
        self.faults = []
        self.windows = {}

    def P(self, key):
        if key not in self.pts:
            self.faults.append(f"{self.name}: point {key} missing")
            return (0, 0)
        return self.pts[key]

    def C(self, key):
        if key not in self.consts:
            self.faults.append(f"{self.name}: constant {key} missing")
            return 0
        return self.consts[key][0]

    def image(self, file, pos, alpha=255, colour_key=True, window=None):
        src = Image.open(os.path.join(IMG, file)).convert("RGB")
        mask = Image.new("L", src.size, alpha)
        if colour_key:
            px = src.load()
            mp = mask.load()
            for y in range(src.height):
                for x in range(src.width):
                    if px[x, y] == KEY:
                        mp[x, y] = 0
        self.im.paste(src, pos, mask)
        if window:
            self.windows[window] = (pos[0], pos[1], pos[0] + src.width, pos[1] + src.height)

    def cell(self, file, index, size, pos):
        src = Image.open(os.path.join(IMG, file)).convert("RGB")
        part = src.crop((index * size, 0, index * size + size, size))
        mask = Image.eval(part.convert("L"), lambda v: 255)
        px = part.load()
        mp = mask.load()
        for y in range(size):
            for x in range(size):
                if px[x, y] == KEY:
                    mp[x, y] = 0
        self.im.paste(part, pos, mask)

    def dim(self, alpha=168):
        black = Image.new("RGB", self.im.size, BLACK)
        self.im = Image.blend(self.im, black, alpha / 255)

    def fill(self, x, y, w, h, colour, alpha):
        if w <= 0:
            return
        over = Image.new("RGB", (w, h), colour)
        self.im.paste(over, (x, y), Image.new("L", (w, h), alpha))

    def box(self, x, y, w, h, window):
        ImageDraw.Draw(self.im).rectangle((x, y, x + w - 1, y + h - 1), outline=RED)
        self.inside((x, y, x + w, y + h), f"box {w}x{h}", window)

    def text(self, text, pos, size, window, centred=False, colour=BLACK):
        x, y = pos
        w = layout.text_width(text, size)
        if centred:
            x -= w // 2
        # the game puts the baseline 0.88 of the font size below the text's top and
        # advances each glyph by a whole number of pixels
        draw = ImageDraw.Draw(self.im)
        pen = x
        for ch in text:
            draw.text((pen, y + layout.BASELINE[size]), ch, font=layout.font(size), fill=colour,
                      anchor="ls")
            pen += layout.advance(ch, size)
        top, bottom = layout.INK[size]
        ink = (x, y + top, x + w, y + bottom)
        self.texts.append((ink, text, window))
        self.inside((x, y, x + w, y + layout.LINE[size]), repr(text), window, margin=2)

    def inside(self, rect, what, window, margin=0):
        if window is None:
            frame = (0, 0, layout.SCREEN_W, layout.SCREEN_H)
        else:
            frame = self.windows[window]
        x0, y0, x1, y1 = rect
        if (x0 < frame[0] + margin or y0 < frame[1] or x1 > frame[2] - margin
                or y1 > frame[3]):
            self.faults.append(f"{self.name}: {what} at {rect} leaves {window or 'screen'} {frame}")

    def check_overlaps(self):
        for i, (a, ta, _) in enumerate(self.texts):
            for b, tb, _ in self.texts[i + 1:]:
                if a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]:
                    self.faults.append(f"{self.name}: {ta!r} overlaps {tb!r}")

    def cursor(self, pos, alpha=144):
        self.image("cursor00.png", pos, alpha)

    def choice_pair(self, prefix, window, alpha, cancel=False):
        self.cursor(self.P(prefix + ("_CANSEL_CURSOR" if cancel else "_CONFIRM_CURSOR")), alpha)
        self.text("確定する", self.P(prefix + "_CONFIRM"), 20, window)
        self.text("取り消す", self.P(prefix + "_CANSEL"), 20, window)


def town_backdrop():
    """A stand-in for the town: the title picture, darkened a little."""
    title = Image.open(os.path.join(IMG, "title.png")).convert("RGB")
    return Image.blend(title, Image.new("RGB", title.size, (40, 60, 40)), 0.3)


def hud(s, money=-999999999999, effect="謎の行商人"):
    s.image("date_window.png", s.P("DATE_WINDOW"), 224, window="date")
    s.text("%4d年目  %2d月  %2d週" % (999, 12, 4), s.P("DATE_START"), 16, "date")
    s.text("資金 %12d" % money, s.P("MONEY_START"), 16, "date", colour=RED if money < 0 else BLACK)
    if effect is not None:
        s.image("effect_window.png", s.P("EFFECT_WINDOW"), 224, window="effect")
        s.text(effect, s.P("EFFECT_START"), 16, "effect", centred=True)


def messages(s):
    x, y = s.P("MESSAGE_START")
    for i in range(5):
        s.text(FW * 20 + "%d" % i, (x, y + 20 * i), 16, None, colour=(255, 255, 255))


def draw_marks(s, start, width, level, volume=False):
    for i in range(5):
        if volume:
            kind = 0 if level <= 2 * i else (1 if level == 2 * i + 1 else 2)
        else:
            kind = 1 if level == 2 * i else (2 if level > 2 * i else 0)
        s.cell("grade.png", kind, layout.GRADE_CELL, (start[0] + i * width, start[1]))


def screens(pts, consts, town):
    out = []

    def new(name):
        s = Screen(name, pts, consts, town)
        out.append(s)
        return s

    # title, each choice highlighted
    for choice in (0, 1):
        s = new(f"title_{choice}")
        s.im = Image.open(os.path.join(IMG, "title.png")).convert("RGB")
        s.image("title_window.png", s.P("TITLE_WINDOW"), colour_key=False, window="title")
        cx, cy = s.P("TITLE_CURSOR_START")
        s.image("title_cursor.png", (cx, cy + choice * s.C("TITLE_CURSOR_HEIGHT")), 168)
        s.inside((cx, cy + s.C("TITLE_CURSOR_HEIGHT"), cx + layout.TITLE_CURSOR_W,
                  cy + s.C("TITLE_CURSOR_HEIGHT") + layout.TITLE_CURSOR_H), "cursor", "title")
        s.text("最初からはじめる", s.P("NEWGAME_START"), 20, "title")
        s.text("続きからはじめる", s.P("LOADGAME_START"), 20, "title")

    # HUD with the caution window and the message lines
    s = new("hud_caution")
    messages(s)
    hud(s)
    s.image("caution_window.png", s.P("CAUTION_WINDOW"), colour_key=False, window="caution")
    s.text("倉庫の最大容量以上は設定できません", s.P("CAUTION_TEXT"), 20, "caution", centred=True)

    # notice window over the HUD
    s = new("notice")
    messages(s)
    s.image("event_window.png", layout.EVENT_WINDOW_POS, 224, window="event")
    s.text(NOTICE_TITLE, s.P("EVENT_TITLE_START"), 24, "event", centred=True)
    ex, ey = s.P("EVENT_TEXT_START")
    for i in range(6):
        s.text(NOTICE_LINE, (ex, ey + i * s.C("EVENT_TEXT_HEIGHT")), 16, "event")
    s.text("%s%2d%s" % ("あと残り", 99, "秒で閉じる"), s.P("EVENT_TIME_TEXT"), 16, "event")
    hud(s)

    # main menu, cursor on the last entry
    s = new("menu_main")
    s.dim()
    mx, my = s.P("MAIN_MENU_WINDOW")
    s.image("menu00.png", (mx, my), 224, window="main")
    s.cursor((mx, my + s.C("MENU_HEIGHT") * 6))
    for key, label in (("GOODS_TEXT", "商品"), ("INVESTMENT_TEXT", "投資"), ("PUBLICITY_TEXT", "宣伝"),
                       ("INFORMATION_TEXT", "情報"), ("DECORATION_TEXT", "装飾"),
                       ("EXTENSION_TEXT", "増築"), ("CONFIG_TEXT", "設定")):
        s.text(label, s.P(key), 20, "main")
    hud(s)

    # goods: browse, then quantity entry with the choice pair
    for step in (0, 1, 2):
        s = new(f"menu_goods_{step}")
        if step == 0:
            s.dim()
        s.image("menu01.png", s.P("GOODS_MENU_WINDOW"), 224, window="goods")
        s.text(GOODS_NAME, s.P("GOODS_NAME_TEXT"), 20, "goods", centred=True)
        x, y = s.P("GOODS_NAME_CURSOR")
        s.box(x, y, 80, 30, "goods")
        s.text("← 前の商品へ", s.P("GOODS_BACK_TEXT"), 16, "goods")
        s.text("次の商品へ →", s.P("GOODS_NEXT_TEXT"), 16, "goods")
        rows = [("BUY", "仕入価格", PRICE), ("SELL", "販売価格", PRICE), ("DAY", "仕入期間", "88週"),
                ("ORDER", "仕入中", "8888888"), ("HOLD", "保有数", "88888"),
                # units held / capacity, or with units on their way (the capacity stays below 1000)
                ("WAREHOUSE", "倉庫", "%d / %d" % (88888, 88888) if step == 0 else "%d+%d / %d" % (888, 888, 888)),
                ("LAST_WEEK", "先週の仕入価格", PRICE), ("BEFORE_LAST_WEEK", "先々週の仕入価格", PRICE),
                ("THIS_MONTH_AVERAGE", "今月の平均", PRICE), ("LAST_MONTH_AVERAGE", "先月の平均", PRICE),
                ("THIS_YEAR_AVERAGE", "今年の平均", PRICE), ("LAST_YEAR_AVERAGE", "去年の平均", PRICE)]
        for key, label, value in rows:
            s.text(label, s.P(f"GOODS_{key}_TEXT"), 16, "goods")
            s.text(value, s.P(f"GOODS_{key}_NUM"), 20, "goods", centred=True,
                   colour=RED if key in ("BUY", "DAY") else BLACK)
        if step >= 1:
            s.texts.clear()
            s.dim()
            s.image("menu02.png", s.P("GOODS_INPUT_WINDOW"), 224, window="input")
            s.text(GOODS_NAME + "を", s.P("GOODS_INPUT_TEXT_TOP"), 16, "input")
            s.text("%d  %d  %d  %d" % (9, 9, 9, 9), s.P("GOODS_INPUT_NUMBER_START"), 20, "input",
                   centred=True)
            pos = 3 if step == 1 else 0
            x, y = s.P(f"GOODS_INPUT_NUMBER_CURSOR_{pos}")
            s.box(x, y, 20, 30, "input")
            s.text("個仕入れる", s.P("GOODS_INPUT_TEXT_BOTTOM"), 16, "input")
            s.text("仕入価格合計", s.P("GOODS_INPUT_BUY_TOTAL_TEXT"), 16, "input")
            s.text("2147483647", s.P("GOODS_INPUT_BUY_TOTAL_NUM"), 20, "input", centred=True)
            s.text("仕入後の資金", s.P("GOODS_INPUT_AFTER_MONEY_TEXT"), 16, "input")
            s.text(MONEY_AFTER, s.P("GOODS_INPUT_AFTER_MONEY_NUM"), 20, "input", centred=True,
                   colour=RED)
        if step == 2:
            s.choice_pair("GOODS_INPUT", "input", 144, cancel=True)
        hud(s)

    # every digit box of both entries, one picture each
    s = new("digits_goods")
    s.image("menu02.png", s.P("GOODS_INPUT_WINDOW"), 224, window="input")
    s.text("%d  %d  %d  %d" % (1, 0, 7, 4), s.P("GOODS_INPUT_NUMBER_START"), 20, "input", centred=True)
    for pos in range(4):
        x, y = s.P(f"GOODS_INPUT_NUMBER_CURSOR_{pos}")
        s.box(x, y, 20, 30, "input")
    s = new("digits_investment")
    s.image("menu02.png", s.P("INVESTMENT_INPUT_WINDOW"), 224, window="input")
    s.text("%d %d %d %d %d %d %d %d" % (1, 0, 7, 4, 1, 1, 8, 0), s.P("INVESTMENT_INPUT_NUMBER_START"),
           20, "input")
    for pos in range(0, 8, 2):
        x, y = s.P(f"INVESTMENT_INPUT_NUMBER_CURSOR_{pos}")
        s.box(x, y, 20, 30, "input")

    # investment: choose track, then amount entry with the choice pair
    for step in (0, 2):
        s = new(f"menu_investment_{step}")
        if step == 0:
            s.dim()
        s.image("menu03.png", s.P("INVESTMENT_MENU_WINDOW"), 224, window="inv")
        cx, cy = s.P("INVESTMENT_CURSOR_START")
        s.cursor((cx + s.C("INVESTMENT_CURSOR_WIDTH") * 2, cy))
        tx, ty = s.P("INVESTMENT_TEXT_START")
        for i, label in enumerate(("商品投資", "産業投資", "公共投資")):
            s.text(label, (tx + s.C("INVESTMENT_TEXT_WIDTH") * i, ty), 20, "inv")
        s.text("投資完了額", s.P("INVESTMENT_OVER_TEXT"), 16, "inv", centred=True)
        s.text("99999999", s.P("INVESTMENT_OVER_NUM"), 20, "inv", centred=True)
        s.text("投資予定額", s.P("INVESTMENT_PLAN_TEXT"), 16, "inv", centred=True)
        s.text("99999999", s.P("INVESTMENT_PLAN_NUM"), 20, "inv", centred=True)
        s.text("0%", s.P("INVESTMENT_GAGE_0%"), 16, "inv", centred=True)
        s.text("100%", s.P("INVESTMENT_GAGE_100%"), 16, "inv", centred=True)
        gx, gy = s.P("INVESTMENT_GAGE_START")
        s.fill(gx, gy, 2 * 80, s.C("INVESTMENT_GAGE_HEIGHT"), BLUE, 120)
        s.fill(gx, gy, 2 * 45, s.C("INVESTMENT_GAGE_HEIGHT"), RED, 192)
        s.image("gage00.png", s.P("INVESTMENT_GAGE"))
        s.text("建築予定施設", s.P("INVESTMENT_BUILDING_NAME_TEXT"), 16, "inv")
        s.text(FACILITY_NAME, s.P("INVESTMENT_BUILDING_NAME"), 20, "inv", centred=True)
        s.text("施設効果", s.P("INVESTMENT_BUILDING_EFFECT_TEXT"), 16, "inv")
        s.text(FACILITY_EFFECT, s.P("INVESTMENT_BUILDING_EFFECT"), 20, "inv", centred=True)
        if step >= 1:
            s.texts.clear()
            s.dim()
            s.image("menu02.png", s.P("INVESTMENT_INPUT_WINDOW"), window="input")
            s.text("公共投資に", s.P("INVESTMENT_INPUT_TEXT_TOP"), 16, "input")
            s.text("%d %d %d %d %d %d %d %d" % ((9,) * 8), s.P("INVESTMENT_INPUT_NUMBER_START"),
                   20, "input")
            x, y = s.P("INVESTMENT_INPUT_NUMBER_CURSOR_7")
            s.box(x, y, 20, 30, "input")
            s.text("投資する", s.P("INVESTMENT_INPUT_TEXT_BOTTOM"), 16, "input")
            s.text("投資予定総額", s.P("INVESTMENT_INPUT_PLAN_TOTAL_TEXT"), 16, "input")
            s.text("199999998", s.P("INVESTMENT_INPUT_PLAN_TOTAL_NUM"), 20, "input", centred=True)
            s.text("投資後の資金", s.P("INVESTMENT_INPUT_AFTER_MONEY_TEXT"), 16, "input")
            s.text(MONEY_AFTER, s.P("INVESTMENT_INPUT_AFTER_MONEY_NUM"), 20, "input", centred=True,
                   colour=RED)
            s.choice_pair("INVESTMENT_INPUT", "input", 144)
        hud(s)

    # publicity: choose, then confirmation
    for step in (0, 1):
        s = new(f"menu_publicity_{step}")
        if step == 0:
            s.dim()
        s.image("menu04.png", s.P("PUBLICITY_MENU_WINDOW"), 224, window="pub")
        cx, cy = s.P("PUBLICITY_CURSOR_START")
        s.cursor((cx + 2 * s.C("PUBLICITY_CURSOR_WIDTH"), cy + s.C("PUBLICITY_CURSOR_HEIGHT")))
        tx, ty = s.P("PUBLICITY_TEXT_START")
        for r in range(6):
            s.text(CAMPAIGN_NAME, (tx + (r % 3) * s.C("PUBLICITY_TEXT_WIDTH"),
                                   ty + (r // 3) * s.C("PUBLICITY_TEXT_HEIGHT")), 20, "pub", centred=True)
        s.text("人気", s.P("PUBLICITY_POPULAR_TEXT"), 16, "pub")
        s.text("%3d / 100" % 100, s.P("PUBLICITY_POPULAR_NUM"), 20, "pub", centred=True)
        gx, gy = s.P("PUBLICITY_GAGE_START")
        s.fill(gx, gy, 2 * 100, s.C("PUBLICITY_GAGE_HEIGHT"), RED, 192)
        s.image("gage00.png", s.P("PUBLICITY_GAGE"))
        s.text("0", s.P("PUBLICITY_GAGE_0%"), 16, "pub")
        s.text("100", s.P("PUBLICITY_GAGE_100%"), 16, "pub")
        s.text("宣伝費用", s.P("PUBLICITY_PRICE_TEXT"), 16, "pub")
        s.text(PRICE, s.P("PUBLICITY_PRICE_NUM"), 20, "pub", centred=True)
        s.text("効果", s.P("PUBLICITY_EFFECT_TEXT"), 16, "pub")
        s.text(CAMPAIGN_EFFECT, s.P("PUBLICITY_EFFECT"), 20, "pub", centred=True)
        s.text(CAMPAIGN_EXPLAIN, s.P("PUBLICITY_EXPLAIN"), 20, "pub", centred=True)
        if step == 1:
            s.texts.clear()
            s.dim()
            s.image("menu02.png", s.P("PUBLICITY_CHECK_WINDOW"), window="input")
            s.text(CAMPAIGN_EXPLAIN, s.P("PUBLICITY_CHECK_EXPLAIN"), 20, "input", centred=True)
            s.text("宣伝後の人気", s.P("PUBLICITY_CHECK_AFTER_POPULAR_TEXT"), 16, "input")
            s.text("100 / 100", s.P("PUBLICITY_CHECK_AFTER_POPULAR_NUM"), 20, "input", centred=True)
            s.text("宣伝後の資金", s.P("PUBLICITY_CHECK_AFTER_MONEY_TEXT"), 16, "input")
            s.text(MONEY_AFTER, s.P("PUBLICITY_CHECK_AFTER_MONEY_NUM"), 20, "input", centred=True)
            s.choice_pair("PUBLICITY_CHECK", "input", 168)
        hud(s)

    # information: every page
    for page in range(6):
        s = new(f"menu_information_{page}")
        s.dim()
        s.image("menu05.png", s.P("INFORMATION_MENU_WINDOW"), 224, window="info")
        cx, cy = s.P("INFORMATION_CURSOR_START")
        s.cursor((cx + (page % 3) * s.C("INFORMATION_CURSOR_WIDTH"),
                  cy + (page // 3) * s.C("INFORMATION_CURSOR_HEIGHT")))
        tx, ty = s.P("INFORMATION_TEXT_START")
        for p, label in enumerate(("店情報", "倉庫一覧", "累計販売", "商品施設", "産業施設", "公共施設")):
            s.text(label, (tx + (p % 3) * s.C("INFORMATION_TEXT_WIDTH"),
                           ty + (p // 3) * s.C("INFORMATION_TEXT_HEIGHT")), 20, "info", centred=True)
        if page == 0:
            s.text("爵位", s.P("INFORMATION_SHOP_PEERAGE_TEXT"), 16, "info")
            s.text(TITLE_NAME, s.P("INFORMATION_SHOP_PEERAGE_NUM"), 20, "info", centred=True)
            for key, label, level in (("GOODS", "商品", 0), ("INDUSTRY", "産業", 4), ("PUBLIC", "公共", 9)):
                s.text(label, s.P(f"INFORMATION_SHOP_{key}_TEXT"), 16, "info")
                draw_marks(s, s.P(f"INFORMATION_SHOP_{key}_START"), s.C("INFORMATION_GRADE_WIDTH"), level)
                x, y = s.P(f"INFORMATION_SHOP_{key}_START")
                s.inside((x, y, x + 4 * s.C("INFORMATION_GRADE_WIDTH") + 27, y + 27), "marks", "info")
            for key, label in (("THIS_MONTH", "今月の売上"), ("LAST_MONTH", "先月の売上"),
                               ("THIS_YEAR", "今年の売上"), ("LAST_YEAR", "去年の売上")):
                s.text(label, s.P(f"INFORMATION_SHOP_{key}_TEXT"), 16, "info")
                s.text(INT32, s.P(f"INFORMATION_SHOP_{key}_NUM"), 20, "info", centred=True)
        elif page in (1, 2):
            key = "WAREHOUSE" if page == 1 else "SELL"
            px, py = s.P(f"INFORMATION_{key}_TEXT")
            qx, qy = s.P(f"INFORMATION_{key}_NUM")
            w, h = s.C("INFORMATION_GOODS_WIDTH"), s.C("INFORMATION_GOODS_HEIGHT")
            for m in range(18):
                c, l = m % 4, m // 4
                s.text(GOODS_NAME, (px + c * w, py + l * h), 16, "info")
                s.text("99999" if page == 1 else "9999999", (qx + c * w, qy + l * h), 16, "info",
                       centred=True)
        else:
            fx, fy = s.P("INFORMATION_FACILITY_START")
            w, h = s.C("INFORMATION_FACILITY_WIDTH"), s.C("INFORMATION_FACILITY_HEIGHT")
            for k in range(10):
                s.text(FACILITY_NAME, (fx + (k % 4) * w, fy + (k // 4) * h), 20, "info", centred=True)
        hud(s)

    # decoration: choose row, then confirmation
    for step in (1, 2):
        s = new(f"menu_decoration_{step}")
        if step < 2:
            s.dim()
        s.image("menu03.png", s.P("DECORATION_MENU_WINDOW"), 224, window="deco")
        cx, cy = s.P("DECORATION_CURSOR_START")
        s.cursor((cx + s.C("DECORATION_CURSOR_WIDTH") * 2, cy))
        tx, ty = s.P("DECORATION_TEXT_START")
        for i, label in enumerate(("床", "壁", "店員")):
            s.text(label, (tx + i * s.C("DECORATION_TEXT_WIDTH"), ty), 20, "deco", centred=True)
        sx, sy = s.P("DECORATION_SELECT_CURSOR_START")
        s.cursor((sx + 0 * s.C("DECORATION_CURSOR_WIDTH"), sy + 3 * s.C("DECORATION_CURSOR_HEIGHT")))
        rx, ry = s.P("DECORATION_SELECT_START")
        for r in range(10):
            s.text(DECO_NAME, (rx + (r % 3) * s.C("DECORATION_TEXT_WIDTH"),
                               ry + (r // 3) * s.C("DECORATION_TEXT_HEIGHT")), 20, "deco", centred=True,
                   colour=BLUE if r == 4 else BLACK)
        if step == 2:
            s.texts.clear()
            s.dim()
            s.image("menu02.png", s.P("DECORATION_CHECK_WINDOW"), window="input")
            s.text("店員を", s.P("DECORATION_CHECK_TEXT_TOP"), 20, "input")
            s.text(DECO_NAME, s.P("DECORATION_CHECK_TEXT"), 20, "input", centred=True)
            s.text("に変更する", s.P("DECORATION_CHECK_TEXT_BOTTOM"), 20, "input")
            s.choice_pair("DECORATION_CHECK", "input", 168)
        hud(s)

    # extension: shop and warehouse, then confirmation
    for name, kind, step in (("shop", 0, 0), ("warehouse", 1, 0), ("check", 1, 1)):
        s = new(f"menu_extension_{name}")
        if step == 0:
            s.dim(169)
        s.image("menu03.png", s.P("EXTENTION_MENU_WINDOW"), 224, window="ext")
        cx, cy = s.P("EXTENTION_CURSOR_START")
        s.cursor((cx + s.C("EXTENTION_CURSOR_WIDTH") * kind, cy))
        tx, ty = s.P("EXTENTION_TEXT_START")
        s.text("店舗増築", (tx, ty), 20, "ext", centred=True)
        s.text("倉庫拡張", (tx + s.C("EXTENTION_TEXT_WIDTH"), ty), 20, "ext", centred=True)
        k = "SHOP" if kind == 0 else "WAREHOUSE"
        s.text("目的", s.P(f"EXTENTION_{k}_PURPOSE_TEXT"), 16, "ext")
        s.text(EXT_LINE, s.P(f"EXTENTION_{k}_PURPOSE"), 20, "ext", centred=True)
        s.text("費用", s.P(f"EXTENTION_{k}_COST_TEXT"), 16, "ext")
        s.text("999999999", s.P(f"EXTENTION_{k}_COST_NUM"), 20, "ext", centred=True)
        s.text("条件", s.P(f"EXTENTION_{k}_CONDITION_TEXT"), 16, "ext")
        if kind == 0:
            for suffix in ("_TOP", "", "_BOTTOM"):
                s.text(EXT_LINE, s.P(f"EXTENTION_SHOP_CONDITION{suffix}"), 20, "ext", centred=True)
        else:
            s.text(EXT_LINE, s.P("EXTENTION_WAREHOUSE_CONDITION"), 20, "ext", centred=True)
        if step == 1:
            s.texts.clear()
            s.dim()
            s.image("menu02.png", s.P("EXTENTION_CHECK_WINDOW"), window="input")
            s.text("倉庫拡張を行いますか？", s.P("EXTENTION_CHECK_TEXT"), 20, "input", centred=True)
            s.text("拡張後の資金", s.P("EXTENTION_CHECK_AFTER_MONEY_TEXT"), 16, "input")
            s.text(MONEY_AFTER, s.P("EXTENTION_CHECK_AFTER_MONEY_NUM"), 20, "input", centred=True,
                   colour=RED)
            s.choice_pair("EXTENTION_CHECK", "input", 168)
        hud(s)

    # config: choose, colour adjust, volume adjust with the pair, quit confirmation
    for name, item, step in (("choose", 3, 0), ("colour", 3, 1), ("bgm", 4, 2), ("sound", 5, 1),
                             ("quit", 2, 2)):
        s = new(f"menu_config_{name}")
        if step == 0:
            s.dim(169)
        s.image("menu04.png", s.P("CONFIG_MENU_WINDOW"), 224, window="cfg")
        cx, cy = s.P("CONFIG_CURSOR_START")
        s.cursor((cx + (item % 3) * s.C("CONFIG_CURSOR_WIDTH"), cy + (item // 3) * s.C("CONFIG_CURSOR_HEIGHT")))
        tx, ty = s.P("CONFIG_TEXT_START")
        for i, label in enumerate(("セーブ", "ロード", "終了", "文字", "BGM", "効果音")):
            s.text(label, (tx + (i % 3) * s.C("CONFIG_TEXT_WIDTH"), ty + (i // 3) * s.C("CONFIG_TEXT_HEIGHT")),
                   20, "cfg", centred=True)
        s.text("文字メッセージの色を変更する", s.P("CONFIG_EXPLAIN_TEXT"), 20, "cfg", centred=True)
        if step >= 1:
            s.texts.clear()
            s.dim()
            s.image("menu06.png", s.P("CONFIG_CHECK_WINDOW"), window="chk")
            if item == 3:
                s.text("文字メッセージの色を", s.P("CONFIG_SELECT_COLOR_TEXT_TOP"), 16, "chk")
                s.text("←", s.P("CONFIG_SELECT_COLOR_BACK_TEXT"), 20, "chk")
                s.text("黄", s.P("CONFIG_SELECT_COLOR_TEXT"), 20, "chk", centred=True)
                x, y = s.P("CONFIG_SELECT_COLOR_CURSOR")
                s.box(x, y, 40, 30, "chk")
                s.text("→", s.P("CONFIG_SELECT_COLOR_NEXT_TEXT"), 20, "chk")
                s.text("に変更する", s.P("CONFIG_SELECT_COLOR_TEXT_BOTTOM"), 16, "chk")
            elif item in (4, 5):
                k = "BGM" if item == 4 else "SOUND"
                s.text("BGMの音量を" if item == 4 else "効果音の音量を",
                       s.P(f"CONFIG_SELECT_{k}_TEXT_TOP"), 16, "chk")
                s.text("←", s.P(f"CONFIG_SELECT_{k}_BACK_TEXT"), 20, "chk")
                draw_marks(s, s.P(f"CONFIG_SELECT_{k}_GRADE"), s.C("CONFIG_GRADE_WIDTH"),
                           5 if item == 4 else 10, volume=True)
                x, y = s.P(f"CONFIG_SELECT_{k}_CURSOR")
                s.box(x, y, 140, 30, "chk")
                gx, gy = s.P(f"CONFIG_SELECT_{k}_GRADE")
                w = s.C("CONFIG_GRADE_WIDTH")
                if not (x < gx and gx + 4 * w + 27 < x + 139 and y < gy and gy + 27 <= y + 29):
                    s.faults.append(f"{s.name}: marks cross their box")
                s.text("→", s.P(f"CONFIG_SELECT_{k}_NEXT_TEXT"), 20, "chk")
                s.text("に変更する", s.P(f"CONFIG_SELECT_{k}_TEXT_BOTTOM"), 16, "chk")
            if step == 2:
                if item < 3:
                    s.text("ゲームを終了します", s.P("CONFIG_CHECK_TEXT"), 20, "chk", centred=True)
                s.choice_pair("CONFIG_CHECK", "chk", 168)
        hud(s)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default="/tmp/ui_preview")
    args = ap.parse_args()
    info = os.path.join(ROOT, "Data", "Info")
    pts = read_table(os.path.join(info, "point.csv"), 3)
    consts = read_table(os.path.join(info, "const.csv"), 2)
    os.makedirs(args.out, exist_ok=True)
    town = town_backdrop()
    faults = []
    for s in screens(pts, consts, town):
        s.check_overlaps()
        faults += s.faults
        s.im.save(os.path.join(args.out, s.name + ".png"))
    for f in faults:
        print(f)
    print(f"{len(faults)} layout faults; pictures in {args.out}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
