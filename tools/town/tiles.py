"""The tile bank: deduplicates 46 x 24 pieces into tile ids and writes the two chip sheets."""

import hashlib

from PIL import Image

from . import geom

SHEET_COLS, SHEET_ROWS = 14, 30
PER_SHEET = SHEET_COLS * SHEET_ROWS
MAX_TILES = 2 * PER_SHEET


def keyed_rgb(tile):
    """The tile as RGB with every transparent pixel set to the key colour."""
    bg = Image.new("RGB", tile.size, geom.KEY)
    bg.paste(tile.convert("RGB"), (0, 0), tile.getchannel("A"))
    return bg


class TileBank:
    def __init__(self):
        self.images = []
        self.index = {}
        self.add(Image.new("RGBA", (geom.TILE_W, geom.TILE_H), (0, 0, 0, 0)))  # id 0: nothing

    @staticmethod
    def digest(tile):
        return hashlib.sha1(keyed_rgb(tile).tobytes()).digest()

    def add(self, tile, group=b""):
        """The id of the tile; equal pictures share an id only within one group."""
        rgb = keyed_rgb(tile)
        k = hashlib.sha1(rgb.tobytes()).digest() + group
        tid = self.index.get(k)
        if tid is None:
            tid = len(self.images)
            self.index[k] = tid
            self.images.append(rgb)
        return tid

    def __len__(self):
        return len(self.images)

    def sheets(self):
        if len(self.images) > MAX_TILES:
            raise ValueError("tile bank holds %d tiles, the sheets hold %d" %
                             (len(self.images), MAX_TILES))
        out = []
        for s in range(2):
            sheet = Image.new("RGB", (SHEET_COLS * geom.TILE_W, SHEET_ROWS * geom.TILE_H),
                              geom.KEY)
            for k in range(PER_SHEET):
                t = s * PER_SHEET + k
                if t >= len(self.images):
                    break
                sheet.paste(self.images[t], ((k % SHEET_COLS) * geom.TILE_W,
                                             (k // SHEET_COLS) * geom.TILE_H))
            out.append(sheet)
        return out
