# SPDX-License-Identifier: GPL-3.0-or-later
"""The 52 card faces: four colours of the values 1 to 13."""

from canvas import surface, BLACK, WHITE, SILVER, RED, BLUE, GREEN, PURPLE
from glyphs import SMALL, BIG, draw_text, text_width

CARD = 56

# Colour letter and ink by the order of the face ids: 1-13 red, 14-26 blue,
# 27-39 green, 40-52 purple.
SUITS = [
    ("R", RED),
    ("B", BLUE),
    ("G", GREEN),
    ("P", PURPLE),
]


def face_value(face):
    return (face - 1) % 13 + 1


def face_suit(face):
    return SUITS[(face - 1) // 13]


def blank_card(scale=1):
    card = surface(CARD, CARD, WHITE, scale)
    card.frame_rect(0, 0, CARD, CARD, BLACK)
    return card


def draw_face(face, scale=1):
    letter, ink = face_suit(face)
    text = str(face_value(face))
    card = blank_card(scale)

    # Top row: everything a covered card shows must sit in rows 0 to 14.
    draw_text(card, 3, 3, SMALL, text, ink, bold=True)
    draw_text(card, CARD - 3 - text_width(SMALL, letter, bold=True), 3, SMALL, letter, BLACK, bold=True)

    # The small value again in both bottom corners.
    bottom = CARD - 3 - 7
    draw_text(card, 3, bottom, SMALL, text, ink, bold=True)
    draw_text(card, CARD - 3 - text_width(SMALL, text, bold=True), bottom, SMALL, text, ink, bold=True)

    # The large value in the middle, with a soft shadow to lift it off the card.
    width = text_width(BIG, text, gap=2, trim=True)
    x = (CARD - width) // 2
    y = (CARD - 16) // 2
    draw_text(card, x + 1, y + 1, BIG, text, SILVER, gap=2, trim=True)
    draw_text(card, x, y, BIG, text, ink, gap=2, trim=True)
    return card


def all_faces(scale=1):
    return {face: draw_face(face, scale) for face in range(1, 53)}
