# SPDX-License-Identifier: GPL-3.0-or-later
"""The drawing surfaces of the card art.

The designs draw in classic units, the pixels of the 16-colour images. The
classic surface, Canvas, stores palette indices: what is drawn there is exactly
what the BMP will hold. The same designs draw on hdcanvas.HdCanvas, which
holds full colour at several pixels per unit, and on svgcanvas.SvgCanvas.

A painter handed to shade() is called with the position of a sample less half
a pixel: at scale 1 that is the index of the pixel, so `x + 0.5` is the
pixel's centre; at higher scales it falls in between, `x + 0.5` is still the
point sampled and cell(x) the classic pixel it lies in.
"""

import math

# The sixteen colours of the classic VGA desktop, in their standard order.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)

# A 4 x 4 ordered-dither threshold matrix; thresholds are (n + 0.5) / 16 so
# that a mix of 0 is never the second colour and a mix of 1 always is.
_BAYER = [
    [0, 8, 2, 10],
    [12, 4, 14, 6],
    [3, 11, 1, 9],
    [15, 7, 13, 5],
]


class Blend:
    """A mix of two palette colours: the classic surface dithers it, the
    full-colour ones blend it. A first colour of None means what is already
    there, so a blend can also lay a colour over part of a picture."""

    __slots__ = ("first", "second", "mix")

    def __init__(self, first, second, mix):
        self.first = first
        self.second = second
        self.mix = mix


def blend(first, second, mix):
    return Blend(first, second, mix)


def dither_pick(x, y, first, second, mix):
    """The colour of pixel (x, y) in an ordered blend of two colours."""
    return second if mix * 16 > _BAYER[y & 3][x & 3] + 0.5 else first


def cell(v):
    """The classic pixel a painter's sample lies in (see the module's text)."""
    return int(math.floor(v + 0.5))


def surface(width, height, fill=BLACK, scale=1, palette=VGA):
    """A surface of width x height classic units: the paletted Canvas at
    scale 1, a full-colour one with scale x scale pixels per unit above.
    The palette says what each of the sixteen colours is; every classic
    image has the VGA one."""
    if scale == 1:
        return Canvas(width, height, fill, palette)
    from hdcanvas import HdCanvas
    return HdCanvas(width, height, fill, scale, palette)


class Canvas:
    scale = 1

    def __init__(self, width, height, fill=BLACK, palette=VGA):
        self.width = width
        self.height = height
        self.palette = palette
        self.pixels = [[fill] * width for _ in range(height)]
        self.clip = (0, 0, width, height)

    def copy(self):
        other = Canvas(self.width, self.height, palette=self.palette)
        other.pixels = [row[:] for row in self.pixels]
        other.clip = self.clip
        return other

    def rgb_rows(self):
        """The pixels as rows of (r, g, b), through the palette."""
        return [[self.palette[c] for c in row] for row in self.pixels]

    def set_clip(self, x0, y0, x1, y1):
        """Restricts drawing to x0 <= x < x1, y0 <= y < y1."""
        self.clip = (max(0, x0), max(0, y0), min(self.width, x1), min(self.height, y1))

    def reset_clip(self):
        self.clip = (0, 0, self.width, self.height)

    def get(self, x, y):
        return self.pixels[y][x]

    def put(self, x, y, colour):
        x0, y0, x1, y1 = self.clip
        if x0 <= x < x1 and y0 <= y < y1:
            if isinstance(colour, Blend):
                colour = dither_pick(x, y, colour.first, colour.second, colour.mix)
                if colour is None:
                    return
            self.pixels[y][x] = colour

    def fill_rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def frame_rect(self, x, y, w, h, colour):
        for xx in range(x, x + w):
            self.put(xx, y, colour)
            self.put(xx, y + h - 1, colour)
        for yy in range(y, y + h):
            self.put(x, yy, colour)
            self.put(x + w - 1, yy, colour)

    def line(self, x0, y0, x1, y1, colour):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            self.put(x0, y0, colour)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def shade(self, x0, y0, x1, y1, paint):
        """Calls paint(x, y) for every pixel centre inside the box; the
        painter returns a colour or None to leave the pixel alone."""
        for y in range(int(math.floor(y0)), int(math.ceil(y1))):
            for x in range(int(math.floor(x0)), int(math.ceil(x1))):
                colour = paint(x, y)
                if colour is not None:
                    self.put(x, y, colour)

    def fill_ellipse(self, cx, cy, rx, ry, colour):
        """Fills the ellipse centred on (cx, cy); pixel centres are at +0.5."""
        def paint(x, y):
            u = (x + 0.5 - cx) / rx
            v = (y + 0.5 - cy) / ry
            return colour if u * u + v * v <= 1.0 else None
        self.shade(cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1, paint)

    def fill_polygon(self, points, colour):
        """Even-odd scanline fill sampled at pixel centres."""
        ys = [p[1] for p in points]
        for y in range(int(math.floor(min(ys))), int(math.ceil(max(ys))) + 1):
            sy = y + 0.5
            crossings = []
            for i, (ax, ay) in enumerate(points):
                bx, by = points[(i + 1) % len(points)]
                if (ay <= sy < by) or (by <= sy < ay):
                    crossings.append(ax + (sy - ay) * (bx - ax) / (by - ay))
            crossings.sort()
            for left, right in zip(crossings[0::2], crossings[1::2]):
                for x in range(int(math.ceil(left - 0.5)), int(math.ceil(right - 0.5))):
                    self.put(x, y, colour)

    def thick_line(self, x0, y0, x1, y1, radius, colour):
        """A stroke with round ends: every pixel centre within radius of the
        segment."""
        def paint(x, y):
            px, py = x + 0.5, y + 0.5
            dx, dy = x1 - x0, y1 - y0
            length2 = dx * dx + dy * dy
            t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
            ex, ey = x0 + t * dx - px, y0 + t * dy - py
            return colour if ex * ex + ey * ey <= radius * radius else None
        self.shade(min(x0, x1) - radius - 1, min(y0, y1) - radius - 1,
                   max(x0, x1) + radius + 1, max(y0, y1) + radius + 1, paint)

    def stamp(self, x, y, rows, colour, mark="#"):
        """Draws a glyph given as strings; every `mark` character is a pixel."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == mark:
                    self.put(x + dx, y + dy, colour)

    def draw_glyph(self, x, y, char, rows, colour, bold=False):
        """Draws one character of a pixel font with its top left at (x, y);
        bold doubles every pixel to its right, which gives the two-pixel
        stems of a bold screen font. The full-colour surfaces draw the
        character's outline in the same box instead."""
        self.stamp(x, y, rows, colour)
        if bold:
            self.stamp(x + 1, y, rows, colour)

    def stamp_map(self, x, y, rows, legend):
        """Draws a small picture given as strings; legend maps characters to
        colours and characters missing from it are left transparent."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch in legend:
                    self.put(x + dx, y + dy, legend[ch])

    def paste(self, other, x, y, transparent=None):
        for dy in range(other.height):
            for dx in range(other.width):
                colour = other.pixels[dy][dx]
                if colour != transparent:
                    self.put(x + dx, y + dy, colour)


class Lcg:
    """A tiny seeded generator, so the art never depends on the random
    module of a particular Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state >> 8

    def below(self, n):
        return self.next() % n

    def unit(self):
        return (self.next() & 0xFFFF) / 65536.0


# Card backs share one frame: a black outline, a two-pixel white margin and a
# black line around a 48 x 48 picture. A face-down card that is covered shows
# only its top five rows, which are exactly this frame and one picture row.
PICTURE = 4
PICTURE_SIZE = 48


def back_canvas(scale=1):
    card = surface(56, 56, WHITE, scale)
    card.frame_rect(0, 0, 56, 56, BLACK)
    card.frame_rect(3, 3, 50, 50, BLACK)
    card.set_clip(PICTURE, PICTURE, PICTURE + PICTURE_SIZE, PICTURE + PICTURE_SIZE)
    return card


class Picture:
    """Drawing in the coordinates of a back's 48 x 48 picture."""

    def __init__(self, card):
        self.card = card
        self.o = PICTURE

    def put(self, x, y, colour):
        self.card.put(x + self.o, y + self.o, colour)

    def get(self, x, y):
        return self.card.get(x + self.o, y + self.o)

    def fill_rect(self, x, y, w, h, colour):
        self.card.fill_rect(x + self.o, y + self.o, w, h, colour)

    def frame_rect(self, x, y, w, h, colour):
        self.card.frame_rect(x + self.o, y + self.o, w, h, colour)

    def line(self, x0, y0, x1, y1, colour):
        o = self.o
        self.card.line(x0 + o, y0 + o, x1 + o, y1 + o, colour)

    def thick_line(self, x0, y0, x1, y1, radius, colour):
        o = self.o
        self.card.thick_line(x0 + o, y0 + o, x1 + o, y1 + o, radius, colour)

    def fill_ellipse(self, cx, cy, rx, ry, colour):
        self.card.fill_ellipse(cx + self.o, cy + self.o, rx, ry, colour)

    def fill_polygon(self, points, colour):
        self.card.fill_polygon([(x + self.o, y + self.o) for x, y in points], colour)

    def shade(self, x0, y0, x1, y1, paint):
        o = self.o
        self.card.shade(x0 + o, y0 + o, x1 + o, y1 + o, lambda x, y: paint(x - o, y - o))

    def stamp_map(self, x, y, rows, legend):
        self.card.stamp_map(x + self.o, y + self.o, rows, legend)

    def everywhere(self, paint):
        self.shade(0, 0, PICTURE_SIZE, PICTURE_SIZE, paint)
