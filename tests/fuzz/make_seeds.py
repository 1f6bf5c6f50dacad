#!/usr/bin/env python3
"""Writes the seed saves of the loader fuzz target into corpus/ (deterministic)."""
import pathlib
import struct

root = pathlib.Path(__file__).resolve().parents[2]
# Stage-0 base price and range of every goods item: the seeds' prices lie inside the bands.
bands = [tuple(int(v) for v in (line.split(b',')[3], line.split(b',')[6]))
         for line in (root / 'Data/Goods/goods_info.csv').read_bytes().split(b'\r\n')[1:19]]
# The walk layer (the first 100 rows) of the goods level 2 map, 0 = walkable.
walk = [[int(v) for v in row.split(b',')[:100]]
        for row in (root / 'Data/Map/map2.csv').read_bytes().split(b'\r\n')[:100]]


def walkable_stretch():
    """A cell with three walkable steps after it: right, right, down."""
    for y in range(1, 98):
        for x in range(1, 97):
            if walk[y][x] == walk[y][x + 1] == walk[y][x + 2] == walk[y + 1][x + 2] == 0:
                return (x, y), [(x + 1, y), (x + 2, y), (x + 2, y + 1)]
    raise SystemExit('no walkable stretch on map2')


def save(orders=(), customers=(), effect=(0, 0, 0)):
    b = struct.pack('<5i', 0, 5, 5, 2120, 1250)            # colour, volumes, camera
    b += struct.pack('<4i', 0, 3, 2, 1800)                   # date
    b += struct.pack('<5i', 1, 2, 1, 3, 0)                   # peerage, levels, shop stage
    b += struct.pack('<q', 5000)
    b += struct.pack('<18i', *([20] * 5 + [0] * 13))        # stock
    b += struct.pack('<18i', *range(18))                     # units sold
    b += struct.pack('<6i', 70, 10, 1, 1, 2, 3)
    b += bytes([1]) + bytes([0] * 11)                        # no town objects: the map's own walk layer
    b += struct.pack('<9i', 10, 0, 5, 100, 0, 0, 500, 0, 30)
    b += struct.pack('<2q', 0, -1)
    b += struct.pack('<4i', 1, 2, 3, 4)
    b += struct.pack('<i', len(orders))
    for o in orders:
        b += struct.pack('<3i', *o)
    b += struct.pack('<i', len(customers))
    for kind, (x, y), route in customers:
        b += struct.pack('<11i', kind, 1, x, y, -4, 2, 3, 0, 1, 2, 1)
        b += bytes([1, 1])
        b += struct.pack('<6i', 2, 1, 2, 0, 17, 3)
        b += struct.pack('<i', len(route))
        for x, y in route:
            b += struct.pack('<2i', x, y)
    b += struct.pack('<i', 2)                                # next entry side
    for k in range(18):
        for j in range(48):
            base, spread = bands[k]
            b += struct.pack('<2i', base - spread + j % (2 * spread + 1) if j < 15 else 0, base)
        b += bytes([k % 2]) + struct.pack('<i', 1 + k % 4)
    b += struct.pack('<3i', *effect)
    b += struct.pack('<2i', 44, 7)
    return b


out = pathlib.Path(__file__).parent / 'corpus'
out.mkdir(exist_ok=True)
(out / 'empty.sav').write_bytes(save())
(out / 'busy.sav').write_bytes(save(
    orders=[(0, 10, 2), (8, 9999, 1)],
    customers=[(3, *walkable_stretch()), (9, (40, 66), [])],
    effect=(42, 5, 3)))
