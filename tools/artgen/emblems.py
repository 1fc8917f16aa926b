# SPDX-License-Identifier: GPL-3.0-or-later
"""The pictures that are not cards in play: the two pile markers, the trophy
of the high-score dialogs and the program icon."""

from canvas import cell, surface, BLACK, GREEN, OLIVE, NAVY, GRAY, RED, YELLOW, BLUE, WHITE
from faces import blank_card
from glyphs import SMALL, draw_text


def empty_pile_marker(scale=1):
    card = blank_card(scale)
    for inset in range(15, 28, 4):
        size = 56 - 2 * inset
        card.frame_rect(inset, inset, size, size, RED)
    return card


def stock_empty_marker(scale=1):
    card = blank_card(scale)
    card.shade(10, 10, 46, 46, lambda x, y: (
        RED if 8.5 ** 2 <= (x + 0.5 - 28) ** 2 + (y + 0.5 - 28) ** 2 <= 12.5 ** 2 else None))
    return card


TROPHY_BACKGROUND = WHITE


def trophy(scale=1):
    """A golden figure with raised arms on a dark pedestal, 24 x 64."""
    t = surface(24, 64, TROPHY_BACKGROUND, scale)

    # Pedestal: a narrow top step on a wide base, black with grey edges,
    # carrying a small gold plate.
    t.fill_rect(5, 47, 14, 4, BLACK)
    t.fill_rect(5, 47, 14, 1, GRAY)
    t.fill_rect(2, 51, 20, 13, BLACK)
    t.fill_rect(2, 51, 20, 1, GRAY)
    t.fill_rect(2, 51, 1, 13, GRAY)
    t.fill_rect(7, 55, 10, 4, OLIVE)
    t.fill_rect(8, 56, 8, 2, YELLOW)

    gold, shade, shine = YELLOW, OLIVE, WHITE
    # A gold disc under the feet.
    t.fill_rect(6, 44, 12, 3, gold)
    t.fill_rect(6, 46, 12, 1, shade)
    t.fill_rect(15, 44, 3, 3, shade)
    # Legs, slightly apart.
    t.fill_polygon([(8.5, 30), (12, 30), (11.5, 44), (9, 44)], gold)
    t.fill_polygon([(12, 30), (15.5, 30), (15, 44), (12.5, 44)], shade)
    # Body, wider at the shoulders.
    t.fill_polygon([(7.5, 15), (16.5, 15), (15.5, 31), (8.5, 31)], gold)
    t.fill_polygon([(13.5, 15), (16.5, 15), (15.5, 31), (13, 31)], shade)
    # Arms raised in a V, hands open at the top.
    t.thick_line(8.5, 16.5, 3.5, 3.5, 1.5, gold)
    t.thick_line(15.5, 16.5, 20.5, 3.5, 1.5, shade)
    t.fill_ellipse(3.5, 3, 1.8, 1.8, gold)
    t.fill_ellipse(20.5, 3, 1.8, 1.8, shade)
    # Head.
    t.fill_ellipse(12, 10.5, 3.2, 3.4, gold)
    t.shade(12, 7, 16, 14, lambda x, y: (
        shade if (x + 0.5 - 12) ** 2 / 3.2 ** 2 + (y + 0.5 - 10.5) ** 2 / 3.4 ** 2 <= 1 and cell(x) >= 13 else None))
    # Light along the left edges.
    for x, y in ((11, 8), (10, 9), (8, 16), (8, 17), (8, 18), (9, 31), (9, 32), (9, 33), (3, 2), (7, 45)):
        t.put(x, y, shine)
    return t


def icon(scale=1, into=None):
    """Two cards spread on green felt: a back behind, a red 13 in front.
    Drawn on a new surface of the scale, or into a green 32 x 32 one given."""
    ico = into or surface(32, 32, GREEN, scale)
    ico.frame_rect(0, 0, 32, 32, BLACK)
    # The back: a navy and blue lattice inside a white margin.
    ico.fill_rect(3, 3, 17, 23, BLACK)
    ico.fill_rect(4, 4, 15, 21, WHITE)
    # The lattice's lines are diagonal strokes thin enough to take one pixel
    # per row at scale 1.
    ico.fill_rect(6, 6, 11, 17, NAVY)
    ico.set_clip(6, 6, 17, 23)
    for c in range(1, 41, 4):
        ico.thick_line(c - 24, 24, c - 4, 4, 0.36, BLUE)        # x + y = c
    for d in range(-16, 12, 4):
        ico.thick_line(d + 4, 4, d + 24, 24, 0.36, BLUE)        # x - y = d
    ico.reset_clip()
    # The face, overlapping it to the lower right, with a shadow on the felt.
    ico.fill_rect(13, 8, 17, 23, BLACK)
    ico.fill_rect(12, 6, 17, 23, BLACK)
    ico.fill_rect(13, 7, 15, 21, WHITE)
    draw_text(ico, 14, 8, SMALL, "13", RED, gap=1)
    ico.fill_ellipse(19.5, 20, 3.25, 3.0, RED)
    ico.fill_ellipse(18, 18.5, 1.0, 0.5, WHITE)
    return ico
