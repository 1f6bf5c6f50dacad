"""A small Standard MIDI File (format 1) writer.

Events are collected per track as (tick, order, bytes); the file is written with
running status off, so the bytes depend only on the events given.
"""

import struct

PPQ = 480  # ticks per quarter note


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, name=""):
        self.events = []
        if name:
            data = name.encode("ascii")
            self.meta(0, 0x03, data)

    def add(self, tick, data, order=1):
        # order keeps note-offs (0) ahead of controls (1) and note-ons (2) at one tick
        self.events.append((int(tick), order, len(self.events), bytes(data)))

    def meta(self, tick, kind, data):
        self.add(tick, bytes([0xFF, kind]) + vlq(len(data)) + data, order=1)

    def tempo(self, tick, bpm):
        us = int(round(60_000_000 / bpm))
        self.meta(tick, 0x51, us.to_bytes(3, "big"))

    def time_signature(self, tick, num, denom_pow=2):
        self.meta(tick, 0x58, bytes([num, denom_pow, 24, 8]))

    def program(self, tick, ch, prog):
        self.add(tick, [0xC0 | ch, prog])

    def control(self, tick, ch, cc, value):
        self.add(tick, [0xB0 | ch, cc, value])

    def note(self, tick, dur, ch, key, vel):
        self.add(tick, [0x90 | ch, key, vel], order=2)
        self.add(tick + max(1, int(dur)), [0x80 | ch, key, 0], order=0)

    def encode(self, end_tick):
        evs = sorted(self.events)
        body = bytearray()
        last = 0
        for tick, _, _, data in evs:
            body += vlq(tick - last) + data
            last = tick
        body += vlq(max(0, end_tick - last)) + b"\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def write(path, tracks, end_tick):
    head = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ)
    data = head + b"".join(t.encode(end_tick) for t in tracks)
    with open(path, "wb") as f:
        f.write(data)
    return data
