#!/usr/bin/python3
"""Writes the game's text tables under Data/ from the UTF-8 sources in tools/content/.

Every output is CP932 with CR LF after every line; fields are separated by commas and no field
holds a comma or a tab. The sources are validated first (the columns, ranges, row counts, text widths and rules of the
game's table schema, CP932 encodability, glyph coverage, and what the texts must say) and any
problem stops the run. The schema is read from the built data checker (tools/table_schema.py).

    /usr/bin/python3 tools/gen_tables.py            write the tables into Data/
    /usr/bin/python3 tools/gen_tables.py --check    regenerate into a temp dir, compare with Data/
    /usr/bin/python3 tools/gen_tables.py --widths   also print the widest text of every table
    --checker PATH                                   the data checker to read the schema from
"""

import argparse
import os
import re
import sys
import tempfile

import table_schema

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "tools", "content")
FONT_PATH = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"

BLANK = "\u3000"          # a full-width space stands for an empty text field
BLANK_MARK = "-"          # how a writer asks for an empty line in a notice

# Goods levels that are reached through the shop extension, and the titles it needs.
SHOP_EXTENSION_TITLES = (3, 6)
SHOP_EXTENSION_LEVELS = (3, 6)
# Every warehouse step adds at least this share of the capacity before it.
WAREHOUSE_STEP_PERCENT = 15

ENDING_CLOSING_ROW = 19
ENDING_CROSS_FRAMES = 551       # frames from entering at y 500 to leaving at y -51
ENDING_CLOSING_RISE = 280       # frames the closing line rises before it stops
SCRIPT_WRAP_BYTES = 38
SCRIPT_LINES_PER_PAGE = 5
# Columns the generator fills itself: row numbers, spare numbers and the correction map files.
FILLED = ("id", "level", "number", "reservedNumber", "spare", "stage0", "stage1", "stage2")


class ContentError(Exception):
    pass


# --------------------------------------------------------------------------------------------
# Text measuring

class Measure:
    """Measures texts in CP932 bytes and in pixels of the 16/20/24-pixel fonts."""

    def __init__(self):
        self.fonts = {}
        self.notdef = {}
        try:
            from PIL import ImageFont
            self.image_font = ImageFont
        except ImportError:
            self.image_font = None
        if self.image_font is None or not os.path.exists(FONT_PATH):
            raise ContentError("PIL and %s are needed to measure texts" % FONT_PATH)

    def font(self, size):
        if size not in self.fonts:
            self.fonts[size] = self.image_font.truetype(FONT_PATH, size, index=0)
            self.notdef[size] = bytes(self.fonts[size].getmask("\U0010fffd"))
        return self.fonts[size]

    def pixels(self, text, size):
        return int(round(self.font(size).getlength(text)))

    def missing_glyphs(self, text):
        font = self.font(16)
        missing = []
        for ch in set(text):
            if ch.isspace():
                continue
            if bytes(font.getmask(ch)) == self.notdef[16]:
                missing.append(ch)
        return sorted(missing)


def cp932(text, where):
    try:
        data = text.encode("cp932")
    except UnicodeEncodeError as err:
        raise ContentError("%s: %r cannot be written in CP932" % (where, text[err.start:err.end]))
    if data.decode("cp932") != text:
        raise ContentError("%s: %r does not survive CP932" % (where, text))
    return data


class Texts:
    """Checks every text field and remembers the widest one per table."""

    def __init__(self, measure):
        self.measure = measure
        self.widest = {}

    def check(self, table, where, text, limit, allow_blank=False):
        """A text that fits its window: limit is (font pixels, most pixels); at most as many
        full-width characters as fit in that many pixels."""
        size, width = limit
        chars = width // size
        if text == "" or (text == BLANK and not allow_blank):
            raise ContentError("%s: empty text" % where)
        if "," in text or "\t" in text or "\r" in text or "\n" in text:
            raise ContentError("%s: %r holds a comma, tab or line end" % (where, text))
        data = cp932(text, where)
        if len(data) > 2 * chars:
            raise ContentError("%s: %r is %d bytes, limit %d" % (where, text, len(data), 2 * chars))
        px = self.measure.pixels(text, size)
        if px > width:
            raise ContentError("%s: %r is %d px at %d px, limit %d" % (where, text, px, size, width))
        missing = self.measure.missing_glyphs(text)
        if missing:
            raise ContentError("%s: no glyph for %s" % (where, " ".join(missing)))
        best = self.widest.get(table)
        if best is None or px > best[0]:
            self.widest[table] = (px, size, width, text)
        return text


# --------------------------------------------------------------------------------------------
# Source readers

def source_lines(name):
    path = os.path.join(CONTENT, name)
    with open(path, encoding="utf-8") as f:
        raw = f.read()
    if raw.startswith("\ufeff"):
        raise ContentError("%s: remove the byte order mark" % name)
    return raw.split("\n")


def read_tsv(name, columns):
    """Rows of a tab-separated source: '#' lines and blank lines are skipped, the first other
    line names the columns. Returns (line number, dict) pairs."""
    rows = []
    header = None
    for number, line in enumerate(source_lines(name), 1):
        line = line.rstrip("\r")
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if header is None:
            header = fields
            if header != columns:
                raise ContentError("%s:%d: columns must be %s" % (name, number, "\t".join(columns)))
            continue
        if len(fields) != len(columns):
            raise ContentError("%s:%d: %d fields, expected %d" % (name, number, len(fields), len(columns)))
        rows.append(("%s:%d" % (name, number), dict(zip(columns, [f.strip() for f in fields]))))
    if header is None:
        raise ContentError("%s: no column line" % name)
    return rows


def integer(row, key, where, bounds=(None, None)):
    low, high = bounds
    value = row[key]
    if not re.fullmatch(r"-?[0-9]+", value):
        raise ContentError("%s: %s %r is not an integer" % (where, key, value))
    number = int(value)
    if low is not None and number < low:
        raise ContentError("%s: %s %d is below %d" % (where, key, number, low))
    if high is not None and number > high:
        raise ContentError("%s: %s %d is above %d" % (where, key, number, high))
    return number


# --------------------------------------------------------------------------------------------
# Tables

class Builder:
    def __init__(self, texts, schema):
        self.texts = texts
        self.schema = schema
        self.files = {}       # path under the project root -> list of lines (str)
        self.names = {}       # shared names for cross-table checks

    def source(self, name, path):
        """The rows of a source: the table's columns but those the generator fills."""
        return read_tsv(name, [c for c in self.schema.columns(path) if c not in FILLED])

    def number(self, path, row, key, where):
        return integer(row, key, where, self.schema.range(path, key))

    def text(self, kind, path, column, where, text, font=None, allow_blank=False):
        return self.texts.check(kind, where, text, self.schema.text_limit(path, column, font), allow_blank)

    def table(self, path, rows, wheres):
        """Writes a table after checking its rows against the schema."""
        problems = self.schema.check(path, rows, wheres)
        if problems:
            raise ContentError("; ".join(problems[:5]))
        table = self.schema.table(path)
        lines = [",".join(self.schema.columns(path))] if table["header"] else []
        for row in rows:
            lines.append(",".join(str(v) for v in row))
        self.files[path] = lines

    # goods ---------------------------------------------------------------------------------
    def goods(self):
        path = "Data/Goods/goods_info.csv"
        rows = self.source("goods.tsv", path)
        out, names, wheres = [], [], []
        for index, (where, row) in enumerate(rows):
            name = self.text("goods", path, "name", where, row["name"])
            values = [self.number(path, row, k, where) for k in self.schema.columns(path)[2:]]
            names.append(name)
            out.append([index, name] + values)
            wheres.append(where)
        self.names["goods"] = names
        self.table(path, out, wheres)

    # investment ----------------------------------------------------------------------------
    def investment(self):
        self.names["facility"] = {}
        self.investment_rows = {}
        for track in ("goods", "industry", "public"):
            path = "Data/Investment/%s_investment.csv" % track
            rows = self.source("investment_%s.tsv" % track, path)
            out, names, wheres = [], [], []
            for level, (where, row) in enumerate(rows):
                cost = self.number(path, row, "levelCost", where)
                limit = self.number(path, row, "weeklyLimit", where)
                name = self.text("facility name", path, "facilityName", where, row["facilityName"])
                effect = self.text("facility effect", path, "facilityEffect", where, row["facilityEffect"])
                names.append(name)
                out.append([level, cost, limit, name, effect])
                wheres.append(where)
            self.names["facility"][track] = names
            self.investment_rows[track] = out
            self.table(path, out, wheres)
        self.check_investment_effects()

    def check_investment_effects(self):
        """The facility texts must say what the fixed level rules do."""
        goods = self.names["goods"]
        for level, row in enumerate(self.investment_rows["goods"]):
            if level == 0:
                continue
            for index, need in enumerate(self.schema.schedule("Data/Goods/goods_info.csv", 2)):
                if need == level and goods[index] not in row[4]:
                    raise ContentError("investment_goods.tsv: level %d effect must name %s" % (level, goods[index]))
        most = [3, 4, 4, 4, 5, 5, 8, 8, 8, 10]
        for level, row in enumerate(self.investment_rows["industry"]):
            if str(most[level]) not in row[4]:
                raise ContentError("investment_industry.tsv: level %d effect must give %d units" % (level, most[level]))
        public_words = {2: "火事", 4: "1週", 6: "疫病", 7: "道"}
        for level, word in public_words.items():
            if word not in self.investment_rows["public"][level][4]:
                raise ContentError("investment_public.tsv: level %d effect must mention %s" % (level, word))
        for level in (1, 3, 5, 8, 9):
            if "客" not in self.investment_rows["public"][level][4]:
                raise ContentError("investment_public.tsv: level %d effect must mention the customers" % level)

    # peerage -------------------------------------------------------------------------------
    def peerage(self):
        path = "Data/Peerage/peerage_info.csv"
        rows = self.source("peerage.tsv", path)
        out, names, wheres = [], [], []
        for index, (where, row) in enumerate(rows):
            title = self.text("title", path, "title", where, row["title"])
            need = self.number(path, row, "requiredInvestment", where)
            names.append(title)
            out.append([index, title, need])
            wheres.append(where)
        total = sum(r[1] for t in self.investment_rows.values() for r in t[1:])
        if out[-1][2] > total:
            raise ContentError("peerage.tsv: the highest title needs %d, more than all levels cost (%d)" % (out[-1][2], total))
        self.names["title"] = names
        self.table(path, out, wheres)

    # publicity -----------------------------------------------------------------------------
    def publicity(self):
        path = "Data/Publicity/publicity_info.csv"
        rows = self.source("publicity.tsv", path)
        out, wheres = [], []
        for index, (where, row) in enumerate(rows):
            name = self.text("campaign name", path, "name", where, row["name"])
            cost = self.number(path, row, "cost", where)
            gain = self.number(path, row, "popularityGain", where)
            need = self.number(path, row, "requiredPeerage", where)
            effect = self.text("campaign effect", path, "effectText", where, row["effectText"])
            if str(gain) not in effect:
                raise ContentError("%s: the effect text must give the gain %d" % (where, gain))
            explanation = self.text("campaign explanation", path, "explanation", where, row["explanation"])
            out.append([index, name, cost, gain, need, effect, explanation])
            wheres.append(where)
        self.publicity_rows = out
        self.table(path, out, wheres)

    # extensions ----------------------------------------------------------------------------
    def extensions(self):
        titles = self.names["title"]
        path = "Data/Extention/shop_extention_info.csv"
        rows = self.source("shop_extension.tsv", path)
        out, wheres = [], []
        for index, (where, row) in enumerate(rows):
            cost = self.number(path, row, "cost", where)
            texts = [self.text("shop extension", path, k, where, row[k]) for k in list(row)[1:]]
            wheres.append(where)
            if index < 2:
                joined = "".join(texts)
                need = [titles[SHOP_EXTENSION_TITLES[index]], str(SHOP_EXTENSION_LEVELS[index]), "100", str(cost)]
                for word in need:
                    if word not in joined:
                        raise ContentError("%s: the conditions must state %s" % (where, word))
            out.append([index, 0, cost] + texts)
        self.shop_rows = out
        self.table(path, out, wheres)

        path = "Data/Extention/warehouse_extention_info.csv"
        rows = self.source("warehouse_extension.tsv", path)
        out, wheres, previous_cap = [], [], 0
        for index, (where, row) in enumerate(rows):
            need = self.number(path, row, "requiredPeerage", where)
            cost = self.number(path, row, "cost", where)
            capacity = self.number(path, row, "capacity", where)
            if index > 0 and (capacity - previous_cap) * 100 < WAREHOUSE_STEP_PERCENT * previous_cap:
                raise ContentError("%s: the step from %d to %d adds less than %d%% of the capacity before it"
                                   % (where, previous_cap, capacity, WAREHOUSE_STEP_PERCENT))
            previous_cap = capacity
            purpose = self.text("warehouse extension", path, "purpose", where, row["purpose"])
            condition = self.text("warehouse extension", path, "condition", where, row["condition"])
            out.append([index, need, cost, capacity, purpose, condition])
            wheres.append(where)
        for index in range(len(out) - 1):
            where = "warehouse_extension.tsv row %d" % index
            if str(out[index + 1][3]) not in out[index][4]:
                raise ContentError("%s: the purpose must give the new capacity %d" % (where, out[index + 1][3]))
            if str(out[index][2]) not in out[index][5]:
                raise ContentError("%s: the condition must give the cost %d" % (where, out[index][2]))
            if out[index][1] > 0 and titles[out[index][1]] not in out[index][5]:
                raise ContentError("%s: the condition must name the title %s" % (where, titles[out[index][1]]))
        self.warehouse_rows = out
        self.table(path, out, wheres)

    # town objects and decorations ----------------------------------------------------------
    def objects(self):
        path = "Data/Object/object_info.csv"
        rows = self.source("objects.tsv", path)
        out, names, wheres = [], [], []
        for index, (where, row) in enumerate(rows):
            name = self.text("object name", path, "name", where, row["name"])
            need = self.number(path, row, "unitsSoldRequired", where)
            names.append(name)
            out.append([index, name, need] + ["Data/Object/obj%02d_s%d.csv" % (index, s) for s in range(3)])
            wheres.append(where)
        self.names["object"] = names
        self.object_rows = out
        self.table(path, out, wheres)

    def decorations(self):
        self.decoration_rows = {}
        for kind, path, folder in (("floor", "Data/Decoration/Floor/floor_info.csv", "Floor"),
                                   ("wall", "Data/Decoration/Wall/wall_info.csv", "Wall"),
                                   ("clerk", "Data/Decoration/Clerk/clerk_info.csv", "Clerk")):
            rows = self.source("%ss.tsv" % kind, path)
            out, wheres = [], []
            for index, (where, row) in enumerate(rows):
                name = self.text("decoration name", path, "name", where, row["name"])
                need = self.number(path, row, "requiredPeerage", where)
                wheres.append(where)
                if kind == "clerk":
                    out.append([index, name, need, 0])
                else:
                    out.append([index, name, need] + ["Data/Decoration/%s/%s%02d_s%d.csv" % (folder, kind, index, s)
                                                      for s in range(3)])
            self.names[kind] = [r[1] for r in out]
            self.decoration_rows[kind] = [(r[1], r[2]) for r in out]
            self.table(path, out, wheres)

    # notices -------------------------------------------------------------------------------
    def events(self):
        blocks = {}
        current = None
        for number, line in enumerate(source_lines("events.txt"), 1):
            line = line.rstrip("\r")
            where = "events.txt:%d" % number
            if line.startswith("#") or (not line.strip() and current is None):
                continue
            m = re.fullmatch(r"\[(\d+)\]\s+(\d+)\s+(\S.*)", line)
            if m:
                if current is not None and len(current[3]) != 6:
                    raise ContentError("%s: notice %d has %d lines, expected 6" % (current[4], current[0], len(current[3])))
                ident = int(m.group(1))
                if ident in blocks:
                    raise ContentError("%s: notice %d defined twice" % (where, ident))
                current = [ident, int(m.group(2)), m.group(3).strip(), [], where]
                blocks[ident] = current
                continue
            if current is None:
                raise ContentError("%s: text before the first notice header" % where)
            if not line.strip():
                continue
            current[3].append((where, line.strip()))
        if current is not None and len(current[3]) != 6:
            raise ContentError("%s: notice %d has %d lines, expected 6" % (current[4], current[0], len(current[3])))
        path = "Data/Event/event_info.csv"
        count = self.schema.rows(path)[0]
        if sorted(blocks) != list(range(count)):
            missing = sorted(set(range(count)) - set(blocks))
            raise ContentError("events.txt: notices 0..%d needed, missing %s" % (count - 1, missing))
        out, wheres = [], []
        for ident in range(count):
            _, frames, title, lines, where = blocks[ident]
            title = self.fill(title, where)
            self.text("notice title", path, "title", where, title)
            texts = []
            for line_where, text in lines:
                if text == BLANK_MARK:
                    text = BLANK
                text = self.fill(text, line_where)
                texts.append(self.text("notice line", path, "line1", line_where, text, allow_blank=True))
            out.append([ident, 0, frames, title] + texts)
            wheres.append(where)
        self.notices = out
        self.check_notice_names()
        self.table(path, out, wheres)

    def fill(self, text, where):
        """Replaces {kind:row} by the name or number from the other tables."""
        values = {
            "goods": self.names["goods"], "title": self.names["title"], "object": self.names["object"],
            "objunits": [str(r[2]) for r in self.object_rows],
            "floor": self.names["floor"], "wall": self.names["wall"], "clerk": self.names["clerk"],
            "campaign": [r[1] for r in self.publicity_rows],
            "fac_goods": self.names["facility"]["goods"], "fac_industry": self.names["facility"]["industry"],
            "fac_public": self.names["facility"]["public"],
            "shopcost": [str(r[2]) for r in self.shop_rows],
            "wcap": [str(r[3]) for r in self.warehouse_rows],
        }

        def one(match):
            kind, row = match.group(1), int(match.group(2))
            if kind not in values or row >= len(values[kind]):
                raise ContentError("%s: unknown name {%s:%d}" % (where, kind, row))
            return values[kind][row]
        text = re.sub(r"\{([a-z_]+):(\d+)\}", one, text)
        if "{" in text or "}" in text:
            raise ContentError("%s: unreadable name in %r" % (where, text))
        return text

    def check_notice_names(self):
        def body(ident):
            return "".join(self.notices[ident][3:])
        need = []
        for t in range(1, 10):
            need.append((t + 1, self.names["title"][t]))
        for level in range(1, 10):
            need.append((level + 10, self.names["facility"]["goods"][level]))
            need.append((level + 19, self.names["facility"]["industry"][level]))
            need.append((level + 28, self.names["facility"]["public"][level]))
            for index, req in enumerate(self.schema.schedule("Data/Goods/goods_info.csv", 2)):
                if req == level:
                    need.append((level + 10, self.names["goods"][index]))
        for i, name in enumerate(self.names["object"]):
            need.append((52 + i, name))
        for ident, word in [(63, "X"), (63, "Z"), (63, "Esc"), (63, "カーソル")]:
            need.append((ident, word))
        # a title notice names what the title opens in the decoration and publicity menus
        for kind in ("floor", "wall", "clerk"):
            for name, peerage in self.decoration_rows[kind]:
                if peerage > 0:
                    need.append((peerage + 1, name))
        for row in self.publicity_rows:
            if row[4] > 0:
                need.append((row[4] + 1, row[1]))
        for ident, word in need:
            if word not in body(ident):
                raise ContentError("events.txt: notice %d must name %s" % (ident, word))

    # comments ------------------------------------------------------------------------------
    def comments(self):
        path = "Data/Comment/comment_info.csv"
        out, wheres = [], []
        for number, line in enumerate(source_lines("comments.txt"), 1):
            line = line.rstrip("\r").strip()
            if not line or line.startswith("#"):
                continue
            where = "comments.txt:%d" % number
            self.text("comment", path, "text", where, line)
            out.append([line])
            wheres.append(where)
        self.comment_count = len(out)
        self.table(path, out, wheres)

    # ending roll ---------------------------------------------------------------------------
    def ending(self):
        path = "Data/Ending/ending_info.csv"
        rows = self.source("ending.tsv", path)
        out, wheres = [], []
        for number, (where, row) in enumerate(rows):
            frame = self.number(path, row, "frame", where)
            font = self.number(path, row, "font", where)
            text = self.text("ending", path, "text", where, row["text"], font)
            out.append([number, frame, font, text])
            wheres.append(where)
        if len(out) <= ENDING_CLOSING_ROW:
            raise ContentError("ending.tsv: rows 0..%d are needed" % ENDING_CLOSING_ROW)
        closing = out[ENDING_CLOSING_ROW][1]
        last_frame = self.schema.range(path, "frame")[1]
        if closing + ENDING_CLOSING_RISE > last_frame - 240:
            raise ContentError("ending.tsv: the closing line must stand still for at least 4 seconds")
        for row in out[:ENDING_CLOSING_ROW]:
            if row[1] + ENDING_CROSS_FRAMES > last_frame:
                raise ContentError("ending.tsv: row %d does not leave the screen before the roll ends" % row[0])
        for row in out[ENDING_CLOSING_ROW + 1:]:
            # a line after the closing one rises through it: it must be gone before the end
            if row[1] + ENDING_CROSS_FRAMES > last_frame:
                raise ContentError("ending.tsv: row %d is cut off by the end of the roll" % row[0])
        self.ending_rows = out
        self.table(path, out, wheres)

    # scripts -------------------------------------------------------------------------------
    def scripts(self):
        path = "Data/List/script_list.csv"
        rows = read_tsv("scripts.tsv", ["id", "source"])
        out, wheres = [], []
        ids = set()
        for where, row in rows:
            ident = self.number(path, row, "id", where)
            if ident in ids:
                raise ContentError("%s: script id %d used twice" % (where, ident))
            ids.add(ident)
            source = row["source"]
            if not re.fullmatch(r"[a-z0-9_]+\.txt", source):
                raise ContentError("%s: script file name %r must be lower case .txt" % (where, source))
            script = "Data/Script/%s" % source
            self.files[script] = self.script(source)
            out.append([ident, script])
            wheres.append(where)
        self.table(path, out, wheres)

    def script(self, source):
        tags = ["[window_on]", "[window_off]", "[l]", "[r]", "[p]", "[feed_out]", "[feed_in]",
                "[change_script]", "[change_game_scene]", "[end]"]
        lines = [l.rstrip("\r") for l in source_lines(source)]
        while lines and lines[-1] == "":
            lines.pop()
        used = set()
        text_line = b""
        page_lines = 1
        for number, line in enumerate(lines, 1):
            where = "%s:%d" % (source, number)
            if line == "":
                raise ContentError("%s: empty lines are not allowed in a script" % where)
            data = cp932(line, where)
            if len(data) > 1023:
                raise ContentError("%s: line longer than 1023 bytes" % where)
            missing = self.texts.measure.missing_glyphs(line)
            if missing:
                raise ContentError("%s: no glyph for %s" % (where, " ".join(missing)))
            pos = 0
            while pos < len(line):
                if line[pos] == "@":
                    break
                tag = next((t for t in tags if line.startswith(t, pos)), None)
                if tag is None:
                    if line[pos] == "[":
                        raise ContentError("%s: unknown tag at %r" % (where, line[pos:pos + 20]))
                    if line[pos] in ",\t":
                        raise ContentError("%s: comma or tab in script text" % where)
                    text_line += line[pos].encode("cp932")
                    if len(text_line) > SCRIPT_WRAP_BYTES:
                        raise ContentError("%s: text line longer than %d bytes: %r" %
                                           (where, SCRIPT_WRAP_BYTES, text_line.decode("cp932")))
                    pos += 1
                    continue
                used.add(tag)
                if tag in ("[change_script]", "[change_game_scene]"):
                    fields = [f for f in re.split(r"[,\t]+", line) if f]
                    if pos != 0 or len(fields) != 2 or not fields[1].isdigit():
                        raise ContentError("%s: %s stands alone on its line with one number after a comma" % (where, tag))
                    if tag == "[change_game_scene]" and fields[1] != "2":
                        raise ContentError("%s: the opening switches to scene 2" % where)
                    break
                if tag in ("[feed_out]", "[feed_in]", "[window_on]", "[window_off]"):
                    if line != tag:
                        raise ContentError("%s: %s stands alone on its line" % (where, tag))
                    break
                if tag == "[end]":
                    if number != len(lines) or line != tag:
                        raise ContentError("%s: [end] is the last line, alone" % where)
                    break
                if tag == "[r]":
                    text_line = b""
                    page_lines += 1
                    if page_lines > SCRIPT_LINES_PER_PAGE:
                        raise ContentError("%s: more than %d text lines before [p]" % (where, SCRIPT_LINES_PER_PAGE))
                elif tag == "[p]":
                    text_line = b""
                    page_lines = 1
                pos += len(tag)
        required = ["[r]", "[p]", "[l]", "[feed_out]", "[change_game_scene]", "[feed_in]", "[end]"]
        for tag in required:
            if tag not in used:
                raise ContentError("%s: the script must use %s" % (source, tag))
        if not lines or lines[-1] != "[end]":
            raise ContentError("%s: the script must end with [end]" % source)
        return lines


# --------------------------------------------------------------------------------------------
# Output

def encode(lines, path):
    out = bytearray()
    for number, line in enumerate(lines, 1):
        data = cp932(line, "%s:%d" % (path, number))
        if len(data) > 1023:
            raise ContentError("%s:%d: line of %d bytes, limit 1023" % (path, number, len(data)))
        out += data + b"\r\n"
    return bytes(out)


def build(schema):
    texts = Texts(Measure())
    b = Builder(texts, schema)
    b.goods()
    b.investment()
    b.peerage()
    b.publicity()
    b.extensions()
    b.objects()
    b.decorations()
    b.events()
    b.comments()
    b.ending()
    b.scripts()
    outputs = {path: encode(lines, path) for path, lines in b.files.items()}
    return outputs, texts, b


def write(outputs, root):
    for path in sorted(outputs):
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(outputs[path])


def check(outputs):
    with tempfile.TemporaryDirectory() as tmp:
        write(outputs, tmp)
        differ = []
        for path in sorted(outputs):
            fresh = open(os.path.join(tmp, path), "rb").read()
            committed = os.path.join(ROOT, path)
            if not os.path.exists(committed):
                differ.append("%s: missing" % path)
            elif open(committed, "rb").read() != fresh:
                differ.append("%s: differs from the sources" % path)
        script_dir = os.path.join(ROOT, "Data", "Script")
        if os.path.isdir(script_dir):
            for name in sorted(os.listdir(script_dir)):
                if "Data/Script/" + name not in outputs:
                    differ.append("Data/Script/%s: not made from any source" % name)
    return differ


def main():
    parser = argparse.ArgumentParser(description="Write the game's tables from tools/content/.")
    parser.add_argument("--check", action="store_true", help="compare Data/ with fresh output, write nothing")
    parser.add_argument("--widths", action="store_true", help="print the widest text of every table")
    parser.add_argument("--checker", help="the data checker to read the table schema from (default: $VELTRASK_CHECK, "
                        "else build/tools/check/veltrask-check)")
    args = parser.parse_args()
    try:
        outputs, texts, builder = build(table_schema.load(args.checker))
    except table_schema.SchemaError as err:
        print("gen_tables: %s" % err, file=sys.stderr)
        return 2
    except ContentError as err:
        print("gen_tables: %s" % err, file=sys.stderr)
        return 2
    if args.widths:
        for table in sorted(texts.widest):
            px, size, limit, text = texts.widest[table]
            print("%-22s %3d px of %3d at %d px: %s" % (table, px, limit, size, text))
    if args.check:
        differ = check(outputs)
        for line in differ:
            print("gen_tables: %s" % line, file=sys.stderr)
        if differ:
            print("gen_tables: Data/ is out of date; run /usr/bin/python3 tools/gen_tables.py", file=sys.stderr)
            return 1
        print("gen_tables: %d files match their sources" % len(outputs))
        return 0
    write(outputs, ROOT)
    print("gen_tables: wrote %d files" % len(outputs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
