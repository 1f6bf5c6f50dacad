"""Screen layout of Veltrask's interface: window rectangles, points and spacings.

Every position is written relative to the window it belongs to; build() turns the
table into the two name->value maps that become Data/Info/point.csv and const.csv.
Points that depend on the width of drawn text (the digit boxes under the quantity and
amount entries, the gauge captions) are computed from the real glyph advances.

Text placement rules used by the game: "at P" puts the text's top-left corner at P,
"centred on P" puts its left edge at P.x - width // 2 and its top at P.y. The game's
text drawing places the em box of a font of size s from P.y to P.y + s with the
baseline at 0.88 s, so a full-width character covers an s x s square below P.
"""

import functools

from PIL import ImageFont

FONT_PATH = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
FONT_INDEX = 0

# Height of the em box below a text's top and the baseline, for the three font sizes.
LINE = {16: 16, 20: 20, 24: 24}
BASELINE = {s: (s * 88 + 50) // 100 for s in (16, 20, 24)}


@functools.lru_cache(maxsize=None)
def font(size):
    return ImageFont.truetype(FONT_PATH, size, index=FONT_INDEX)


@functools.lru_cache(maxsize=None)
def advance(ch, size):
    """Advance of one character: the game's text engine rounds each glyph's advance
    to whole pixels (digit 11, space 4, full-width 20 at 20 px)."""
    return int(round(font(size).getlength(ch)))


def text_width(text, size):
    """Width of a text in whole pixels, as the game measures it."""
    return sum(advance(ch, size) for ch in text)


# --- shared widget sizes --------------------------------------------------------------
CURSOR_W, CURSOR_H = 140, 32          # cursor00.png, every selection highlight
CURSOR_INSET_X, CURSOR_INSET_Y = 4, 3  # transparent margin around the highlight
DIGIT_BOX_W, DIGIT_BOX_H = 20, 30      # red box under the selected digit
GAUGE_W, GAUGE_H = 200, 16             # bar area of the investment/popularity gauges
GAUGE_FRAME = 4                        # gage00.png border around the bar area
GRADE_CELL = 27                        # grade.png cell
TITLE_CURSOR_W, TITLE_CURSOR_H = 184, 34
EVENT_WINDOW_POS = (100, 60)           # fixed by the game code
NOTICE_LINE_STEP = 27                  # between the six text lines of a notice
EVENT_WINDOW_SIZE = (440, 276)        # ends above the message log (MESSAGE_START)

# --- windows: name -> (image file, x, y, w, h) ----------------------------------------
# Several windows share one image (menu02, menu03, menu04); they are listed once per
# use so each screen can place its own copy.
WINDOWS = {
    "TITLE_WINDOW": ("title_window.png", 220, 330, 200, 96),
    "DATE_WINDOW": ("date_window.png", 4, 4, 190, 54),
    "EFFECT_WINDOW": ("effect_window.png", 512, 4, 124, 34),
    "CAUTION_WINDOW": ("caution_window.png", 110, 212, 420, 56),
    "EVENT_WINDOW": ("event_window.png",) + EVENT_WINDOW_POS + EVENT_WINDOW_SIZE,
    "MAIN_MENU_WINDOW": ("menu00.png", 24, 100, CURSOR_W, 7 * CURSOR_H + CURSOR_INSET_Y),
    "GOODS_MENU_WINDOW": ("menu01.png", 60, 80, 520, 320),
    "GOODS_INPUT_WINDOW": ("menu02.png", 56, 150, 528, 250),
    "INVESTMENT_MENU_WINDOW": ("menu03.png", 40, 86, 560, 280),
    "INVESTMENT_INPUT_WINDOW": ("menu02.png", 56, 150, 528, 250),
    "PUBLICITY_MENU_WINDOW": ("menu04.png", 40, 86, 560, 250),
    "PUBLICITY_CHECK_WINDOW": ("menu02.png", 56, 150, 528, 250),
    "INFORMATION_MENU_WINDOW": ("menu05.png", 20, 80, 600, 380),
    "DECORATION_MENU_WINDOW": ("menu03.png", 40, 86, 560, 280),
    "DECORATION_CHECK_WINDOW": ("menu02.png", 56, 150, 528, 250),
    "EXTENTION_MENU_WINDOW": ("menu03.png", 40, 86, 560, 280),
    "EXTENTION_CHECK_WINDOW": ("menu02.png", 56, 150, 528, 250),
    "CONFIG_MENU_WINDOW": ("menu04.png", 40, 86, 560, 250),
    "CONFIG_CHECK_WINDOW": ("menu06.png", 130, 190, 380, 200),
}

# Window-relative placement shared by the menus.
TAB_Y = 14            # top of the first row of tab / grid cursors
GRID_PITCH_X = 160    # column pitch of every 3-column cursor grid
GRID_PITCH_Y = 36     # line pitch of the 2-line grids (publicity, information, config)
DECO_PITCH_Y = 40     # line pitch of the decoration rows
TEXT_IN_CURSOR_Y = 6  # font-20 text top below the cursor top (centres it on the bar)
DIVIDER_Y = {"menu03.png": 54, "menu04.png": 92, "menu05.png": 92}
# A font-16 label next to a font-20 value sits 4 px lower so both share a baseline.
LABEL_DY = BASELINE[20] - BASELINE[16]
DIGIT_BOX_DY = -5     # the 30-px digit box reaches 5 px above and below a 20-px text
CHOICE_Y = {"menu02.png": 198, "menu06.png": 150}  # top of the choice-pair cursors


def grid_left(window_w, columns, pitch=GRID_PITCH_X, cell=CURSOR_W):
    """Left x of the first cursor of a centred row of `columns` cursors."""
    span = (columns - 1) * pitch + cell
    return (window_w - span) // 2


def build():
    """Return (points, constants) as plain dicts."""
    pts, consts = {}, {}

    def win(name):
        _, x, y, w, h = WINDOWS[name]
        return x, y, w, h

    def P(name, window, rx, ry):
        x, y, _, _ = win(window)
        assert name not in pts, name
        pts[name] = (x + rx, y + ry)

    def C(name, value):
        assert name not in consts, name
        consts[name] = value

    for name in WINDOWS:
        if name != "EVENT_WINDOW":
            pts[name] = win(name)[:2]

    # --- title ------------------------------------------------------------------------
    _, _, tw, _ = win("TITLE_WINDOW")
    choice_w = text_width("最初からはじめる", 20)
    tx = (tw - choice_w) // 2
    P("NEWGAME_START", "TITLE_WINDOW", tx, 12 + 7)
    P("LOADGAME_START", "TITLE_WINDOW", tx, 50 + 7)
    C("TITLE_CURSOR_HEIGHT", 50 - 12)
    P("TITLE_CURSOR_START", "TITLE_WINDOW", (tw - TITLE_CURSOR_W) // 2, 12)

    # --- HUD --------------------------------------------------------------------------
    P("DATE_START", "DATE_WINDOW", 10, 9)
    P("MONEY_START", "DATE_WINDOW", 10, 29)
    _, _, ew, eh = win("EFFECT_WINDOW")
    P("EFFECT_START", "EFFECT_WINDOW", ew // 2, (eh - LINE[16]) // 2)
    # Low on the screen, yet with the bottom line clear of the tree at the foot of the opening view.
    pts["MESSAGE_START"] = (12, 348)

    # --- caution ----------------------------------------------------------------------
    _, _, cw, ch = win("CAUTION_WINDOW")
    P("CAUTION_TEXT", "CAUTION_WINDOW", cw // 2, (ch - LINE[20]) // 2)

    # --- notice window (drawn at a fixed place) ---------------------------------------
    ex, ey = EVENT_WINDOW_POS
    ew, eh = EVENT_WINDOW_SIZE
    pts["EVENT_TITLE_START"] = (ex + ew // 2, ey + 20)
    pts["EVENT_TEXT_START"] = (ex + 28, ey + 74)
    C("EVENT_TEXT_HEIGHT", NOTICE_LINE_STEP)
    time_w = text_width("あと残り99秒で閉じる", 16)
    pts["EVENT_TIME_TEXT"] = (ex + ew - 26 - time_w, ey + eh - 40)
    # The log lines stay readable under an open notice (notices point the player at them).
    assert ey + eh <= pts["MESSAGE_START"][1] - 8, "the notice window covers the message log"

    # --- main menu --------------------------------------------------------------------
    C("MENU_HEIGHT", CURSOR_H)
    labels = ["GOODS_TEXT", "INVESTMENT_TEXT", "PUBLICITY_TEXT", "INFORMATION_TEXT",
              "DECORATION_TEXT", "EXTENSION_TEXT", "CONFIG_TEXT"]
    lw = text_width("商品", 20)
    for i, name in enumerate(labels):
        P(name, "MAIN_MENU_WINDOW", (CURSOR_W - lw) // 2, i * CURSOR_H + TEXT_IN_CURSOR_Y)

    # --- goods window (menu01) --------------------------------------------------------
    G = "GOODS_MENU_WINDOW"
    _, _, gw, _ = win(G)
    P("GOODS_NAME_CURSOR", G, gw // 2 - 40, 12)     # 80 x 30 box framing the crate emblem
    P("GOODS_NAME_TEXT", G, gw // 2, 50)
    P("GOODS_BACK_TEXT", G, 20, 50 + LABEL_DY)
    P("GOODS_NEXT_TEXT", G, gw - 20 - text_width("次の商品へ →", 16), 50 + LABEL_DY)
    left_rows = ["BUY", "SELL", "DAY", "ORDER", "HOLD", "WAREHOUSE"]
    right_rows = ["LAST_WEEK", "BEFORE_LAST_WEEK", "THIS_MONTH_AVERAGE",
                  "LAST_MONTH_AVERAGE", "THIS_YEAR_AVERAGE", "LAST_YEAR_AVERAGE"]
    for i, key in enumerate(left_rows):
        y = GOODS_ROW0 + i * GOODS_ROW_PITCH + GOODS_PLATE_PAD
        P(f"GOODS_{key}_TEXT", G, GOODS_COL1_LABEL, y + LABEL_DY)
        P(f"GOODS_{key}_NUM", G, GOODS_COL1_VALUE, y)
    for i, key in enumerate(right_rows):
        y = GOODS_ROW0 + i * GOODS_ROW_PITCH + GOODS_PLATE_PAD
        P(f"GOODS_{key}_TEXT", G, GOODS_COL2_LABEL, y + LABEL_DY)
        P(f"GOODS_{key}_NUM", G, GOODS_COL2_VALUE, y)

    # --- number-entry / confirmation windows (menu02) ---------------------------------
    mw = WINDOWS["GOODS_INPUT_WINDOW"][3]
    mid = mw // 2
    choice_left = grid_left(mw, 2)
    choice_y = CHOICE_Y["menu02.png"]

    def choice_pair(prefix, window):
        P(prefix + "_CONFIRM_CURSOR", window, choice_left, choice_y)
        P(prefix + "_CANSEL_CURSOR", window, choice_left + GRID_PITCH_X, choice_y)
        off = (CURSOR_W - text_width("確定する", 20)) // 2
        P(prefix + "_CONFIRM", window, choice_left + off, choice_y + TEXT_IN_CURSOR_Y)
        P(prefix + "_CANSEL", window, choice_left + GRID_PITCH_X + off,
          choice_y + TEXT_IN_CURSOR_Y)

    def two_rows(prefix, window, first, second):
        P(f"{prefix}_{first}_TEXT", window, ENTRY_LABEL_X, ENTRY_ROW1 + LABEL_DY)
        P(f"{prefix}_{first}_NUM", window, ENTRY_VALUE_X, ENTRY_ROW1)
        P(f"{prefix}_{second}_TEXT", window, ENTRY_LABEL_X, ENTRY_ROW2 + LABEL_DY)
        P(f"{prefix}_{second}_NUM", window, ENTRY_VALUE_X, ENTRY_ROW2)

    # goods quantity: "<name>を" / digits / "個仕入れる"
    W = "GOODS_INPUT_WINDOW"
    P("GOODS_INPUT_TEXT_TOP", W, ENTRY_TOP_X, ENTRY_TOP_Y)
    P("GOODS_INPUT_NUMBER_START", W, mid, ENTRY_DIGITS_Y)
    P("GOODS_INPUT_TEXT_BOTTOM", W, mid + ENTRY_BOTTOM_DX, ENTRY_BOTTOM_Y)
    two_rows("GOODS_INPUT", W, "BUY_TOTAL", "AFTER_MONEY")
    choice_pair("GOODS_INPUT", W)
    gx, gy = pts["GOODS_INPUT_NUMBER_START"]
    for pos, x in enumerate(digit_box_xs("%d  %d  %d  %d", 4, gx, centred=True)):
        pts[f"GOODS_INPUT_NUMBER_CURSOR_{pos}"] = (x, gy + DIGIT_BOX_DY)

    # investment amount: "<track>に" / digits / "投資する"
    W = "INVESTMENT_INPUT_WINDOW"
    P("INVESTMENT_INPUT_TEXT_TOP", W, ENTRY_TOP_X, ENTRY_TOP_Y)
    amount_w = text_width("%d %d %d %d %d %d %d %d" % ((0,) * 8), 20)
    P("INVESTMENT_INPUT_NUMBER_START", W, mid - amount_w // 2, ENTRY_DIGITS_Y)
    P("INVESTMENT_INPUT_TEXT_BOTTOM", W, mid + ENTRY_BOTTOM_DX, ENTRY_BOTTOM_Y)
    two_rows("INVESTMENT_INPUT", W, "PLAN_TOTAL", "AFTER_MONEY")
    choice_pair("INVESTMENT_INPUT", W)
    ix, iy = pts["INVESTMENT_INPUT_NUMBER_START"]
    for pos, x in enumerate(digit_box_xs("%d %d %d %d %d %d %d %d", 8, ix, centred=False)):
        pts[f"INVESTMENT_INPUT_NUMBER_CURSOR_{pos}"] = (x, iy + DIGIT_BOX_DY)

    # publicity confirmation
    W = "PUBLICITY_CHECK_WINDOW"
    P("PUBLICITY_CHECK_EXPLAIN", W, mid, 40)
    two_rows("PUBLICITY_CHECK", W, "AFTER_POPULAR", "AFTER_MONEY")
    choice_pair("PUBLICITY_CHECK", W)

    # decoration confirmation: "床を" / name / "に変更する"
    W = "DECORATION_CHECK_WINDOW"
    P("DECORATION_CHECK_TEXT_TOP", W, ENTRY_TOP_X + 60, 40)
    P("DECORATION_CHECK_TEXT", W, mid, 86)
    P("DECORATION_CHECK_TEXT_BOTTOM", W, mid + 40, 132)
    choice_pair("DECORATION_CHECK", W)

    # extension confirmation
    W = "EXTENTION_CHECK_WINDOW"
    P("EXTENTION_CHECK_TEXT", W, mid, 48)
    P("EXTENTION_CHECK_AFTER_MONEY_TEXT", W, ENTRY_LABEL_X, ENTRY_ROW1 + LABEL_DY)
    P("EXTENTION_CHECK_AFTER_MONEY_NUM", W, ENTRY_VALUE_X, ENTRY_ROW1)
    choice_pair("EXTENTION_CHECK", W)

    # --- investment (menu03) ----------------------------------------------------------
    I = "INVESTMENT_MENU_WINDOW"
    iw = WINDOWS[I][3]
    left3 = grid_left(iw, 3)
    C("INVESTMENT_CURSOR_WIDTH", GRID_PITCH_X)
    C("INVESTMENT_TEXT_WIDTH", GRID_PITCH_X)
    P("INVESTMENT_CURSOR_START", I, left3, TAB_Y)
    P("INVESTMENT_TEXT_START", I, left3 + (CURSOR_W - text_width("商品投資", 20)) // 2,
      TAB_Y + TEXT_IN_CURSOR_Y)
    P("INVESTMENT_OVER_TEXT", I, iw // 4, 66)
    P("INVESTMENT_OVER_NUM", I, iw // 4, 90)
    P("INVESTMENT_PLAN_TEXT", I, iw * 3 // 4, 66)
    P("INVESTMENT_PLAN_NUM", I, iw * 3 // 4, 90)
    gauge_x = (iw - GAUGE_W) // 2
    gauge_y = 140
    P("INVESTMENT_GAGE_START", I, gauge_x, gauge_y)
    P("INVESTMENT_GAGE", I, gauge_x - GAUGE_FRAME, gauge_y - GAUGE_FRAME)
    C("INVESTMENT_GAGE_HEIGHT", GAUGE_H)
    cap_y = gauge_y - GAUGE_FRAME + (GAUGE_H + 2 * GAUGE_FRAME - LINE[16]) // 2
    P("INVESTMENT_GAGE_0%", I, gauge_x - GAUGE_FRAME - 8 - (text_width("0%", 16) + 1) // 2, cap_y)
    P("INVESTMENT_GAGE_100%", I,
      gauge_x + GAUGE_W + GAUGE_FRAME + 8 + (text_width("100%", 16) + 1) // 2, cap_y)
    P("INVESTMENT_BUILDING_NAME_TEXT", I, 32, 190 + LABEL_DY)
    P("INVESTMENT_BUILDING_NAME", I, iw // 2 + 50, 190)
    P("INVESTMENT_BUILDING_EFFECT_TEXT", I, 32, 230 + LABEL_DY)
    P("INVESTMENT_BUILDING_EFFECT", I, iw // 2 + 50, 230)

    # --- decoration (menu03) ----------------------------------------------------------
    D = "DECORATION_MENU_WINDOW"
    C("DECORATION_CURSOR_WIDTH", GRID_PITCH_X)
    C("DECORATION_CURSOR_HEIGHT", DECO_PITCH_Y)
    C("DECORATION_TEXT_WIDTH", GRID_PITCH_X)
    C("DECORATION_TEXT_HEIGHT", DECO_PITCH_Y)
    P("DECORATION_CURSOR_START", D, left3, TAB_Y)
    P("DECORATION_TEXT_START", D, left3 + CURSOR_W // 2, TAB_Y + TEXT_IN_CURSOR_Y)
    deco_y = DIVIDER_Y["menu03.png"] + 14
    P("DECORATION_SELECT_CURSOR_START", D, left3, deco_y)
    P("DECORATION_SELECT_START", D, left3 + CURSOR_W // 2, deco_y + TEXT_IN_CURSOR_Y)

    # --- extension (menu03) -----------------------------------------------------------
    E = "EXTENTION_MENU_WINDOW"
    left2 = grid_left(iw, 2)
    C("EXTENTION_CURSOR_WIDTH", GRID_PITCH_X)
    C("EXTENTION_TEXT_WIDTH", GRID_PITCH_X)
    P("EXTENTION_CURSOR_START", E, left2, TAB_Y)
    P("EXTENTION_TEXT_START", E, left2 + CURSOR_W // 2, TAB_Y + TEXT_IN_CURSOR_Y)
    ext_cx = iw // 2 + 30
    rows = {"PURPOSE": 68, "COST": 110, "CONDITION": 152}
    for kind in ("SHOP", "WAREHOUSE"):
        P(f"EXTENTION_{kind}_PURPOSE_TEXT", E, 32, rows["PURPOSE"] + LABEL_DY)
        P(f"EXTENTION_{kind}_PURPOSE", E, ext_cx, rows["PURPOSE"])
        P(f"EXTENTION_{kind}_COST_TEXT", E, 32, rows["COST"] + LABEL_DY)
        P(f"EXTENTION_{kind}_COST_NUM", E, ext_cx, rows["COST"])
        P(f"EXTENTION_{kind}_CONDITION_TEXT", E, 32, rows["CONDITION"] + LABEL_DY)
    P("EXTENTION_WAREHOUSE_CONDITION", E, ext_cx, rows["CONDITION"])
    P("EXTENTION_SHOP_CONDITION_TOP", E, ext_cx, rows["CONDITION"])
    P("EXTENTION_SHOP_CONDITION", E, ext_cx, rows["CONDITION"] + 34)
    P("EXTENTION_SHOP_CONDITION_BOTTOM", E, ext_cx, rows["CONDITION"] + 68)

    # --- publicity (menu04) -----------------------------------------------------------
    U = "PUBLICITY_MENU_WINDOW"
    uw = WINDOWS[U][3]
    left3u = grid_left(uw, 3)
    C("PUBLICITY_CURSOR_WIDTH", GRID_PITCH_X)
    C("PUBLICITY_CURSOR_HEIGHT", GRID_PITCH_Y)
    C("PUBLICITY_TEXT_WIDTH", GRID_PITCH_X)
    C("PUBLICITY_TEXT_HEIGHT", GRID_PITCH_Y)
    P("PUBLICITY_CURSOR_START", U, left3u, TAB_Y)
    P("PUBLICITY_TEXT_START", U, left3u + CURSOR_W // 2, TAB_Y + TEXT_IN_CURSOR_Y)
    row_a, row_b = 104, 148
    P("PUBLICITY_POPULAR_TEXT", U, 32, row_a + LABEL_DY)
    P("PUBLICITY_POPULAR_NUM", U, 150, row_a)
    pg_x = 240
    pg_y = row_a + (LINE[20] - GAUGE_H) // 2
    P("PUBLICITY_GAGE_START", U, pg_x, pg_y)
    P("PUBLICITY_GAGE", U, pg_x - GAUGE_FRAME, pg_y - GAUGE_FRAME)
    C("PUBLICITY_GAGE_HEIGHT", GAUGE_H)
    pcap_y = pg_y - GAUGE_FRAME + (GAUGE_H + 2 * GAUGE_FRAME - LINE[16]) // 2
    P("PUBLICITY_GAGE_0%", U, pg_x - GAUGE_FRAME - 8 - text_width("0", 16), pcap_y)
    P("PUBLICITY_GAGE_100%", U, pg_x + GAUGE_W + GAUGE_FRAME + 8, pcap_y)
    P("PUBLICITY_PRICE_TEXT", U, 32, row_b + LABEL_DY)
    P("PUBLICITY_PRICE_NUM", U, 150, row_b)
    P("PUBLICITY_EFFECT_TEXT", U, 236, row_b + LABEL_DY)
    P("PUBLICITY_EFFECT", U, 236 + 32 + 16 + 120, row_b)
    P("PUBLICITY_EXPLAIN", U, uw // 2, 194)

    # --- config (menu04 + menu06) -----------------------------------------------------
    K = "CONFIG_MENU_WINDOW"
    C("CONFIG_CURSOR_WIDTH", GRID_PITCH_X)
    C("CONFIG_CURSOR_HEIGHT", GRID_PITCH_Y)
    C("CONFIG_TEXT_WIDTH", GRID_PITCH_X)
    C("CONFIG_TEXT_HEIGHT", GRID_PITCH_Y)
    P("CONFIG_CURSOR_START", K, left3u, TAB_Y)
    P("CONFIG_TEXT_START", K, left3u + CURSOR_W // 2, TAB_Y + TEXT_IN_CURSOR_Y)
    P("CONFIG_EXPLAIN_TEXT", K, uw // 2, 150)

    Q = "CONFIG_CHECK_WINDOW"
    qw = WINDOWS[Q][3]
    qmid = qw // 2
    sel_y = 56                     # top of the 20-px texts of the middle line
    arrow_w = text_width("←", 20)
    P("CONFIG_CHECK_TEXT", Q, qmid, sel_y)
    # text colour: "← [name] →" with a 40 x 30 box round the colour name
    P("CONFIG_SELECT_COLOR_TEXT_TOP", Q, 36, 18)
    P("CONFIG_SELECT_COLOR_TEXT", Q, qmid, sel_y)
    P("CONFIG_SELECT_COLOR_CURSOR", Q, qmid - 20, sel_y + DIGIT_BOX_DY)
    P("CONFIG_SELECT_COLOR_BACK_TEXT", Q, qmid - 20 - 14 - arrow_w, sel_y)
    P("CONFIG_SELECT_COLOR_NEXT_TEXT", Q, qmid + 20 + 14, sel_y)
    P("CONFIG_SELECT_COLOR_TEXT_BOTTOM", Q, qw - 36 - text_width("に変更する", 16), 96)
    # volumes: "← [five marks] →" with a 140 x 30 box round the marks
    C("CONFIG_GRADE_WIDTH", GRADE_CELL)
    marks_w = 4 * GRADE_CELL + GRADE_CELL
    box_x = qmid - 70
    for kind in ("BGM", "SOUND"):
        P(f"CONFIG_SELECT_{kind}_TEXT_TOP", Q, 36, 18)
        P(f"CONFIG_SELECT_{kind}_CURSOR", Q, box_x, sel_y + DIGIT_BOX_DY)
        P(f"CONFIG_SELECT_{kind}_GRADE", Q, box_x + (140 - marks_w) // 2, sel_y + DIGIT_BOX_DY + 2)
        P(f"CONFIG_SELECT_{kind}_BACK_TEXT", Q, box_x - 14 - arrow_w, sel_y)
        P(f"CONFIG_SELECT_{kind}_NEXT_TEXT", Q, box_x + 140 + 14, sel_y)
        P(f"CONFIG_SELECT_{kind}_TEXT_BOTTOM", Q, qw - 36 - text_width("に変更する", 16), 96)
    cl = grid_left(qw, 2)
    cy = CHOICE_Y["menu06.png"]
    off = (CURSOR_W - text_width("確定する", 20)) // 2
    P("CONFIG_CHECK_CONFIRM_CURSOR", Q, cl, cy)
    P("CONFIG_CHECK_CANSEL_CURSOR", Q, cl + GRID_PITCH_X, cy)
    P("CONFIG_CHECK_CONFIRM", Q, cl + off, cy + TEXT_IN_CURSOR_Y)
    P("CONFIG_CHECK_CANSEL", Q, cl + GRID_PITCH_X + off, cy + TEXT_IN_CURSOR_Y)

    # --- information (menu05) ---------------------------------------------------------
    N = "INFORMATION_MENU_WINDOW"
    nw = WINDOWS[N][3]
    left3n = grid_left(nw, 3)
    C("INFORMATION_CURSOR_WIDTH", GRID_PITCH_X)
    C("INFORMATION_CURSOR_HEIGHT", GRID_PITCH_Y)
    C("INFORMATION_TEXT_WIDTH", GRID_PITCH_X)
    C("INFORMATION_TEXT_HEIGHT", GRID_PITCH_Y)
    P("INFORMATION_CURSOR_START", N, left3n, TAB_Y)
    P("INFORMATION_TEXT_START", N, left3n + CURSOR_W // 2, TAB_Y + TEXT_IN_CURSOR_Y)
    top = DIVIDER_Y["menu05.png"] + 16
    # shop page: title and level marks on the left, sales on the right
    P("INFORMATION_SHOP_PEERAGE_TEXT", N, 40, top + LABEL_DY)
    P("INFORMATION_SHOP_PEERAGE_NUM", N, 40 + 32 + 24 + 90, top)
    C("INFORMATION_GRADE_WIDTH", 30)
    for i, key in enumerate(("GOODS", "INDUSTRY", "PUBLIC")):
        y = top + 46 + i * 40
        P(f"INFORMATION_SHOP_{key}_TEXT", N, 40, y + LABEL_DY)
        # marks are 27 px tall with the star's middle 13 px down: level with the label
        P(f"INFORMATION_SHOP_{key}_START", N, 40 + 32 + 24, y + LABEL_DY + LINE[16] // 2 - 13)
    for i, key in enumerate(("THIS_MONTH", "LAST_MONTH", "THIS_YEAR", "LAST_YEAR")):
        y = top + 46 + i * 40
        P(f"INFORMATION_SHOP_{key}_TEXT", N, 320, y + LABEL_DY)
        P(f"INFORMATION_SHOP_{key}_NUM", N, 320 + 80 + 16 + 76, y)
    # goods lists: four columns, name over its figure
    C("INFORMATION_GOODS_WIDTH", 140)
    C("INFORMATION_GOODS_HEIGHT", 50)
    col0 = (nw - 4 * 140) // 2 + 70          # centre of the first column
    for key in ("WAREHOUSE", "SELL"):
        P(f"INFORMATION_{key}_TEXT", N, col0 - 48, top - 4)
        P(f"INFORMATION_{key}_NUM", N, col0, top - 4 + 22)
    C("INFORMATION_FACILITY_WIDTH", 140)
    C("INFORMATION_FACILITY_HEIGHT", 44)
    P("INFORMATION_FACILITY_START", N, col0, top)

    return pts, consts


# goods window rows and columns (window-relative)
GOODS_ROW0, GOODS_ROW_PITCH = 96, 36   # top of the first value plate, plate pitch
GOODS_PLATE_H, GOODS_PLATE_PAD = 30, 5  # plate height; value text top below the plate top
GOODS_COL1_LABEL, GOODS_COL1_VALUE = 24, 168
GOODS_COL2_LABEL, GOODS_COL2_VALUE = 256, 458

# entry/confirmation window (menu02) rows, window-relative
ENTRY_TOP_X, ENTRY_TOP_Y = 72, 18
ENTRY_DIGITS_Y = 46
ENTRY_BOTTOM_DX, ENTRY_BOTTOM_Y = 40, 82
ENTRY_LABEL_X, ENTRY_VALUE_X = 100, 356
ENTRY_ROW1, ENTRY_ROW2 = 112, 150


def digit_box_xs(fmt, count, x, centred):
    """Left x of the 20-px digit box for each digit position, units first.

    The digits are drawn as one text made with `fmt` (most significant first); each
    box is centred on its digit's advance.
    """
    text = fmt % ((0,) * count)
    width = text_width(text, 20)
    left = x - width // 2 if centred else x
    boxes = []
    idx = 0
    for k in range(count):                 # k = position on screen from the left
        idx = text.index("0", idx)
        start = text_width(text[:idx], 20)
        centre = left + start + advance("0", 20) / 2
        boxes.append(int(centre - DIGIT_BOX_W / 2 + 0.5))
        idx += 1
    return list(reversed(boxes))           # units (rightmost) first
