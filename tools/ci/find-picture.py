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

sys.dont_write_bytecode = True  # nothing written beside the scripts
from ppm import read_ppm  # noqa: E402


def rows_of(path):
    try:
        width, height, pixels = read_ppm(path)
    except (OSError, ValueError) as error:
        sys.exit(f"find-picture: {path}: {error}")
    stride = width * 3
    return width, height, [pixels[y * stride:(y + 1) * stride] for y in range(height)]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2])
    screen_w, screen_h, screen = rows_of(sys.argv[1])
    width, height, picture = rows_of(sys.argv[2])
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
