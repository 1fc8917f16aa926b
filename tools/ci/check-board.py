#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a screenshot of the game's window: a dark green board with cards.

Usage: check-board.py SHOT.ppm [X,Y]

SHOT.ppm is a binary PPM (P6) of the window's drawable area; X,Y a spot of
bare board (default: the middle of the window). The board passes when
  - the spot is (0, 128, 0),
  - at least a third of the window is that green,
  - at least ten rows hold eight or more card-sized white runs (20 to 80
    pixels wide), as the faces of the column cards give.
Prints what it found; exit status 0 when the board passes.
"""

import sys

sys.dont_write_bytecode = True  # nothing written beside the scripts
from ppm import read_ppm  # noqa: E402

BOARD = (0, 128, 0)
WHITE = (255, 255, 255)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        width, height, pixels = read_ppm(sys.argv[1])
    except (OSError, ValueError, IndexError) as error:
        print(f"cannot read {sys.argv[1]}: {error}")
        return 1

    def at(x, y):
        i = (y * width + x) * 3
        return tuple(pixels[i:i + 3])

    if len(sys.argv) == 3:
        spot_x, spot_y = (int(v) for v in sys.argv[2].split(","))
    else:
        spot_x, spot_y = width // 2, height // 2

    failures = []
    if not (0 <= spot_x < width and 0 <= spot_y < height):
        failures.append(f"spot {spot_x},{spot_y} lies outside the {width}x{height} window")
    elif at(spot_x, spot_y) != BOARD:
        failures.append(f"pixel at {spot_x},{spot_y} is {at(spot_x, spot_y)}, not the board's {BOARD}")

    green = sum(1 for i in range(0, len(pixels), 3) if tuple(pixels[i:i + 3]) == BOARD)
    share = green / (width * height)
    if share < 1 / 3:
        failures.append(f"only {share:.0%} of the window is board green")

    card_rows = 0
    for y in range(height):
        runs = 0
        length = 0
        for x in range(width + 1):
            if x < width and at(x, y) == WHITE:
                length += 1
                continue
            if 20 <= length <= 80:
                runs += 1
            length = 0
        if runs >= 8:
            card_rows += 1
    if card_rows < 10:
        failures.append(f"only {card_rows} rows show eight or more card-wide white areas")

    print(f"{width}x{height}, {share:.0%} board green, {card_rows} rows across the column cards")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
