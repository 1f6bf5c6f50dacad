"""Drawing in world coordinates on a local RGBA canvas, and cutting it into per-cell pieces.

Every colour is drawn fully opaque, so alpha is always 0 or 255 and the cut pieces keep hard
edges against the transparent colour.
"""

from PIL import Image, ImageChops, ImageDraw

from . import geom


def shade(c, f):
    return tuple(max(0, min(255, int(round(k * f)))) for k in c[:3])


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Canvas:
    """A rectangle of the town picture, [ox, ox + w) x [oy, oy + h) in town pixels."""

    def __init__(self, ox, oy, w, h):
        self.ox, self.oy = int(ox), int(oy)
        self.img = Image.new("RGBA", (int(w), int(h)), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.img)

    @classmethod
    def around(cls, u0, v0, u1, v1, height, margin=8):
        """A canvas holding the footprint [u0,u1) x [v0,v1) and everything up to `height`."""
        xs, ys = [], []
        for u in (u0, u1):
            for v in (v0, v1):
                for h in (0, height):
                    x, y = geom.project(u, v, h)
                    xs.append(x)
                    ys.append(y)
        x0, y0 = int(min(xs)) - margin, int(min(ys)) - margin
        x1, y1 = int(max(xs)) + margin, int(max(ys)) + margin
        return cls(x0, y0, x1 - x0, y1 - y0)

    # -- primitives ---------------------------------------------------------------------------
    def pt(self, u, v, h=0.0):
        # snapped to a 1/8-pixel grid: exact in binary, so a drawing moved by whole cells
        # rasterises to exactly the same pixels
        x, y = geom.project(u, v, h)
        return (round((x - self.ox) * 8) / 8.0, round((y - self.oy) * 8) / 8.0)

    def poly(self, pts3, fill, outline=None):
        pts = [self.pt(*p) for p in pts3]
        self.draw.polygon(pts, fill=tuple(fill[:3]) + (255,),
                          outline=None if outline is None else tuple(outline[:3]) + (255,))

    def line(self, p, q, color, width=1):
        self.draw.line([self.pt(*p), self.pt(*q)], fill=tuple(color[:3]) + (255,), width=width)

    def px(self, x, y, color):
        """Plot one pixel given in town coordinates."""
        xi, yi = int(x) - self.ox, int(y) - self.oy
        if 0 <= xi < self.img.width and 0 <= yi < self.img.height:
            self.img.putpixel((xi, yi), tuple(color[:3]) + (255,))

    def rect_px(self, x0, y0, x1, y1, color):
        """Filled rectangle in town pixels, [x0, x1] x [y0, y1] inclusive."""
        self.draw.rectangle([int(x0) - self.ox, int(y0) - self.oy, int(x1) - self.ox,
                             int(y1) - self.oy], fill=tuple(color[:3]) + (255,))

    def ellipse_px(self, cx, cy, rx, ry, color):
        self.draw.ellipse([int(cx - rx) - self.ox, int(cy - ry) - self.oy,
                           int(cx + rx) - self.ox, int(cy + ry) - self.oy],
                          fill=tuple(color[:3]) + (255,))

    def box(self, u0, v0, u1, v1, h0, h1, color, top=None, left=None, right=None,
            outline=None, faces="tlr"):
        """An upright box; visible faces are the top, the u0 face (left) and the v1 face (right)."""
        top = top or shade(color, 1.12)
        left = left or color
        right = right or shade(color, 0.78)
        if "l" in faces:
            self.poly([(u0, v0, h0), (u0, v1, h0), (u0, v1, h1), (u0, v0, h1)], left, outline)
        if "r" in faces:
            self.poly([(u0, v1, h0), (u1, v1, h0), (u1, v1, h1), (u0, v1, h1)], right, outline)
        if "t" in faces:
            self.poly([(u0, v0, h1), (u1, v0, h1), (u1, v1, h1), (u0, v1, h1)], top, outline)

    def wall_v(self, u0, u1, v, h0, h1, color, outline=None):
        """A vertical panel on the line v = const (seen from +v), u in [u0, u1]."""
        self.poly([(u0, v, h0), (u1, v, h0), (u1, v, h1), (u0, v, h1)], color, outline)

    def wall_u(self, u, v0, v1, h0, h1, color, outline=None):
        """A vertical panel on the line u = const (seen from -u), v in [v0, v1]."""
        self.poly([(u, v0, h0), (u, v1, h0), (u, v1, h1), (u, v0, h1)], color, outline)

    def disc(self, u, v, h, rx, ry, color):
        x, y = self.pt(u, v, h)
        self.draw.ellipse([round(x - rx), round(y - ry), round(x + rx) - 1, round(y + ry) - 1],
                          fill=tuple(color[:3]) + (255,))

    def paste(self, other):
        self.img.alpha_composite(other.img, (other.ox - self.ox, other.oy - self.oy))

    # -- cutting --------------------------------------------------------------------------------
    def cut(self):
        """Yield ((x, y), tile) for every cell whose diamond holds a drawn pixel."""
        x0, y0 = self.ox, self.oy
        x1, y1 = x0 + self.img.width, y0 + self.img.height
        alpha = self.img.getchannel("A")
        for (cx, cy) in geom.cells_in_rect(x0, y0, x1, y1):
            tx, ty = geom.tile_origin(cx, cy)
            box = (tx - x0, ty - y0, tx - x0 + geom.TILE_W, ty - y0 + geom.TILE_H)
            a = ImageChops.multiply(alpha.crop(box), geom.DIAMOND)
            if a.getbbox() is None:
                continue
            tile = self.img.crop(box)
            tile.putalpha(a)
            yield (cx, cy), tile
