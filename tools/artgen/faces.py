# SPDX-License-Identifier: GPL-3.0-or-later
"""The 52 card faces: four colours of the values 1 to 13.

They come in two sets of the same layout. The classic faces ink the four
colours in the VGA red, blue, green and purple. The marked faces, for players
who cannot tell some colours apart, ink them in colours chosen to stay apart
in the common colour blindnesses, and draw each colour's own mark large
beside the value: a disc for red, a square for blue, a ring for green and a
diamond for purple.
"""

from canvas import surface, VGA, BLACK, WHITE, SILVER, RED, BLUE, GREEN, PURPLE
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

# The inks of the marked faces, in place of the VGA colours of the same
# index. Every two of them and the card's white stay at least 20 apart
# (CIE Delta E 2000) in normal vision and when deuteranopia, protanopia or
# tritanopia is simulated; tests/resources/MarkedFaceInksTest.cpp measures
# them in the drawn faces.
MARKED_INKS = {
    RED: (240, 90, 20),     # a vermillion
    BLUE: (100, 140, 250),  # a light, clear blue
    GREEN: (0, 95, 80),     # a deep bluish green
    PURPLE: (140, 0, 160),  # a purple
}
MARKED_PALETTE = [MARKED_INKS.get(index, rgb) for index, rgb in enumerate(VGA)]

# The side of a mark in classic pixels, and how far from the value it stands.
MARK = 9
MARK_GAP = 3


def face_value(face):
    return (face - 1) % 13 + 1


def face_suit(face):
    return SUITS[(face - 1) // 13]


def blank_card(scale=1, palette=VGA):
    card = surface(CARD, CARD, WHITE, scale, palette)
    card.frame_rect(0, 0, CARD, CARD, BLACK)
    return card


def draw_mark(card, x, y, ink):
    """The colour's mark in the MARK x MARK box whose top left is (x, y)."""
    half = MARK / 2
    cx, cy = x + half, y + half
    if ink == RED:
        card.fill_ellipse(cx, cy, half, half, ink)
    elif ink == GREEN:
        card.fill_ellipse(cx, cy, half, half, ink)
        card.fill_ellipse(cx, cy, half - 2.25, half - 2.25, WHITE)
    elif ink == BLUE:
        card.fill_polygon([(x + 0.5, y + 0.5), (x + MARK - 0.5, y + 0.5), (x + MARK - 0.5, y + MARK - 0.5), (x + 0.5, y + MARK - 0.5)], ink)
    else:
        card.fill_polygon([(cx, y - 0.5), (x + MARK + 0.5, cy), (cx, y + MARK + 0.5), (x - 0.5, cy)], ink)


def draw_face(face, scale=1, marked=False):
    letter, ink = face_suit(face)
    text = str(face_value(face))
    card = blank_card(scale, MARKED_PALETTE if marked else VGA)

    # Top row: everything a covered card shows must sit in rows 0 to 14.
    draw_text(card, 3, 3, SMALL, text, ink, bold=True)
    draw_text(card, CARD - 3 - text_width(SMALL, letter, bold=True), 3, SMALL, letter, BLACK, bold=True)

    # The small value again in both bottom corners.
    bottom = CARD - 3 - 7
    draw_text(card, 3, bottom, SMALL, text, ink, bold=True)
    draw_text(card, CARD - 3 - text_width(SMALL, text, bold=True), bottom, SMALL, text, ink, bold=True)

    if marked:
        # Beside the value in the row a covered card shows, and between the
        # two values at the bottom, centred on the rows of the small digits.
        top = 3 + (7 - MARK) // 2
        draw_mark(card, 3 + text_width(SMALL, text, bold=True) + MARK_GAP, top, ink)
        draw_mark(card, (CARD - MARK) // 2, bottom + (7 - MARK) // 2, ink)

    # The large value in the middle, with a soft shadow to lift it off the card.
    width = text_width(BIG, text, gap=2, trim=True)
    x = (CARD - width) // 2
    y = (CARD - 16) // 2
    draw_text(card, x + 1, y + 1, BIG, text, SILVER, gap=2, trim=True)
    draw_text(card, x, y, BIG, text, ink, gap=2, trim=True)
    return card


def all_faces(scale=1, marked=False):
    return {face: draw_face(face, scale, marked) for face in range(1, 53)}
