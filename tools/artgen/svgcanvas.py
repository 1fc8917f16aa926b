# SPDX-License-Identifier: GPL-3.0-or-later
"""A surface that writes what is drawn on it as SVG shapes, in classic units,
for the scalable desktop icon. It knows the operations the icon's design uses;
a design that needs another one is stopped rather than drawn wrongly."""

from canvas import VGA
import outline


def _colour(index):
    return "#%02x%02x%02x" % VGA[index]


def _n(v):
    """A coordinate, short and the same on every run."""
    text = f"{v:.3f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


class SvgCanvas:
    scale = 1

    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.clip = None
        self.clips = []
        self.shapes = []
        self.fill_rect(0, 0, width, height, fill)

    def _add(self, shape):
        if self.clip is not None:
            shape = shape.replace(" ", f' clip-path="url(#clip{len(self.clips)})" ', 1)
        self.shapes.append(shape)

    def set_clip(self, x0, y0, x1, y1):
        self.clips.append((x0, y0, x1 - x0, y1 - y0))
        self.clip = len(self.clips)

    def reset_clip(self):
        self.clip = None

    def fill_rect(self, x, y, w, h, colour):
        self._add(f'<rect x="{_n(x)}" y="{_n(y)}" width="{_n(w)}" height="{_n(h)}" fill="{_colour(colour)}"/>')

    def frame_rect(self, x, y, w, h, colour):
        self._add(f'<rect x="{_n(x + 0.5)}" y="{_n(y + 0.5)}" width="{_n(w - 1)}" height="{_n(h - 1)}" '
                  f'fill="none" stroke="{_colour(colour)}" stroke-width="1"/>')

    def fill_ellipse(self, cx, cy, rx, ry, colour):
        self._add(f'<ellipse cx="{_n(cx)}" cy="{_n(cy)}" rx="{_n(rx)}" ry="{_n(ry)}" fill="{_colour(colour)}"/>')

    def thick_line(self, x0, y0, x1, y1, radius, colour):
        self._add(f'<line x1="{_n(x0)}" y1="{_n(y0)}" x2="{_n(x1)}" y2="{_n(y1)}" stroke="{_colour(colour)}" '
                  f'stroke-width="{_n(2 * radius)}" stroke-linecap="round"/>')

    def fill_polygon(self, points, colour):
        self._add(f'<path d="{self._path([points])}" fill="{_colour(colour)}" fill-rule="evenodd"/>')

    def draw_glyph(self, x, y, char, rows, colour, bold=False):
        rings = outline.fitted(char, *outline.glyph_box(x, y, rows, bold))
        self._add(f'<path d="{self._path(rings)}" fill="{_colour(colour)}"/>')

    @staticmethod
    def _path(rings):
        return " ".join("M" + " L".join(f"{_n(x)} {_n(y)}" for x, y in ring) + " Z" for ring in rings)

    def __getattr__(self, name):
        raise NotImplementedError(f"the SVG surface cannot {name}; draw the shape from lines, "
                                  "rectangles, ellipses or polygons")

    def text(self):
        clips = "".join(f'<clipPath id="clip{n + 1}"><rect x="{_n(x)}" y="{_n(y)}" width="{_n(w)}" '
                        f'height="{_n(h)}"/></clipPath>' for n, (x, y, w, h) in enumerate(self.clips))
        size = 8 * self.width    # a size for viewers that need one; the shapes scale
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{8 * self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">\n')
        body = "\n".join(self.shapes)
        defs = f"<defs>{clips}</defs>\n" if clips else ""
        return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
                f'<!-- Drawn by tools/artgen/artgen.py from the icon\'s design; do not edit. -->\n'
                f"{head}{defs}{body}\n</svg>\n")

