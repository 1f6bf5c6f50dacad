#!/usr/bin/env python3
"""Writes the seed saves of the loader fuzz target into corpus/ (deterministic)."""
import pathlib
import struct


def save(orders=(), customers=(), effect=(0, 0, 0)):
    b = struct.pack('<5i', 0, 5, 5, 2120, 1250)            # colour, volumes, camera
    b += struct.pack('<4i', 0, 3, 2, 1800)                   # date
    b += struct.pack('<5i', 1, 2, 1, 3, 0)                   # peerage, levels, shop stage
    b += struct.pack('<q', 5000)
    b += struct.pack('<18i', *([20] * 5 + [0] * 13))        # stock
    b += struct.pack('<18i', *range(18))                     # units sold
    b += struct.pack('<6i', 70, 10, 1, 1, 2, 3)
    b += bytes([1]) + bytes([1, 1] + [0] * 9)
    b += struct.pack('<9i', 10, 0, 5, 100, 0, 0, 500, 0, 30)
    b += struct.pack('<2q', 0, -1)
    b += struct.pack('<4i', 1, 2, 3, 4)
    b += struct.pack('<i', len(orders))
    for o in orders:
        b += struct.pack('<3i', *o)
    b += struct.pack('<i', len(customers))
    for kind, route in customers:
        b += struct.pack('<11i', kind, 1, 40, 66, -4, 2, 3, 0, 1, 2, 1)
        b += bytes([1, 1])
        b += struct.pack('<6i', 2, 1, 2, 0, 17, 3)
        b += struct.pack('<i', len(route))
        for x, y in route:
            b += struct.pack('<2i', x, y)
    b += struct.pack('<i', 2)                                # next entry side
    for k in range(18):
        for j in range(48):
            b += struct.pack('<2i', 100 + k + j if j < 15 else 0, 100 + k)
        b += bytes([k % 2]) + struct.pack('<i', 1 + k % 4)
    b += struct.pack('<3i', *effect)
    b += struct.pack('<2i', 44, 7)
    return b


out = pathlib.Path(__file__).parent / 'corpus'
out.mkdir(exist_ok=True)
(out / 'empty.sav').write_bytes(save())
(out / 'busy.sav').write_bytes(save(
    orders=[(0, 10, 2), (17, 9999, 1)],
    customers=[(3, [(41, 66), (42, 66), (42, 67)]), (9, [])],
    effect=(42, 5, 3)))
