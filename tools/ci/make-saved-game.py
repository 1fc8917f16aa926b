#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a saved game (version 1.10) right after an opening deal.

Usage: make-saved-game.py [--untimed] [--move FROM,TO] FILE [SEED [TOPS]]
       make-saved-game.py --near-finished FILE

The shuffle is Python's, from SEED (default 1): each face 1..52 twice. TOPS,
ten faces separated by commas, chooses the face-up cards of columns 0 to 9
(the shuffle fills in the rest). The deal is the game's: two face-down
cards (back 101) and one face-up card on each of the ten columns, the rest
in the stock. Timed, running, no moves.

--untimed writes an untimed game (the status line then shows no clock).

--move FROM,TO moves the top card of column FROM onto the top card of column
TO, as the game does when the player drops it there (the tests use this to
know what the game must save after the same move).

--near-finished writes a timed game a few cards from its end instead: the
stock dealt out, the red ace to king of one copy in column 0 (the ace on
top), the seven other kings alone in columns 1 to 7, and every other card
on the foundations (foundation 0 empty, the others up to their queens).
"""

import random
import struct
import sys


def move_top(cards, columns, top_y, source, target):
    """The game's move of one card onto the top card of another column."""
    moved = columns[source].pop()
    under = columns[target][-1]
    face, _, _, _, _ = cards[moved]
    _, ux, uy, _, _ = cards[under]
    cards[moved] = (face, ux, uy + 15, 56, 0)
    f, x, y, _, _ = cards[under]
    cards[under] = (f, x, y, 15, 1)
    columns[target].append(moved)
    top_y[target] += 15
    new_top = columns[source][-1] if columns[source] else None
    if new_top is not None:
        f, x, y, _, _ = cards[new_top]
        cards[new_top] = (f, x, y, 56, 0)
    top_y[source] -= 15
    if top_y[source] < 65:
        top_y[source] = 60


def saved_game(seed, tops=None, moves=(), timed=1):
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

    top_y = [85] * 10
    for source, target in moves:
        move_top(cards, columns, top_y, source, target)

    out = bytearray(b"KVN")
    out += bytes([11, timed, 30, 0, 0, 0, 1])    # version, TimedGame, dealtCount, flags
    out += struct.pack("<HHh", 0, len(moves), 0)  # elapsedTime, moveCount, score
    out += bytes(16)                              # reserved
    out += bytes(deck_order[1:])
    for face, x, y, strip, covered in cards:
        out += struct.pack("<BhhHB", face, x, y, strip, covered)
    out += struct.pack("<10h", *top_y)
    out += bytes(8)                               # foundation counts
    out += struct.pack("<8H", *([301] * 8))       # empty foundations
    for column in columns:
        out += bytes([len(column), 0] + column)
    return bytes(out)


def near_finished():
    cards = [(0, 0, 0, 0, 0)]
    faces = [0]
    columns = [[] for _ in range(10)]
    top_y = [60] * 10
    for value in range(13, 0, -1):  # red king at the bottom, ace on top
        y = 75 + 15 * (13 - value)
        cards.append((value, 15, y, 56 if value == 1 else 15, 0 if value == 1 else 1))
        faces.append(value)
        columns[0].append(len(cards) - 1)
        top_y[0] = y
    for column, king in enumerate((13, 26, 26, 39, 39, 52, 52), start=1):
        x = 15 + 65 * column
        cards.append((king, x, 75, 56, 0))
        faces.append(king)
        columns[column].append(len(cards) - 1)
        top_y[column] = 75
    piles = []
    for f in range(1, 8):  # foundation 0 waits for the red ace
        colour = f // 2
        pile = [colour * 13 + value for value in range(1, 13)]
        for face in pile:
            cards.append((face, 15 + 65 * f, 10, 56, 1))
            faces.append(face)
        piles.append(pile)
    assert len(cards) == 105

    out = bytearray(b"KVN")
    out += bytes([11, 1, 104, 1, 1, 0, 1])        # version, TimedGame, dealtCount, stock out, Remove, no undo, running
    out += struct.pack("<HHh", 200, 40, 100)      # elapsedTime, moveCount, score
    out += bytes(16)
    out += bytes(faces[1:])
    for face, x, y, strip, covered in cards:
        out += struct.pack("<BhhHB", face, x, y, strip, covered)
    out += struct.pack("<10h", *top_y)
    out += bytes([0] + [12] * 7)                  # foundation counts
    out += struct.pack("<8H", 301, *(pile[-1] for pile in piles))
    for column in columns:
        out += bytes([len(column), 0] + column)
    return bytes(out)


def main():
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == "--near-finished":
        with open(args[1], "wb") as f:
            f.write(near_finished())
        return 0
    moves = []
    timed = 1
    while args and args[0] in ("--move", "--untimed"):
        if args[0] == "--untimed":
            timed = 0
            args = args[1:]
            continue
        if len(args) < 2:
            break
        moves.append(tuple(int(column) for column in args[1].split(",")))
        args = args[2:]
    if len(args) not in (1, 2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    tops = [int(face) for face in args[2].split(",")] if len(args) == 3 else None
    if tops is not None and len(tops) != 10:
        print("TOPS names ten faces", file=sys.stderr)
        return 2
    data = saved_game(int(args[1]) if len(args) >= 2 else 1, tops, moves, timed)
    assert len(data) == 1070
    with open(args[0], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
