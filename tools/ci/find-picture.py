#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Finds a picture, pixel for pixel, on a screenshot.

Usage: find-picture.py SCREEN.ppm PICTURE.ppm

Both are binary PPM files (P6, 8 bits a channel), as `convert FILE -depth 8
X.ppm` writes them. Prints "X Y", the screen position of the picture's top
left pixel, when the whole picture stands on the screen exactly once, and
exits 0; exits 1 when it is not there, or more than once.
"""

import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit(f"find-picture: {path} is not an 8-bit binary PPM file")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]
    stride = width * 3
    if len(pixels) < stride * height:
        sys.exit(f"find-picture: {path} is cut short")
    return width, height, [pixels[y * stride:(y + 1) * stride] for y in range(height)]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2])
    screen_w, screen_h, screen = read_ppm(sys.argv[1])
    width, height, picture = read_ppm(sys.argv[2])
    if width > screen_w or height > screen_h:
        return 1
    # The row of the picture with the most changes of colour is searched
    # for first: a plain row would stand in many places.
    def changes(row):
        return sum(1 for x in range(3, len(row), 3) if row[x:x + 3] != row[x - 3:x])
    key = max(range(height), key=lambda y: changes(picture[y]))
    found = []
    for y in range(key, screen_h - (height - 1 - key)):
        start = screen[y].find(picture[key])
        while start != -1:
            top = y - key
            if start % 3 == 0 and all(screen[top + r][start:start + width * 3] == picture[r] for r in range(height)):
                found.append((start // 3, top))
            start = screen[y].find(picture[key], start + 1)
    if len(found) != 1:
        return 1
    print(*found[0])
    return 0


if __name__ == "__main__":
    sys.exit(main())
