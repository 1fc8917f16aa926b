# SPDX-License-Identifier: GPL-3.0-or-later
"""The outlines of characters, read from a TrueType font, for the full-colour
renditions of the card values and letters.

Only what the cards need is read: the character map, and the simple glyphs of
the glyf table, whose quadratic curves are flattened into polygons.
"""

import struct

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

CURVE_STEPS = 8     # straight pieces per quadratic curve


class Font:
    def __init__(self, path=FONT):
        with open(path, "rb") as f:
            self.data = f.read()
        self.tables = {}
        count = struct.unpack_from(">H", self.data, 4)[0]        # 4, 2: number of tables
        for n in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", self.data, 12 + 16 * n)
            self.tables[tag.decode("latin-1")] = (offset, length)
        head = self.tables["head"][0]
        self.long_offsets = struct.unpack_from(">h", self.data, head + 50)[0] == 1  # 50, 2: indexToLocFormat
        self.glyph_count = struct.unpack_from(">H", self.data, self.tables["maxp"][0] + 4)[0]
        self.cmap = self._read_cmap()
        self.cache = {}

    def _read_cmap(self):
        """Character code -> glyph index from the Unicode BMP subtable
        (platform 3, encoding 1, format 4)."""
        base = self.tables["cmap"][0]
        count = struct.unpack_from(">H", self.data, base + 2)[0]
        for n in range(count):
            platform, encoding, offset = struct.unpack_from(">HHI", self.data, base + 4 + 8 * n)
            at = base + offset
            if (platform, encoding) == (3, 1) and struct.unpack_from(">H", self.data, at)[0] == 4:
                break
        else:
            raise ValueError("the font has no Unicode character map")
        segments = struct.unpack_from(">H", self.data, at + 6)[0] // 2
        ends = struct.unpack_from(f">{segments}H", self.data, at + 14)
        starts = struct.unpack_from(f">{segments}H", self.data, at + 16 + 2 * segments)
        deltas = struct.unpack_from(f">{segments}h", self.data, at + 16 + 4 * segments)
        range_at = at + 16 + 6 * segments
        ranges = struct.unpack_from(f">{segments}H", self.data, range_at)
        table = {}
        for n in range(segments):
            for code in range(starts[n], min(ends[n], 0xFFFE) + 1):
                if code > 0x7F:     # the cards use ASCII only
                    break
                if ranges[n] == 0:
                    glyph = (code + deltas[n]) & 0xFFFF
                else:
                    where = range_at + 2 * n + ranges[n] + 2 * (code - starts[n])
                    glyph = struct.unpack_from(">H", self.data, where)[0]
                    glyph = (glyph + deltas[n]) & 0xFFFF if glyph else 0
                table[chr(code)] = glyph
        return table

    def _glyph_span(self, glyph):
        loca = self.tables["loca"][0]
        if self.long_offsets:
            start, end = struct.unpack_from(">II", self.data, loca + 4 * glyph)
        else:
            start, end = (2 * v for v in struct.unpack_from(">HH", self.data, loca + 2 * glyph))
        return self.tables["glyf"][0] + start, end - start

    def contours(self, char):
        """The outline of a character as closed polygons in font units, y up."""
        if char not in self.cache:
            self.cache[char] = self._read_glyph(self.cmap[char])
        return self.cache[char]

    def _read_glyph(self, glyph):
        at, length = self._glyph_span(glyph)
        if length == 0:
            return []
        count = struct.unpack_from(">h", self.data, at)[0]       # 0, 2: number of contours
        if count < 0:
            raise ValueError(f"glyph {glyph} is composite, which the art does not need")
        ends = struct.unpack_from(f">{count}H", self.data, at + 10)
        points = ends[-1] + 1 if count else 0
        p = at + 10 + 2 * count
        p += 2 + struct.unpack_from(">H", self.data, p)[0]        # instructions, skipped
        flags = []
        while len(flags) < points:
            flag = self.data[p]
            p += 1
            repeat = 0
            if flag & 8:
                repeat = self.data[p]
                p += 1
            flags.extend([flag] * (repeat + 1))
        coords = []
        for short, same in ((2, 16), (4, 32)):
            value, values = 0, []
            for flag in flags:
                if flag & short:
                    delta = self.data[p]
                    p += 1
                    value += delta if flag & same else -delta
                elif not flag & same:
                    value += struct.unpack_from(">h", self.data, p)[0]
                    p += 2
                values.append(value)
            coords.append(values)
        outline = []
        first = 0
        for last in ends:
            ring = [(coords[0][n], coords[1][n], flags[n] & 1) for n in range(first, last + 1)]
            outline.append(_flatten(ring))
            first = last + 1
        return outline


def _flatten(ring):
    """A closed quadratic contour (x, y, on-curve) as a polygon."""
    # Two curve points in a row imply an on-curve point half way between them.
    full = []
    for n, (x, y, on) in enumerate(ring):
        px, py, pon = ring[n - 1]
        if not on and not pon:
            full.append(((px + x) / 2, (py + y) / 2, 1))
        full.append((x, y, on))
    start = next(n for n, point in enumerate(full) if point[2])
    full = full[start:] + full[:start]
    polygon = []
    n = 0
    while n < len(full):
        x, y, _ = full[n]
        polygon.append((x, y))
        nx, ny, non = full[(n + 1) % len(full)]
        if non:
            n += 1
            continue
        ex, ey, _ = full[(n + 2) % len(full)]
        for step in range(1, CURVE_STEPS):
            t = step / CURVE_STEPS
            a, b, c = (1 - t) ** 2, 2 * t * (1 - t), t * t
            polygon.append((a * x + b * nx + c * ex, a * y + b * ny + c * ey))
        n += 2
    return polygon


_font = None


def font():
    global _font
    if _font is None:
        _font = Font()
    return _font


def fitted(char, x0, y0, x1, y1):
    """The character's outline placed in the box x0 <= x < x1, y0 <= y < y1
    (y down): as tall as the box, as wide as the font draws it at that height
    but never wider than the box, and centred across it."""
    rings = font().contours(char)
    xs = [x for ring in rings for x, _ in ring]
    ys = [y for ring in rings for _, y in ring]
    gx0, gx1, gy0, gy1 = min(xs), max(xs), min(ys), max(ys)
    sy = (y1 - y0) / (gy1 - gy0)
    sx = min(sy, (x1 - x0) / (gx1 - gx0))
    left = x0 + ((x1 - x0) - (gx1 - gx0) * sx) / 2
    return [[(left + (x - gx0) * sx, y0 + (gy1 - y) * sy) for x, y in ring] for ring in rings]


def glyph_box(x, y, rows, bold):
    """The box a pixel-font character covers when drawn at (x, y): its inked
    columns and rows, a column wider when bold."""
    columns = [c for c in range(len(rows[0])) if any(row[c] == "#" for row in rows)]
    lines = [r for r, row in enumerate(rows) if "#" in row]
    return (x + columns[0], y + lines[0], x + columns[-1] + 1 + (1 if bold else 0), y + lines[-1] + 1)
