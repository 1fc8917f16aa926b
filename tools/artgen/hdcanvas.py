# SPDX-License-Identifier: GPL-3.0-or-later
"""A full-colour drawing surface with the classic Canvas's interface.

The designs draw in classic units; this surface holds `scale` x `scale` pixels
per unit in 24-bit colour. Shapes get antialiased edges: polygons, ellipses and
strokes by their coverage of each pixel (exact across a row, on several
sub-rows down it), painters by supersampling the pixels where their colour
changes. A blend of two palette colours is the mixed colour, not a dither.
Whole classic pixels (put, fill_rect) stay sharp squares.
"""

import math

from canvas import VGA, Blend
import outline

SUB_ROWS = 4        # sub-rows a polygon is sampled on within each pixel row
SUPERSAMPLE = 4     # samples across and down an edge pixel of a painter
EDGE = 24           # a change of colour (0-255) between pixels that is an edge
ELLIPSE_STEPS = 96  # straight pieces of a full ellipse


def resolve(colour, palette=VGA):
    """A colour as (r, g, b, alpha), or None for nothing drawn."""
    if colour is None:
        return None
    if isinstance(colour, Blend):
        t = max(0.0, min(1.0, colour.mix))
        r2, g2, b2 = palette[colour.second]
        if colour.first is None:
            return (r2, g2, b2, t)
        r1, g1, b1 = palette[colour.first]
        return (r1 + (r2 - r1) * t, g1 + (g2 - g1) * t, b1 + (b2 - b1) * t, 1.0)
    r, g, b = palette[colour]
    return (r, g, b, 1.0)


def _differs(a, b):
    if a is None or b is None:
        return a is not b
    return (abs(a[0] - b[0]) > EDGE or abs(a[1] - b[1]) > EDGE or abs(a[2] - b[2]) > EDGE
            or abs(a[3] - b[3]) > 0.1)


class HdCanvas:
    def __init__(self, width, height, fill=0, scale=6, palette=VGA):
        self.width = width
        self.height = height
        self.scale = scale
        self.palette = palette
        r, g, b = palette[fill]
        self.rgb = [[(r, g, b)] * (width * scale) for _ in range(height * scale)]
        self.clip = (0, 0, width, height)

    def copy(self):
        other = HdCanvas(self.width, self.height, 0, self.scale, self.palette)
        other.rgb = [row[:] for row in self.rgb]
        other.clip = self.clip
        return other

    def set_clip(self, x0, y0, x1, y1):
        self.clip = (max(0, x0), max(0, y0), min(self.width, x1), min(self.height, y1))

    def reset_clip(self):
        self.clip = (0, 0, self.width, self.height)

    def _pixel_clip(self):
        s = self.scale
        x0, y0, x1, y1 = self.clip
        return int(x0 * s), int(y0 * s), int(x1 * s), int(y1 * s)

    def _cover(self, row, x, colour, coverage):
        """Lays colour (r, g, b, alpha) over pixel x of a row with a coverage."""
        a = colour[3] * coverage
        if a >= 1.0:
            row[x] = colour[:3]
        elif a > 0.0:
            r, g, b = row[x]
            row[x] = (r + (colour[0] - r) * a, g + (colour[1] - g) * a, b + (colour[2] - b) * a)

    def _box(self, x0, y0, x1, y1, colour):
        """Fills whole pixels x0 <= x < x1, y0 <= y < y1 within the clip."""
        colour = resolve(colour, self.palette)
        if colour is None:
            return
        cx0, cy0, cx1, cy1 = self._pixel_clip()
        x0, y0, x1, y1 = max(x0, cx0), max(y0, cy0), min(x1, cx1), min(y1, cy1)
        if x0 >= x1:
            return
        for y in range(y0, y1):
            row = self.rgb[y]
            if colour[3] >= 1.0:
                row[x0:x1] = [colour[:3]] * (x1 - x0)
            else:
                for x in range(x0, x1):
                    self._cover(row, x, colour, 1.0)

    # ------------------------------------------------ the classic operations

    def put(self, x, y, colour):
        s = self.scale
        self._box(x * s, y * s, x * s + s, y * s + s, colour)

    def fill_rect(self, x, y, w, h, colour):
        s = self.scale
        self._box(round(x * s), round(y * s), round((x + w) * s), round((y + h) * s), colour)

    def frame_rect(self, x, y, w, h, colour):
        self.fill_rect(x, y, w, 1, colour)
        self.fill_rect(x, y + h - 1, w, 1, colour)
        self.fill_rect(x, y, 1, h, colour)
        self.fill_rect(x + w - 1, y, 1, h, colour)

    def line(self, x0, y0, x1, y1, colour):
        """A line one classic pixel wide through the centres of its end
        pixels: square across rows and columns, a smooth stroke otherwise."""
        if x0 == x1 or y0 == y1:
            self.fill_rect(min(x0, x1), min(y0, y1), abs(x1 - x0) + 1, abs(y1 - y0) + 1, colour)
        else:
            self.thick_line(x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5, 0.5, colour)

    def stamp(self, x, y, rows, colour, mark="#"):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == mark:
                    self.put(x + dx, y + dy, colour)

    def stamp_map(self, x, y, rows, legend):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch in legend:
                    self.put(x + dx, y + dy, legend[ch])

    def draw_glyph(self, x, y, char, rows, colour, bold=False):
        """The character's outline in the box the pixel font's character
        covers, so that the layout is the classic one."""
        rings = outline.fitted(char, *outline.glyph_box(x, y, rows, bold))
        self.fill_path(rings, colour, nonzero=True)

    def paste(self, other, x, y, transparent=None):
        """Copies another surface of the same scale (a classic Canvas at
        scale 1) in, whatever its palette."""
        s = self.scale
        width = self.width * s
        for dy, line in enumerate(other.rgb if isinstance(other, HdCanvas) else other.rgb_rows()):
            yy = y * s + dy
            if 0 <= yy < len(self.rgb):
                start = x * s
                piece = line[:max(0, width - start)]
                self.rgb[yy][start:start + len(piece)] = piece

    def fill_polygon(self, points, colour):
        self.fill_path([points], colour, nonzero=False)

    def fill_ellipse(self, cx, cy, rx, ry, colour):
        ring = [(cx + rx * math.cos(2 * math.pi * n / ELLIPSE_STEPS),
                 cy + ry * math.sin(2 * math.pi * n / ELLIPSE_STEPS)) for n in range(ELLIPSE_STEPS)]
        self.fill_path([ring], colour, nonzero=True)

    def thick_line(self, x0, y0, x1, y1, radius, colour):
        """A stroke with round ends, as one convex outline."""
        angle = math.atan2(y1 - y0, x1 - x0)
        half = ELLIPSE_STEPS // 2
        ring = []
        for (ex, ey), start in (((x1, y1), angle - math.pi / 2), ((x0, y0), angle + math.pi / 2)):
            for n in range(half + 1):
                a = start + math.pi * n / half
                ring.append((ex + radius * math.cos(a), ey + radius * math.sin(a)))
        self.fill_path([ring], colour, nonzero=True)

    # ------------------------------------------------------------ the filling

    def fill_path(self, rings, colour, nonzero):
        """Fills closed polygons given in classic units, by the nonzero or
        the even-odd rule, antialiased by each pixel's covered share."""
        colour = resolve(colour, self.palette)
        if colour is None:
            return
        s = self.scale
        edges = []
        for ring in rings:
            for n, (ax, ay) in enumerate(ring):
                bx, by = ring[(n + 1) % len(ring)]
                if ay != by:
                    direction = 1 if by > ay else -1
                    if ay > by:
                        ax, ay, bx, by = bx, by, ax, ay
                    edges.append((ay * s, by * s, ax * s, (bx - ax) / (by - ay), direction))
        if not edges:
            return
        cx0, cy0, cx1, cy1 = self._pixel_clip()
        top = max(cy0, int(math.floor(min(e[0] for e in edges))))
        bottom = min(cy1, int(math.ceil(max(e[1] for e in edges))))
        weight = 1.0 / SUB_ROWS
        for y in range(top, bottom):
            active = [e for e in edges if e[0] < y + 1 and e[1] > y]
            if not active:
                continue
            coverage = {}
            for k in range(SUB_ROWS):
                sy = y + (k + 0.5) * weight
                crossings = sorted((ax + (sy - ay) * slope, d)
                                   for ay, by, ax, slope, d in active if ay <= sy < by)
                winding = 0
                for n, (x, d) in enumerate(crossings[:-1]):
                    winding = winding + d if nonzero else winding ^ 1
                    if winding == 0:
                        continue
                    a = max(float(cx0), x)
                    b = min(float(cx1), crossings[n + 1][0])
                    if a < b:
                        self._add_span(coverage, a, b, weight)
            row = self.rgb[y]
            for x, c in coverage.items():
                self._cover(row, x, colour, min(1.0, c))

    @staticmethod
    def _add_span(coverage, a, b, weight):
        ia, ib = int(a), int(b)
        if ia == ib:
            coverage[ia] = coverage.get(ia, 0.0) + (b - a) * weight
            return
        coverage[ia] = coverage.get(ia, 0.0) + (ia + 1 - a) * weight
        for x in range(ia + 1, ib):
            coverage[x] = coverage.get(x, 0.0) + weight
        if b > ib:
            coverage[ib] = coverage.get(ib, 0.0) + (b - ib) * weight

    def shade(self, x0, y0, x1, y1, paint):
        """Calls paint for the centre of every pixel of the classic pixels the
        box touches, and for a grid of samples in each pixel whose colour
        differs from a neighbour's, so that edges come out smooth."""
        s = self.scale
        cx0, cy0, cx1, cy1 = self._pixel_clip()
        px0 = max(cx0, int(math.floor(x0)) * s)
        py0 = max(cy0, int(math.floor(y0)) * s)
        px1 = min(cx1, int(math.ceil(x1)) * s)
        py1 = min(cy1, int(math.ceil(y1)) * s)
        if px0 >= px1 or py0 >= py1:
            return
        inv = 1.0 / s

        def sample(px, py):
            return resolve(paint(px * inv - 0.5, py * inv - 0.5), self.palette)

        grid = [[sample(x + 0.5, y + 0.5) for x in range(px0, px1)] for y in range(py0, py1)]
        w, h = px1 - px0, py1 - py0
        edge = [[False] * w for _ in range(h)]
        for j in range(h):
            line = grid[j]
            below = grid[j + 1] if j + 1 < h else None
            for i in range(w):
                v = line[i]
                if i + 1 < w and _differs(v, line[i + 1]):
                    edge[j][i] = edge[j][i + 1] = True
                if below is not None and _differs(v, below[i]):
                    edge[j][i] = edge[j + 1][i] = True
        steps = [(k + 0.5) / SUPERSAMPLE for k in range(SUPERSAMPLE)]
        share = 1.0 / (SUPERSAMPLE * SUPERSAMPLE)
        for j in range(h):
            row = self.rgb[py0 + j]
            for i in range(w):
                x = px0 + i
                if not edge[j][i]:
                    if grid[j][i] is not None:
                        self._cover(row, x, grid[j][i], 1.0)
                    continue
                # Average the samples over what is already there.
                r0, g0, b0 = row[x]
                r = g = b = 0.0
                for sy in steps:
                    for sx in steps:
                        c = sample(x + sx, py0 + j + sy)
                        if c is None:
                            r += r0
                            g += g0
                            b += b0
                        else:
                            a = c[3]
                            r += r0 + (c[0] - r0) * a
                            g += g0 + (c[1] - g0) * a
                            b += b0 + (c[2] - b0) * a
                row[x] = (r * share, g * share, b * share)

    def rgb_rows(self):
        """The pixels as rows of whole (r, g, b) values."""
        return [[(int(r + 0.5), int(g + 0.5), int(b + 0.5)) for r, g, b in row] for row in self.rgb]
