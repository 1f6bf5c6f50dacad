#!/usr/bin/python3
"""Checks the town data under Data/ the way the game will use it.

- every level map holds 7 layers of 100 x 100 integers, tile ids 0..839 in layers 1..6;
- the season marker (ground cell (0, 0)) holds the winter code 4 and no other seasonal code
  appears in the ground layer;
- the season table (season_tiles.csv) holds rows of four tile ids (spring, summer, autumn,
  winter), none empty or grass, each id in one row only; the maps and patches hold only the
  summer forms, and the ground layer none;
- floor, wall and road patches write tiles only (never layer 0), inside the map, ids < 840;
  object patches write walk values 0 or 1 and never open a cell the level map blocks;
- the point tables have their rows, facings 0..3, clerk facings 1 or 2, >= 2 browsing points;
- (every route the customers take is walked by veltrask-check with the game's own path search;
  this script checks only what the generator controls)
- figures standing at the entrance lane, the browsing points and the register are not covered
  by tiles of layers 4..6, in any season;
- the images: sheet sizes, pure-green transparency without green-ish fringes.

    /usr/bin/python3 tools/check_town.py              exit status 1 on any problem
    /usr/bin/python3 tools/check_town.py --root DIR   check DIR/Data instead

The tables' sizes, ranges and rows come from the game's table schema (tools/table_schema.py).
"""

import os
import sys

from PIL import Image

import table_schema

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEY = (0, 255, 0)
SCHEMA = table_schema.load()
MAPS = "Data/Map/map*.csv"
N = SCHEMA.column(MAPS, "cell")["repeat"]
MAX_TILE = SCHEMA.range(MAPS, "cell")[1] + 1

problems = []


def problem(msg):
    problems.append(msg)


def read_lines(rel):
    path = os.path.join(ROOT, rel)
    with open(path, "rb") as f:
        data = f.read()
    if data and not data.endswith(b"\r\n"):
        problem("%s: last line has no CR LF" % rel)
    text = data.decode("cp932")
    if "\n" in text.replace("\r\n", ""):
        problem("%s: bare LF line end" % rel)
    return [l for l in text.split("\r\n")][:-1] if text.endswith("\r\n") else text.split("\r\n")


def ints(line, rel):
    try:
        return [int(t) for t in line.replace("\t", ",").split(",")]
    except ValueError:
        problem("%s: not a line of integers: %r" % (rel, line[:60]))
        return []


def table(rel, header, width):
    lines = read_lines(rel)
    if header:
        lines = lines[1:]
    out = []
    for l in lines:
        v = ints(l, rel)
        if len(v) != width:
            problem("%s: %d fields in %r, expected %d" % (rel, len(v), l[:60], width))
            continue
        out.append(v)
    return out


# -- maps ----------------------------------------------------------------------------------------
def load_maps():
    maps = []
    paths = [l.split(",")[0] for l in read_lines("Data/Map/map_info.csv")]
    levels = SCHEMA.rows("Data/Map/map_info.csv")[0]
    if len(paths) != levels:
        problem("map_info.csv names %d maps, expected %d" % (len(paths), levels))
    lines = SCHEMA.rows(MAPS)[0]
    for rel in paths:
        rows = [ints(l, rel) for l in read_lines(rel)]
        if len(rows) != lines:
            problem("%s: %d lines, expected %d" % (rel, len(rows), lines))
        flat = []
        for k, r in enumerate(rows):
            if len(r) != N:
                problem("%s line %d: %d values" % (rel, k + 1, len(r)))
                r = (r + [0] * N)[:N]
            flat += r
        for i in range(10000, len(flat)):
            if not 0 <= flat[i] < MAX_TILE:
                problem("%s: tile id %d at layer %d (%d, %d)" % (rel, flat[i], i // 10000,
                                                                   i % 100, i // 100 % 100))
                break
        if len(flat) >= 20000:
            if flat[10000] != 4:
                problem("%s: season marker holds %d, expected the winter code 4" % (rel,
                                                                                    flat[10000]))
            others = {v for v in flat[10000:20000] if v in (1, 2, 3, 4) and v != flat[10000]}
            if others:
                problem("%s: ground layer holds seasonal codes %s besides the marker" %
                        (rel, sorted(others)))
        maps.append(flat)
    return maps


def check_tile_patch(rel, rows, walk):
    low, high = SCHEMA.range("Data/Decoration/Road/road.csv", "layer")
    for r in rows:
        layer, x, y, tile = r[:4]
        if not low <= layer <= high:
            problem("%s: writes layer %d" % (rel, layer))
        if not (0 <= x < N and 0 <= y < N):
            problem("%s: cell (%d, %d) outside the map" % (rel, x, y))
        if not 0 <= tile < MAX_TILE:
            problem("%s: tile id %d" % (rel, tile))
        if walk and r[4] not in (0, 1):
            problem("%s: walk value %d" % (rel, r[4]))


def load_patches():
    styles, objects = SCHEMA.rows("Data/Decoration/Floor/floor_info.csv")[0], SCHEMA.rows("Data/Object/object_info.csv")[0]
    style_width = len(SCHEMA.columns("Data/Decoration/Floor/*.csv"))
    floors = [[table("Data/Decoration/Floor/floor%02d_s%d.csv" % (i, s), True, style_width)
               for s in range(3)] for i in range(styles)]
    walls = [[table("Data/Decoration/Wall/wall%02d_s%d.csv" % (i, s), True, style_width)
              for s in range(3)] for i in range(styles)]
    objs = [[table("Data/Object/obj%02d_s%d.csv" % (i, s), True, len(SCHEMA.columns("Data/Object/*.csv")))
             for s in range(3)] for i in range(objects)]
    road = table("Data/Decoration/Road/road.csv", True, len(SCHEMA.columns("Data/Decoration/Road/road.csv")))
    for i in range(styles):
        for s in range(3):
            check_tile_patch("floor%02d_s%d" % (i, s), floors[i][s], False)
            check_tile_patch("wall%02d_s%d" % (i, s), walls[i][s], False)
    for i in range(objects):
        for s in range(3):
            check_tile_patch("obj%02d_s%d" % (i, s), objs[i][s], True)
    check_tile_patch("road", road, False)
    return floors, walls, objs, road


DRAWN_SEASON = 2  # the season the maps and patches are drawn in


def load_season_rows(maps, patch_tables):
    """The season table's rows, checked; returns {tile id: row} for every id of a row."""
    rel = "Data/Map/season_tiles.csv"
    header = SCHEMA.columns(rel)
    if read_lines(rel)[:1] != [",".join(header)]:
        problem("%s: header is not %s" % (rel, ",".join(header)))
    row_of = {}
    for row in table(rel, True, len(header)):
        if len(set(row)) < 2:
            problem("%s: row %r changes nothing" % (rel, row))
        for t in set(row):
            if not 5 <= t < MAX_TILE:
                problem("%s: row %r holds tile id %d (empty, grass or out of range)" % (rel, row, t))
            elif t in row_of:
                problem("%s: tile %d is in rows %r and %r" % (rel, t, row_of[t], row))
            else:
                row_of[t] = row
    for k, flat in enumerate(maps):
        if any(v in row_of for v in flat[10000:20000]):
            problem("map%d: the ground layer holds a tile of the season table" % k)
        for i in range(20000, len(flat)):
            if flat[i] in row_of and flat[i] != row_of[flat[i]][DRAWN_SEASON - 1]:
                problem("map%d: layer %d (%d, %d) holds tile %d, not the summer form" %
                        (k, i // 10000, i % 100, i // 100 % 100, flat[i]))
                break
    for name, rows in patch_tables:
        for r in rows:
            if r[3] in row_of and r[3] != row_of[r[3]][DRAWN_SEASON - 1]:
                problem("%s: tile %d is not the summer form" % (name, r[3]))
                break
    return row_of


def in_season(cells, row_of, season):
    """The working map with every tile of the season table in its form for the season."""
    return [row_of[t][season - 1] if t in row_of else t for t in cells]


def stage_of(level):
    return 0 if level <= 3 else (1 if level <= 6 else 2)


# -- visibility ----------------------------------------------------------------------------------
def load_tiles():
    tiles = []
    for rel in ("Data/Img/chip00.png", "Data/Img/chip01.png"):
        img = Image.open(os.path.join(ROOT, rel)).convert("RGB")
        if img.width < 644 or img.height < 720:
            problem("%s is %dx%d, needs 644x720" % (rel, img.width, img.height))
        for r in range(30):
            for c in range(14):
                tiles.append(img.crop((46 * c, 24 * r, 46 * c + 46, 24 * r + 24)))
    return tiles


def covered(cells, tiles, masks, x, y, fig):
    """Pixels of a figure standing on (x, y) hidden by tiles of layers 4..6."""
    fx, fy = 334 + 24 * (x + y), 1408 + 12 * (y - x)
    cover = Image.new("L", (20, 36), 0)
    for layer in (4, 5, 6):
        for cy in range(y - 3, y + 4):
            for cx in range(x - 3, x + 4):
                if not (0 <= cx < N and 0 <= cy < N):
                    continue
                t = cells[layer * 10000 + cy * 100 + cx]
                if t == 0:
                    continue
                tx, ty = 320 + 24 * (cx + cy), 1428 + 12 * (cy - cx)
                cover.paste(255, (tx - fx, ty - fy), masks[t])
    hit = sum(1 for a, b in zip(cover.getdata(), fig.getdata()) if a and b)
    return hit


def check_images(tiles):
    for rel in ("Data/Img/chip00.png", "Data/Img/chip01.png", "Data/Img/npc.png",
                "Data/Img/wipe.png"):
        img = Image.open(os.path.join(ROOT, rel)).convert("RGB")
        near = [p for p in set(img.getdata()) if p != KEY and
                abs(p[0]) + abs(p[1] - 255) + abs(p[2]) < 120]
        if near:
            problem("%s holds green-ish colours next to the key: %r" % (rel, near[:5]))
    npc = Image.open(os.path.join(ROOT, "Data/Img/npc.png"))
    if npc.size != (240, 360):
        problem("npc.png is %dx%d, expected 240x360" % npc.size)
    wipe = Image.open(os.path.join(ROOT, "Data/Img/wipe.png")).convert("RGB")
    if wipe.size != (260, 44):
        problem("wipe.png is %dx%d, expected 260x44" % wipe.size)
    else:
        for x in range(10, 251):
            for y in range(14, 31):
                if wipe.getpixel((x, y)) != (255, 255, 255):
                    problem("wipe.png: the text band is not plain white at (%d, %d)" % (x, y))
                    return
    if any(p != KEY for p in tiles[0].getdata()):
        problem("tile 0 is not fully transparent")


def main():
    global ROOT
    if len(sys.argv) > 2 and sys.argv[1] == "--root":
        ROOT = sys.argv[2]
    maps = load_maps()
    floors, walls, objs, road = load_patches()
    row_of = load_season_rows(maps, [("floor%02d_s%d" % (i, st), floors[i][st]) for i in range(10)
                                     for st in range(3)] +
                              [("wall%02d_s%d" % (i, st), walls[i][st]) for i in range(10)
                               for st in range(3)] +
                              [("obj%02d_s%d" % (i, st), objs[i][st]) for i in range(11)
                               for st in range(3)] + [("road", road)])
    points = {rel: table(rel, False, len(SCHEMA.columns(rel)))
              for rel in ("Data/Npc/spawn.csv", "Data/Npc/entrance.csv", "Data/Npc/register.csv", "Data/Npc/clerk.csv")}
    spawn, entrance, register, clerk = points.values()
    check_paths = read_lines("Data/List/check_list.csv")
    points["Data/List/check_list.csv"] = check_paths
    checks = [table(p, False, len(SCHEMA.columns("Data/List/check*.csv"))) for p in check_paths]
    for i, c in enumerate(checks):
        points["Data/List/check*.csv %d" % i] = c
        if len(set(map(tuple, c))) != len(c):
            problem("check list %d repeats a point" % i)
    for name, rows in points.items():
        path = name.split(" ")[0]
        wheres = ["%s row %d" % (name, k) for k in range(len(rows))]
        if path != "Data/List/check_list.csv":
            for p in SCHEMA.check(path, rows, wheres):
                problem(p)
        elif len(rows) < SCHEMA.rows(path)[0]:
            problem("%s has %d rows, needs %d" % (name, len(rows), SCHEMA.rows(path)[0]))
    for side in range(4):
        for lane in range(4):
            x, y = spawn[4 * side + lane][:2]
            on_edge = [y == 0, y == 99, x == 0, x == 99][side]
            if not on_edge:
                problem("spawn point of side %d lane %d (%d, %d) is not on its edge" %
                        (side, lane, x, y))
    tiles = load_tiles()
    check_images(tiles)
    masks = [Image.frombytes("L", t.size, bytes(0 if p == KEY else 255 for p in t.getdata()))
             for t in tiles]
    npc = Image.open(os.path.join(ROOT, "Data/Img/npc.png")).convert("RGB")
    figs = {}
    for col in (0, 6):
        f = npc.crop((20 * col, 0, 20 * col + 20, 36))
        figs[col] = Image.frombytes("L", f.size, bytes(0 if p == KEY else 255
                                                         for p in f.getdata()))
    worst = 0
    for level, base in enumerate(maps):
        if len(base) < 70000:
            continue
        stage = stage_of(level)
        for r in register[level:level + 1] + checks[level]:
            if base[r[1] * 100 + r[0]] != 0:
                problem("level %d: point %r stands on a blocked cell" % (level, r))
        if register[level] in checks[level]:
            problem("level %d: the register is also a browsing point" % level)
        # objects never open a cell the level map blocks (the routes themselves are walked by
        # veltrask-check with the game's own path search)
        for i in range(11):
            for p in objs[i][stage]:
                if p[4] < base[p[2] * 100 + p[1]]:
                    problem("level %d: object %d opens blocked cell (%d, %d)" %
                            (level, i, p[1], p[2]))
        # the figures at the shop's points stay in sight with everything laid over the map
        cells = list(base)
        for plist in (floors[0][stage], walls[0][stage]) + tuple(objs[i][stage]
                                                                  for i in range(11)) + (road,):
            for p in plist:
                cells[p[0] * 10000 + p[2] * 100 + p[1]] = p[3]
        ex, ey = entrance[level][:2]
        stands = [(r[0], r[1], r[2]) for r in checks[level]] + [tuple(register[level])]
        stands += [(ex - lane, ey + k, 3) for lane in range(4) for k in (0, 1)]
        for season in (1, 2, 3, 4):
            seasonal = in_season(cells, row_of, season)
            for (x, y, f) in stands:
                fig = figs[6 if f in (0, 3) else 0]
                if f in (0, 1):
                    fig = fig.transpose(Image.FLIP_LEFT_RIGHT)
                hit = covered(seasonal, tiles, masks, x, y, fig)
                worst = max(worst, hit)
                if hit > 6:
                    problem("level %d season %d: a figure at (%d, %d) is hidden by %d pixels "
                            "of layers 4..6" % (level, season, x, y, hit))
    for p in problems:
        print("problem:", p)
    print("%d problems; most pixels hidden of a figure at a shop point: %d" % (len(problems),
                                                                             worst))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
