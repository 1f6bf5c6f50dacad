#!/usr/bin/python3
"""Renders the town from the data files the way the game draws it (customers left out).

Reads the chip sheets, the level maps and the patch files under Data/, builds the working map
(level map, season repaint, floor and wall style, placed objects, road, the season's trees)
and draws layers 1..6
with the clerk between layers 3 and 4.

    /usr/bin/python3 tools/render_town.py                       the standard set into /tmp/town_renders
    /usr/bin/python3 tools/render_town.py --level 4 --month 5 --view 2120 1250 --objects all --road
"""

import argparse
import os
import sys

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEY = (0, 255, 0)


def read_lines(rel):
    with open(os.path.join(ROOT, rel), "rb") as f:
        return [l for l in f.read().decode("cp932").split("\r\n") if l != ""]


def read_ints(rel, header):
    lines = read_lines(rel)
    if header:
        lines = lines[1:]
    return [[int(t) for t in l.replace("\t", ",").split(",")] for l in lines]


class Town:
    def __init__(self):
        self.tiles = []
        for sheet in ("Data/Img/chip00.png", "Data/Img/chip01.png"):
            img = Image.open(os.path.join(ROOT, sheet)).convert("RGB")
            for r in range(30):
                for c in range(14):
                    t = img.crop((46 * c, 24 * r, 46 * c + 46, 24 * r + 24))
                    mask = Image.eval(t.convert("RGB"), lambda v: 0)
                    self.tiles.append(self._keyed(t))
        self.maps = []
        for line in read_lines("Data/Map/map_info.csv"):
            rows = read_ints(line.split(",")[0], False)
            self.maps.append([v for row in rows for v in row])
        self.floor = self._table("Data/Decoration/Floor/floor%02d_s%d.csv", 10, False)
        self.wall = self._table("Data/Decoration/Wall/wall%02d_s%d.csv", 10, False)
        self.objects = self._table("Data/Object/obj%02d_s%d.csv", 11, True)
        self.road = read_ints("Data/Decoration/Road/road.csv", True) \
            if os.path.exists(os.path.join(ROOT, "Data/Decoration/Road/road.csv")) else []
        self.season_rows = read_ints("Data/Map/season_tiles.csv", True) \
            if os.path.exists(os.path.join(ROOT, "Data/Map/season_tiles.csv")) else []
        self.clerk = read_ints("Data/Npc/clerk.csv", False) \
            if os.path.exists(os.path.join(ROOT, "Data/Npc/clerk.csv")) else []
        npc = os.path.join(ROOT, "Data/Img/npc.png")
        self.npc = Image.open(npc).convert("RGB") if os.path.exists(npc) else None

    @staticmethod
    def _keyed(t):
        rgba = t.convert("RGBA")
        px = rgba.load()
        for j in range(rgba.height):
            for i in range(rgba.width):
                if px[i, j][:3] == KEY:
                    px[i, j] = (0, 0, 0, 0)
        return rgba

    def _table(self, pattern, n, walk):
        out = []
        for i in range(n):
            stages = []
            for s in range(3):
                rel = pattern % (i, s)
                stages.append(read_ints(rel, True) if os.path.exists(os.path.join(ROOT, rel))
                              else [])
            out.append(stages)
        return out

    def cells(self, level, month, floor=0, wall=0, objects=(), road=False):
        cells = list(self.maps[level])
        stage = 0 if level <= 3 else (1 if level <= 6 else 2)
        season = 1 if 2 <= month <= 4 else 2 if 5 <= month <= 7 else 3 if 8 <= month <= 10 else 4
        old = cells[10000]
        if old != season:
            for i in range(10000, 20000):
                if cells[i] == old:
                    cells[i] = season

        def apply(patches, walk):
            for p in patches:
                cells[p[0] * 10000 + p[2] * 100 + p[1]] = p[3]
                if walk:
                    cells[p[2] * 100 + p[1]] = p[4]
        apply(self.floor[floor][stage], False)
        apply(self.wall[wall][stage], False)
        for i in sorted(objects):
            apply(self.objects[i][stage], True)
        if road:
            apply(self.road, False)
        # every tile of the season table takes its form for the month, in every layer
        form = {t: row[season - 1] for row in self.season_rows for t in row}
        for i in range(10000, len(cells)):
            cells[i] = form.get(cells[i], cells[i])
        return cells

    def draw(self, cells, level, clerk_style=0, rect=None, walkers=()):
        """The town picture (or the part rect = (x, y, w, h) in town pixels)."""
        if rect is None:
            rect = (0, 0, 5120, 2700)
        rx, ry, rw, rh = rect
        img = Image.new("RGBA", (rw, rh), (0, 0, 0, 255))
        for layer in range(1, 7):
            for y in range(100):
                for x in range(99, -1, -1):
                    px, py = 320 + 24 * (x + y), 1428 + 12 * (y - x)
                    if rx - 46 <= px <= rx + rw and ry - 24 <= py <= ry + rh:
                        t = cells[layer * 10000 + y * 100 + x]
                        if t:
                            img.alpha_composite(self.tiles[t], (px - rx, py - ry)) \
                                if px - rx >= 0 and py - ry >= 0 else \
                                img.paste(self.tiles[t], (px - rx, py - ry), self.tiles[t])
            if layer == 3:
                self._figures(img, level, clerk_style, rect, walkers)
        return img

    def _figures(self, img, level, clerk_style, rect, walkers):
        if self.npc is None:
            return
        rx, ry = rect[0], rect[1]
        if self.clerk:
            x, y, f = self.clerk[level]
            if f in (1, 2):
                fig = self._keyed(self.npc.crop((40, 36 * clerk_style, 60, 36 * clerk_style + 36)))
                if f == 1:
                    fig = fig.transpose(Image.FLIP_LEFT_RIGHT)
                px, py = 320 + 24 * (x + y) + 14, 1428 + 12 * (y - x) - 20
                img.paste(fig, (px - rx, py - ry), fig)
        for (x, y, f, kind) in walkers:
            col = kind * 12 + (6 if f in (0, 3) else 0)
            fig = self._keyed(self.npc.crop((20 * (col % 12), 36 * kind, 20 * (col % 12) + 20,
                                             36 * kind + 36)))
            if f in (0, 1):
                fig = fig.transpose(Image.FLIP_LEFT_RIGHT)
            px, py = 334 + 24 * (x + y), 1408 + 12 * (y - x)
            img.paste(fig, (px - rx, py - ry), fig)


def points(rel):
    return read_ints(rel, False) if os.path.exists(os.path.join(ROOT, rel)) else []


def main():
    ap = argparse.ArgumentParser(description="render the town picture from Data/")
    ap.add_argument("--out", default="/tmp/town_renders")
    ap.add_argument("--level", type=int)
    ap.add_argument("--month", type=int, default=0)
    ap.add_argument("--floor", type=int, default=0)
    ap.add_argument("--wall", type=int, default=0)
    ap.add_argument("--objects", default="")
    ap.add_argument("--road", action="store_true")
    ap.add_argument("--view", type=int, nargs=2)
    ap.add_argument("--walkers", action="store_true",
                    help="put a figure on the entrance lane, every browsing point and the register")
    ap.add_argument("--full-size", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    town = Town()
    objs = list(range(11)) if args.objects == "all" else \
        [int(t) for t in args.objects.split(",") if t != ""]

    def walkers(level):
        out = []
        if not args.walkers:
            return out
        checks = [read_ints(p, False) for p in read_lines("Data/List/check_list.csv")]
        for k, (x, y, f) in enumerate(checks[level]):
            out.append((x, y, f, k % 9))
        x, y, f = points("Data/Npc/register.csv")[level]
        out.append((x, y, f, 7))
        x, y, f = points("Data/Npc/entrance.csv")[level]
        out.append((x, y, 3, 5))
        out.sort(key=lambda w: (w[1], -w[0]))
        return out

    def one(level, month, name, view=None):
        cells = town.cells(level, month, args.floor, args.wall, objs, args.road)
        if view:
            img = town.draw(cells, level, rect=(view[0], view[1], 640, 480),
                            walkers=walkers(level))
        else:
            img = town.draw(cells, level, rect=(300, 100, 4800, 2560), walkers=walkers(level))
            if not args.full_size:
                img = img.resize((1600, 853), Image.NEAREST)
        img.convert("RGB").save(os.path.join(args.out, name))
        print(os.path.join(args.out, name))

    if args.level is not None:
        tag = "L%d_m%d_f%d_w%d%s%s" % (args.level, args.month, args.floor, args.wall,
                                       "_obj" if objs else "", "_road" if args.road else "")
        if args.view:
            one(args.level, args.month, "view_%s.png" % tag, args.view)
        else:
            one(args.level, args.month, "town_%s.png" % tag)
        return
    for level in (0, 4, 7, 9):
        for month in (0, 3, 6, 9):
            one(level, month, "town_L%d_m%d.png" % (level, month))
    for level in (0, 4, 7, 9):
        one(level, 0, "view_L%d.png" % level, (2120, 1250))


if __name__ == "__main__":
    main()
