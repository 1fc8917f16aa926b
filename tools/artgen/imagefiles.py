# SPDX-License-Identifier: GPL-3.0-or-later
"""Writers for the two file formats the tool produces: the 16-colour BMP files
the game embeds, and PNG contact sheets for looking at the art."""

import struct
import zlib


def bmp_bytes(canvas):
    """A 4-bit, uncompressed, bottom-up BMP with the canvas's palette."""
    row_bytes = ((canvas.width * 4 + 31) // 32) * 4
    pixel_offset = 14 + 40 + 16 * 4
    image_size = row_bytes * canvas.height
    out = bytearray()
    # BITMAPFILEHEADER
    out += b"BM"                                           # 0, 2: magic
    out += struct.pack("<I", pixel_offset + image_size)    # 2, 4: file size
    out += struct.pack("<HH", 0, 0)                        # 6, 4: reserved
    out += struct.pack("<I", pixel_offset)                 # 10, 4: pixel data offset
    # BITMAPINFOHEADER
    out += struct.pack("<I", 40)                           # 14, 4: header size
    out += struct.pack("<ii", canvas.width, canvas.height) # 18, 8: width, height (bottom-up)
    out += struct.pack("<HH", 1, 4)                        # 26, 4: planes, bits per pixel
    out += struct.pack("<I", 0)                            # 30, 4: BI_RGB
    out += struct.pack("<I", image_size)                   # 34, 4: image size
    out += struct.pack("<ii", 0, 0)                        # 38, 8: resolution, unused
    out += struct.pack("<II", 16, 0)                       # 46, 8: colours used, important
    for r, g, b in canvas.palette:                         # 54, 64: palette as B, G, R, 0
        out += bytes((b, g, r, 0))
    for y in range(canvas.height - 1, -1, -1):
        row = canvas.pixels[y]
        packed = bytearray(row_bytes)
        for x, colour in enumerate(row):
            if x % 2 == 0:
                packed[x // 2] = colour << 4
            else:
                packed[x // 2] |= colour
        out += packed
    return bytes(out)


def png_bytes(width, height, rgb_rows):
    """A truecolour PNG from rows of (r, g, b) tuples."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for row in rgb_rows:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((r, g, b))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def png_rgb(data):
    """Reads an 8-bit RGB PNG (as png_bytes writes, or any encoder with any
    row filters) into (width, height, rows of bytes r, g, b, ...)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, header, packed = 8, None, bytearray()
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            packed += body
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None or header[2:] != (8, 2, 0, 0, 0):
        raise ValueError("not an 8-bit RGB PNG without interlace")
    width, height = header[0], header[1]
    raw = zlib.decompress(bytes(packed))
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if kind else 0):
            a = line[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows
