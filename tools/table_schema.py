"""The game's table schema, as the data checker prints it (`veltrask-check --schema`).

Every table the game reads is described once, in the game's own code: its path, header, columns
with their kinds, ranges and text limits, its rows and the rules its rows keep. The table
generators and checks read it from there, through the built checker:

    VELTRASK_CHECK=PATH    the checker to ask (default: build/tools/check/veltrask-check)
"""

import json
import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_CHECKER = os.path.join(ROOT, "build", "tools", "check", "veltrask-check")


class SchemaError(Exception):
    pass


def checker_path(given=None):
    return given or os.environ.get("VELTRASK_CHECK") or DEFAULT_CHECKER


def load(checker=None):
    path = checker_path(checker)
    if not (os.path.isfile(path) and os.access(path, os.X_OK)):
        raise SchemaError("the data checker %s is not built; the table schema is read from it. Build it first "
                          "(cmake --build build --target veltrask-check) or name it with VELTRASK_CHECK=PATH" % path)
    done = subprocess.run([path, "--schema"], capture_output=True, text=True)
    if done.returncode != 0:
        raise SchemaError("%s --schema failed: %s" % (path, done.stderr.strip()))
    return Schema(json.loads(done.stdout))


class Schema:
    def __init__(self, data):
        self.tables = {t["path"]: t for t in data["tables"]}
        self.rules = data["rules"]
        self.font_sizes = data["fontSizes"]

    def table(self, path):
        if path not in self.tables:
            raise SchemaError("the table schema has no table %s" % path)
        return self.tables[path]

    def columns(self, path):
        """The column names of a table, a repeated column once for each time it stands."""
        return [c["name"] for c in self.table(path)["columns"] for _ in range(c.get("repeat", 1))]

    def column(self, path, name):
        return next(c for c in self.table(path)["columns"] if c["name"] == name)

    def rows(self, path):
        """The rows the rules address, and the most a table may hold."""
        table = self.table(path)
        return table["minRows"], table["maxRows"]

    def range(self, path, name, row=None):
        """The values a number column holds (on `row`, a row band's where one covers it)."""
        for band in self.table(path).get("bands", []):
            if row is not None and band["first"] <= row < band["last"]:
                return tuple(band["range"])
        return tuple(self.column(path, name)["range"])

    def text_limit(self, path, name, font=None):
        """(pixel size of the font, most pixels) a text column is drawn in; font: the row's font
        for a column whose font another column names."""
        column = self.column(path, name)
        index = column["font"] if column["fontColumn"] < 0 else font
        return self.font_sizes[index], column["maxWidth"]

    def schedule(self, path, column):
        return next(r["values"] for r in self.rules if r["table"] == path and r["kind"] == "schedule" and
                    r["column"] == column)

    def check(self, path, rows, wheres):
        """Problems of a table's rows (lists of values) with the schema: each number within its
        column's range, the row count, and every rule of the table. wheres[k] names row k."""
        table = self.table(path)
        names = self.columns(path)
        kinds = [c["kind"] for c in table["columns"] for _ in range(c.get("repeat", 1))]
        problems = []
        low, high = table["minRows"], table["maxRows"]
        if not low <= len(rows) <= high:
            problems.append("%s: %d rows, the game reads %d to %d" % (path, len(rows), low, high))
        for k, row in enumerate(rows):
            for c, v in enumerate(row):
                if c < len(kinds) and kinds[c] == "number":
                    a, b = self.range(path, names[c], k)
                    if not a <= v <= b:
                        problems.append("%s: %s %d outside %d..%d" % (wheres[k], names[c], v, a, b))
        for rule in self.rules:
            if rule["table"] == path:
                problems += self._rule(rule, rows, wheres)
        return problems

    @staticmethod
    def _rule(rule, rows, wheres):
        problems = []
        kind, text = rule["kind"], rule["text"]
        first = rule["firstRow"]
        last = len(rows) if rule["lastRow"] is None else min(rule["lastRow"], len(rows))
        if kind == "hasValue":
            if not any(row[rule["column"]] == rule["range"][0] for row in rows):
                problems.append(text)
            return problems
        seen = {}
        for s in range(rule["stages"]):
            say = ("stage %d " % s if rule["stages"] > 1 else "") + text
            a = rule["column"] + s
            b = None if rule["other"] is None else rule["other"] + s
            c = None if rule["third"] is None else rule["third"] + s
            for r in range(first, last):
                v, follows, bad = rows[r][a], r > first, False
                if kind == "within":
                    bad = not rule["range"][0] <= v <= rule["range"][1]
                elif kind == "schedule":
                    bad = r < len(rule["values"]) and v != rule["values"][r]
                elif kind == "equalsRow":
                    bad = v != r
                elif kind == "rising":
                    bad = follows and v <= rows[r - 1][a]
                elif kind == "notFalling":
                    bad = follows and v < rows[r - 1][a]
                elif kind == "greater":
                    bad = v <= rows[r][b] + (0 if c is None else rows[r][c])
                elif kind == "stagesNotFalling":
                    bad = s > 0 and v < rows[r][a - 1]
                elif kind == "unique":
                    bad = v in seen
                    seen.setdefault(v, wheres[r])
                if bad:
                    problems.append("%s: %s" % (wheres[r], say))
        return problems
