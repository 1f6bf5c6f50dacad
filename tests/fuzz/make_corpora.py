#!/usr/bin/env python3
"""Writes the seed corpora of the data fuzz targets from the committed Data/ into OUT:
table/ (one seed per table kind: the kind byte, then the file), map/ (the pick byte, then a
level map or patch file), script/ (the scripts) and media/ (every image and sound)."""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The order of the kinds in table_fuzz.cpp.
TABLES = [
    "Data/Info/const.csv", "Data/Info/point.csv", "Data/Goods/goods_info.csv",
    "Data/Investment/goods_investment.csv", "Data/Investment/industry_investment.csv",
    "Data/Investment/public_investment.csv", "Data/Peerage/peerage_info.csv",
    "Data/Publicity/publicity_info.csv", "Data/Extention/shop_extention_info.csv",
    "Data/Extention/warehouse_extention_info.csv", "Data/Event/event_info.csv",
    "Data/Object/object_info.csv", "Data/Decoration/Floor/floor_info.csv",
    "Data/Decoration/Wall/wall_info.csv", "Data/Decoration/Clerk/clerk_info.csv",
    "Data/Npc/spawn.csv", "Data/Npc/entrance.csv", "Data/Npc/register.csv", "Data/Npc/clerk.csv",
    "Data/List/check_list.csv", "Data/List/check0.csv", "Data/Comment/comment_info.csv",
    "Data/Ending/ending_info.csv",
]
# The order of the picks in map_fuzz.cpp (0 is a level map).
MAPS = ["Data/Map/map0.csv", "Data/Object/obj00_s0.csv", "Data/Decoration/Floor/floor00_s0.csv",
        "Data/Decoration/Wall/wall00_s0.csv", "Data/Decoration/Road/road.csv"]


def read(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read()


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    out = sys.argv[1]
    for kind, path in enumerate(TABLES):
        write(os.path.join(out, "table"), f"{kind:02d}", bytes([kind]) + read(path))
    for pick, path in enumerate(MAPS):
        write(os.path.join(out, "map"), f"{pick:02d}", bytes([pick]) + read(path))
    for name in sorted(os.listdir(os.path.join(ROOT, "Data/Script"))):
        write(os.path.join(out, "script"), name, bytes([0x55]) + read("Data/Script/" + name))
    media = os.path.join(out, "media")
    for name in sorted(os.listdir(os.path.join(ROOT, "Data/Img"))):
        write(media, "img-" + name, bytes([0]) + read("Data/Img/" + name))
    for name in sorted(os.listdir(os.path.join(ROOT, "Data/Sound"))):
        write(media, "snd-" + name, bytes([1]) + read("Data/Sound/" + name))


if __name__ == "__main__":
    main()
