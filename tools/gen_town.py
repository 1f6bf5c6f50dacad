#!/usr/bin/python3
"""Writes the town's art and map data under Data/ (tile sheets, level maps, style and object
patches, the road, point tables, walker figures, speech balloon).

    /usr/bin/python3 tools/gen_town.py           write everything into Data/
    /usr/bin/python3 tools/gen_town.py --check   rebuild in memory and compare with Data/

Both end by running tools/check_town.py over Data/ (map sizes, tile ids, patches, points,
reachability of every customer route, figures left in sight).
"""

import argparse
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))

from town.build import build_all  # noqa: E402
import check_town  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true",
                    help="compare a fresh build with the files in Data/ instead of writing")
    args = ap.parse_args()
    files = build_all()
    if args.check:
        bad = 0
        for rel, data in sorted(files.items()):
            path = os.path.join(ROOT, rel)
            try:
                with open(path, "rb") as f:
                    old = f.read()
            except OSError:
                old = None
            if old != data:
                print("differs: %s" % rel)
                bad += 1
        print("%d of %d files differ" % (bad, len(files)))
        return 1 if bad else check_town.main()
    for rel, data in sorted(files.items()):
        path = os.path.join(ROOT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    print("wrote %d files" % len(files))
    return check_town.main()


if __name__ == "__main__":
    sys.exit(main())
