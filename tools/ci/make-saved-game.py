#!/usr/bin/env python3
"""Writes a saved game (version 1.10) right after an opening deal.

Usage: make-saved-game.py FILE [SEED [TOPS]]

The shuffle is Python's, from SEED (default 1): each face 1..52 twice. TOPS,
ten faces separated by commas, chooses the face-up cards of columns 0 to 9
(the shuffle fills in the rest). The deal is the game's: two face-down
cards (back 101) and one face-up card on each of the ten columns, the rest
in the stock. Timed, running, no moves.
"""

import random
import struct
import sys


def saved_game(seed, tops=None):
    faces = [face for face in range(1, 53) for _ in range(2)]
    for face in tops or []:
        faces.remove(face)
    random.Random(seed).shuffle(faces)
    if tops:
        faces[20:20] = tops  # card indices 21 to 30 lie face up
    deck_order = [0] + faces  # by card index 1..104

    cards = [(0, 0, 0, 0, 0)] * 105  # face, x, y, strip, covered
    columns = [[] for _ in range(10)]
    card = 0
    for column in range(10):
        for row in (1, 2):
            card += 1
            cards[card] = (101, 15 + 65 * column, 70 + 5 * row, 5, 1)
            columns[column].append(card)
    for column in range(10):
        card += 1
        cards[card] = (deck_order[card], 15 + 65 * column, 85, 56, 0)
        columns[column].append(card)

    out = bytearray(b"KVN")
    out += bytes([11, 1, 30, 0, 0, 0, 1])        # version, TimedGame, dealtCount, flags
    out += struct.pack("<HHh", 0, 0, 0)           # elapsedTime, moveCount, score
    out += bytes(16)                              # reserved
    out += bytes(deck_order[1:])
    for face, x, y, strip, covered in cards:
        out += struct.pack("<BhhHB", face, x, y, strip, covered)
    out += struct.pack("<10h", *([85] * 10))      # topY
    out += bytes(8)                               # foundation counts
    out += struct.pack("<8H", *([301] * 8))       # empty foundations
    for column in columns:
        out += bytes([len(column), 0] + column)
    return bytes(out)


def main():
    if len(sys.argv) not in (2, 3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    tops = [int(face) for face in sys.argv[3].split(",")] if len(sys.argv) == 4 else None
    if tops is not None and len(tops) != 10:
        print("TOPS names ten faces", file=sys.stderr)
        return 2
    data = saved_game(int(sys.argv[2]) if len(sys.argv) >= 3 else 1, tops)
    assert len(data) == 1070
    with open(sys.argv[1], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
