#!/usr/bin/python3
"""Draw Veltrask's application icon in the hicolor sizes.

Writes dist/icons/<N>x<N>/veltrask.png for N in 16, 22, 24, 32, 48, 64, 128, 256: the little
shop of the window icon (red roof, striped awning, door and lit window) in the interface's warm
palette, drawn on a 32-unit grid and scaled to each size with pixel-exact edges, so the small
sizes stay crisp. Deterministic: the same program writes the same bytes.

    /usr/bin/python3 tools/gen_icons.py            # write into dist/icons/
    /usr/bin/python3 tools/gen_icons.py --check    # regenerate into a temp dir, compare
"""

import argparse
import filecmp
import os
import sys
import tempfile

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

OUTLINE = (74, 44, 28, 255)
WALL = (246, 228, 196, 255)
ROOF = (200, 70, 48, 255)
AWNING_RED = (214, 64, 48, 255)
AWNING_CREAM = (252, 236, 210, 255)
DOOR = (110, 66, 38, 255)
LIGHT = (255, 214, 128, 255)
GOLD = (226, 184, 104, 255)


def icon(size):
    """The shop on a 32-unit grid; each unit covers size / 32 pixels."""
    s = size / 32.0
    im = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)

    def box(x1, y1, x2, y2, colour):
        # Units, both corners inclusive as in the window icon.
        d.rectangle((round(x1 * s), round(y1 * s), round((x2 + 1) * s) - 1, round((y2 + 1) * s) - 1), fill=colour)

    def poly(points, colour):
        d.polygon([(round(x * s), round(y * s)) for x, y in points], fill=colour)

    box(5, 14, 26, 29, OUTLINE)
    box(6, 15, 25, 28, WALL)
    poly([(2, 15), (16, 3), (29, 15)], OUTLINE)
    poly([(5, 14), (16, 5), (26, 14)], ROOF)
    if size >= 48:
        # A gold sign under the ridge where there is room for it.
        box(14, 9, 17, 11, GOLD)
    for k in range(5):
        box(6 + 4 * k, 15, 9 + 4 * k, 18, AWNING_RED if k % 2 == 0 else AWNING_CREAM)
    box(9, 20, 15, 28, DOOR)
    box(18, 20, 23, 25, LIGHT)
    if size >= 64:
        box(20, 20, 20, 25, OUTLINE)  # window bars
        box(18, 22, 23, 22, OUTLINE)
        box(14, 24, 14, 24, GOLD)     # door knob
    return im


def write_all(root):
    for n in SIZES:
        folder = os.path.join(root, "dist", "icons", f"{n}x{n}")
        os.makedirs(folder, exist_ok=True)
        icon(n).save(os.path.join(folder, "veltrask.png"), optimize=False, compress_level=9)


def outputs():
    return [os.path.join("dist", "icons", f"{n}x{n}", "veltrask.png") for n in SIZES]


def main():
    ap = argparse.ArgumentParser(description="Draw the application icon in the hicolor sizes.")
    ap.add_argument("--check", action="store_true",
                    help="regenerate into a temporary folder and compare with the committed files")
    args = ap.parse_args()
    if not args.check:
        write_all(ROOT)
        return
    with tempfile.TemporaryDirectory() as tmp:
        write_all(tmp)
        differ = [p for p in outputs()
                  if not os.path.exists(os.path.join(ROOT, p))
                  or not filecmp.cmp(os.path.join(tmp, p), os.path.join(ROOT, p), shallow=False)]
    if differ:
        sys.exit("icons differ from the generator's output: " + ", ".join(differ))


if __name__ == "__main__":
    main()
