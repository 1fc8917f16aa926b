# SPDX-License-Identifier: GPL-3.0-or-later
"""Binary PPM files (P6, 8 bits a channel), as `convert FILE -depth 8 X.ppm`
writes them, for the checks of screenshots."""


def read_ppm(path):
    """The width, the height and the pixels, three bytes each, row by row."""
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] not in (b"\n", b""):
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError("PPM is cut short")
    return width, height, pixels
