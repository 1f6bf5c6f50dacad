#!/usr/bin/env python3
"""Damaged-data run: applies each kind of damage to each file of Data/ in turn, runs the real
game headless on the damaged tree for a few hundred frames (title, opening, town, every menu
screen) and the data checker on it, and reports:

- a crash, a sanitizer report or a hang of the game (always a failure);
- damage the checker does not report for the damaged file (a failure);
- damage the game can notice (missing, empty or garbage files, numbers out of range, a column
  or rows too many) without a message naming the file (a failure).

Usage: damage.py --shot BUILD/tools/veltrask-shot --check BUILD/tools/veltrask-check
                 [--sample N] [--seed S] [--jobs J] [--only SUBSTRING] [--kinds K1,K2]
                 [--one-per-extension] [--case FILE:KIND ...]
--sample N runs N (file, damage) cases drawn with the seed instead of the whole table.
--kinds runs only the named kinds of damage; --one-per-extension only the first file of each
extension (.csv, .png, .mp3, ...) for each kind; --case FILE:KIND (repeatable) only the cases named.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import table_schema  # noqa: E402
FRAMES = 700
# Every DRAW_EVERY-th frame is drawn, and every frame on which a key is down or has just gone up
# (so each menu screen the keys open is drawn); the rest are updated only.
DRAW_EVERY = 30


def keys():
    """Title -> new game, the opening paged through, then each menu screen opened and left."""
    events = ["30:z/1"]
    events += [f"{f}:x/1" for f in range(50, 250, 12)]
    f = 260
    for screen in range(7):
        events.append(f"{f}:x/1")
        f += 6
        for _ in range(screen):
            events.append(f"{f}:down/1")
            f += 4
        events += [f"{f}:z/1", f"{f + 6}:down/1", f"{f + 10}:z/1", f"{f + 16}:x/1", f"{f + 22}:x/1", f"{f + 28}:x/1"]
        f += 34
    return " ".join(events)


SCHEMA = None  # the game's table schema, read from the checker in main


def table_of(path):
    """The schema's table of a file (an exact path first, then a pattern), or None."""
    if path in SCHEMA.tables:
        return SCHEMA.tables[path]
    for pattern, table in SCHEMA.tables.items():
        head, star, tail = pattern.partition("*")
        if star and path.startswith(head) and path.endswith(tail) and "/" not in path[len(head):]:
            return table
    return None


def is_table(path):
    return table_of(path) is not None


def unnoticeable(path, kind, damaged):
    """Why no reader can notice a (file, damage) case, or None. Such cases stay in the table,
    skipped, so a sample drawn with a seed stays the same."""
    table = table_of(path)
    if table is None:
        return None
    # A whole line of text the game draws as it is (a script line is read for its tags).
    free_text = table["wholeLines"] and "maxWidth" in table["columns"][0]
    if free_text and kind in ("extra-column", "missing-column"):
        return "%s is free text: a comma more or less is still a good line" % table["rowsAre"]
    # Rows of a table without a fixed count, none of them addressed by its place: the table cut
    # to fewer whole lines, as many as it needs or more, is as good as the one it came from.
    interchangeable = (table["minRows"] < table["maxRows"] and "*" in table["path"] and not table["patchCountHeader"] and
                       all(c["kind"] == "number" for c in table["columns"]))
    lines = damaged.split(b"\r\n")
    if (interchangeable and kind in ("missing-rows", "truncated") and damaged.endswith(b"\r\n") and
            len(lines) - 1 >= table["minRows"]):
        return "a list of %d or more whole lines (%s each) is valid at any length" % (table["minRows"], table["rowsAre"])
    return None


def numbers_replaced(data, value):
    """Every integer field of every line after the first replaced by value."""
    lines = data.split(b"\r\n")
    out = []
    for i, line in enumerate(lines):
        fields = line.replace(b"\t", b",").split(b",")
        changed = [value if (i > 0 or len(lines) < 3) and f.strip().lstrip(b"-+").isdigit() else f for f in fields]
        out.append(b",".join(changed))
    return b"\r\n".join(out)


def numbers_rewritten(data, form):
    """Every integer field of every line after the first written in another form."""
    lines = data.split(b"\r\n")
    out = []
    for i, line in enumerate(lines):
        fields = line.replace(b"\t", b",").split(b",")
        changed = [form(f) if (i > 0 or len(lines) < 3) and f.strip().lstrip(b"-+").isdigit() else f for f in fields]
        out.append(b",".join(changed))
    return b"\r\n".join(out)


FULL_WIDTH_DIGITS = {ord(str(n)): "０１２３４５６７８９"[n].encode("cp932") for n in range(10)}


def full_width(field):
    return b"".join(FULL_WIDTH_DIGITS.get(c, bytes([c])) for c in field)


def as_utf8(data):
    """The text saved as UTF-8 (a file of ASCII only stays as it was)."""
    return data.decode("cp932", "replace").encode("utf-8")


def control_bytes(data):
    """A NUL and a bell at the end of the second line (the first of a one-line file)."""
    lines = data.split(b"\r\n")
    at = 1 if len(lines) > 2 else 0
    lines[at] += b"\x00\x07"
    return b"\r\n".join(lines)


def extra_rows(data):
    """300 copies of the last line appended."""
    lines = [l for l in data.split(b"\r\n") if l]
    last = lines[-1] if lines else b"1"
    return data + (last + b"\r\n") * 300


# name -> (applies to, damage function or None for a missing file, the game must notice it)
def damages():
    rnd = random.Random(17)
    garbage = bytes(rnd.randrange(256) for _ in range(3000))
    return {
        "missing": (lambda p: True, None, True),
        "empty": (lambda p: True, lambda d: b"", True),
        "truncated": (lambda p: True, lambda d: d[: len(d) // 3], False),
        "lf-only": (is_table, lambda d: d.replace(b"\r\n", b"\n"), False),
        "invalid-sjis": (is_table, lambda d: d[:8] + b"\x81\x7f\xff\xa0" + d[8:], False),
        "out-of-range": (is_table, lambda d: numbers_replaced(d, b"2147483648"), True),
        "extreme-negative": (is_table, lambda d: numbers_replaced(d, b"-2147483649"), True),
        "extra-column": (is_table, lambda d: d.replace(b"\r\n", b",7\r\n"), True),
        "missing-column": (is_table, lambda d: b"\r\n".join(l.rsplit(b",", 1)[0] for l in d.split(b"\r\n")), False),
        "extra-rows": (is_table, extra_rows, True),
        "missing-rows": (is_table, lambda d: b"\r\n".join(d.split(b"\r\n")[: max(1, d.count(b"\r\n") // 2)]) + b"\r\n", False),
        "garbage": (lambda p: True, lambda d: garbage, True),
        "fifo": (lambda p: True, "fifo", True),
        "link-to-dev-zero": (lambda p: True, "link-to-dev-zero", True),
        "huge-picture": (lambda p: p.endswith(".png"), lambda d: png_declaring(16384, 16384), True),
        "id3-only": (lambda p: p.endswith(".mp3"), lambda d: b"ID3\x04\0\0\0\0\x08\0" + b"\0" * 1024, True),
        "wav-chunk-too-large": (lambda p: p.endswith(".wav"), lambda d: wave_chunk_claiming(d, 0xFFFFFFF0), True),
        "utf8-bom": (is_table, lambda d: b"\xef\xbb\xbf" + d, True),
        "utf8-text": (is_table, as_utf8, True),
        "control-bytes": (is_table, control_bytes, True),
        "number-plus": (is_table, lambda d: numbers_rewritten(d, lambda f: b"+" + f.lstrip(b"+")), True),
        "number-space": (is_table, lambda d: numbers_rewritten(d, lambda f: b" " + f), True),
        "number-hex": (is_table, lambda d: numbers_rewritten(d, lambda f: b"0x" + f), True),
        "number-full-width": (is_table, lambda d: numbers_rewritten(d, full_width), True),
        "number-decimal": (is_table, lambda d: numbers_rewritten(d, lambda f: f + b".0"), True),
        "number-exponent": (is_table, lambda d: numbers_rewritten(d, lambda f: f + b"e0"), True),
        "number-minus-zero": (is_table, lambda d: numbers_rewritten(d, lambda f: b"-0"), True),
    }


def png_declaring(width, height):
    """A PNG that declares width x height pixels in about a megabyte: every row filtered,
    all zero, compressed."""
    import struct
    import zlib

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    rows = zlib.compressobj(9)
    row = b"\0" * (1 + width * 4)
    data = b"".join(rows.compress(row) for _ in range(height // 16)) + rows.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", data) + chunk(b"IEND", b""))


def wave_chunk_claiming(data, claim):
    """The wave with its "data" chunk claiming `claim` bytes."""
    at = data.find(b"data", 12)
    return data[: at + 4] + claim.to_bytes(4, "little") + data[at + 8:] if at >= 0 else data


# A data file replaced by something that is no file (name -> make it at the path). Nothing may
# wait on it or read it without bound.
def make_fifo(target):
    os.mkfifo(target)


def make_zero_link(target):
    os.symlink("/dev/zero", target)


SPECIAL = {"fifo": make_fifo, "link-to-dev-zero": make_zero_link}


def data_files():
    files = []
    for base, _, names in os.walk(os.path.join(ROOT, "Data")):
        for n in sorted(names):
            if n == "LICENSE":  # the licence text, not read by the game
                continue
            full = os.path.join(base, n)
            files.append(os.path.relpath(full, ROOT))
    return sorted(files)


# Files the game does not read, or reads only when the player asks (the font is registered
# before anything else and is checked separately).
UNREAD = {"Data/Img/message_window.png", "Data/Img/white.png", "Data/Img/orenge.png", "Data/Img/icon.png"}


def run_case(args, path, kind):
    applies, damage, noticed = damages()[kind]
    original = open(os.path.join(ROOT, path), "rb").read()
    reason = unnoticeable(path, kind, damage(original)) if callable(damage) else None
    if reason:
        return (path, kind, "skip", reason)
    work = tempfile.mkdtemp(prefix="veltrask-damage-")
    try:
        tree = os.path.join(work, "Data")
        shutil.copytree(os.path.join(ROOT, "Data"), tree, copy_function=os.link)
        target = os.path.join(work, path)
        os.unlink(target)  # a fresh file, not the hard link
        if isinstance(damage, str):
            SPECIAL[damage](target)
        elif damage is not None:
            damaged = damage(original)
            if damaged == original:
                return (path, kind, "skip", "the damage leaves this file as it was")
            with open(target, "wb") as f:
                f.write(damaged)
        env = dict(os.environ, VELTRASK_HEADLESS="1", ASAN_OPTIONS="detect_leaks=0",
                   UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1")
        problems = []
        try:
            game = subprocess.run([args.shot, "--root", work, "--seed", "1", "--frames", str(FRAMES),
                                   "--draw-every", str(DRAW_EVERY), "--keys", keys()],
                                  capture_output=True, env=env, timeout=300)
            err = game.stderr.decode("utf-8", "replace")
            if game.returncode not in (0, 1) or "runtime error" in err or "Sanitizer" in err:
                problems.append(f"game failed (status {game.returncode}): {err[-1500:]}")
            elif noticed and path not in err and path not in UNREAD:
                problems.append("the game says nothing naming the file")
        except subprocess.TimeoutExpired:
            problems.append("the game hung")
        try:
            check = subprocess.run([args.check, work], capture_output=True, env=env, timeout=600)
            out = check.stdout.decode("utf-8", "replace") + check.stderr.decode("utf-8", "replace")
            if check.returncode == 0 or (path not in out and path not in UNREAD):
                problems.append("veltrask-check does not report the file")
            if "runtime error" in out or "Sanitizer" in out:
                problems.append("veltrask-check failed: " + out[-1500:])
        except subprocess.TimeoutExpired:
            problems.append("veltrask-check hung")
        return (path, kind, "FAIL" if problems else "ok", "; ".join(problems))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shot", required=True)
    parser.add_argument("--check", required=True)
    parser.add_argument("--sample", type=int, default=0)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--only", default="")
    parser.add_argument("--kinds", default="")
    parser.add_argument("--one-per-extension", action="store_true")
    parser.add_argument("--case", action="append", default=[], help="only this FILE:KIND case (repeatable)")
    args = parser.parse_args()
    args.shot = os.path.abspath(args.shot)
    args.check = os.path.abspath(args.check)
    global SCHEMA
    SCHEMA = table_schema.load(args.check)
    kinds = damages()
    cases = [(p, k) for p in data_files() if args.only in p for k, (applies, _, _) in kinds.items() if applies(p)]
    if args.case:
        cases = [(p, k) for p, k in cases if f"{p}:{k}" in args.case]
    if args.kinds:
        wanted = args.kinds.split(",")
        unknown = [k for k in wanted if k not in kinds]
        if unknown:
            parser.error(f"unknown kinds of damage: {', '.join(unknown)}")
        cases = [(p, k) for p, k in cases if k in wanted]
    if args.one_per_extension:
        seen = set()
        cases = [(p, k) for p, k in cases
                 if (os.path.splitext(p)[1], k) not in seen and not seen.add((os.path.splitext(p)[1], k))]
    if args.sample:
        seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 30)
        print(f"damage: sample of {args.sample} cases, seed {seed}")
        cases = random.Random(seed).sample(cases, min(args.sample, len(cases)))
    failed = 0
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for path, kind, status, detail in pool.map(lambda c: run_case(args, *c), cases):
            if status == "FAIL":
                failed += 1
            print(f"{status:4} {kind:16} {path} {detail}", flush=True)
    print(f"damage: {len(cases)} cases, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
