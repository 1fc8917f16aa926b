# SPDX-License-Identifier: GPL-3.0-or-later
"""The two backs of objects: geometric solids, and fruit with wine."""

import math

from canvas import (Picture, back_canvas, blend, cell, BLACK, MAROON, GREEN, OLIVE, NAVY,
                    PURPLE, TEAL, SILVER, GRAY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE)

LIGHT = (-0.55, -0.6, 0.58)   # from the upper left, toward the viewer


def _lit_sphere(p, cx, cy, r, dark, mid, light, highlight=WHITE):
    """A ball lit from the upper left: dark, mid and light tones dithered by
    the angle to the light, with a small highlight."""
    def paint(x, y):
        u, v = (x + 0.5 - cx) / r, (y + 0.5 - cy) / r
        w2 = 1 - u * u - v * v
        if w2 < 0:
            return None
        n = u * LIGHT[0] + v * LIGHT[1] + math.sqrt(w2) * LIGHT[2]
        if n > 0.93:
            return highlight
        if n > 0.45:
            return blend(mid, light, (n - 0.45) / 0.45)
        return blend(dark, mid, max(0.0, (n + 0.1) / 0.55))
    p.shade(cx - r, cy - r, cx + r + 1, cy + r + 1, paint)


def solids(scale=1):
    card = back_canvas(scale)
    p = Picture(card)
    p.everywhere(lambda x, y: BLACK)

    # Cube, seen from above at an angle: three faces of three greys.
    top = [(12, 3), (21, 7), (12, 11), (3, 7)]
    left = [(3, 7), (12, 11), (12, 22), (3, 18)]
    right = [(12, 11), (21, 7), (21, 18), (12, 22)]
    p.fill_polygon(top, WHITE)
    p.fill_polygon(left, SILVER)
    p.fill_polygon(right, GRAY)

    # Sphere.
    _lit_sphere(p, 35.5, 12, 9, MAROON, RED, RED)
    p.shade(26, 3, 46, 22, lambda x, y: None)

    # Cylinder: shaded across its width, with a lighter top ellipse.
    cx, top_y, bottom_y, rx, ry = 12.5, 29, 42, 7.5, 2.5

    def cylinder(x, y):
        u = (x + 0.5 - cx) / rx
        if abs(u) > 1:
            return None
        if (y + 0.5 - bottom_y) ** 2 / ry ** 2 + u * u > 1 and y + 0.5 > bottom_y:
            return None
        if y + 0.5 < top_y:
            return None
        n = -u * 0.8 + 0.3
        if n > 0.75:
            return CYAN
        if n > 0.2:
            return blend(BLUE, CYAN, (n - 0.2) / 0.55 * 0.6)
        return blend(NAVY, BLUE, (n + 0.6) / 0.8)
    p.shade(cx - rx, top_y - ry, cx + rx + 1, bottom_y + ry + 1, cylinder)
    p.shade(cx - rx, top_y - ry, cx + rx + 1, top_y + ry + 1, lambda x, y: (
        blend(CYAN, WHITE, 0.5)
        if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - top_y) / ry) ** 2 <= 1 else None))

    # Pyramid: a lit face and a shaded face meeting at the front edge.
    apex, base_left, base_front, base_right = (36, 25), (26, 42), (33, 45), (46, 41)
    p.fill_polygon([apex, base_left, base_front], YELLOW)
    p.fill_polygon([apex, base_front, base_right], OLIVE)
    p.line(36, 25, 33, 45, WHITE)
    return card


def _glass(p, x, y, wine):
    """A wine glass 7 pixels wide; its bowl is half full."""
    bowl = ["#.....#", "#.....#", "#.....#", "#wwwww#", ".#www#.", "..###..", "...#...",
            "...#...", "...#...", ".#####."]
    p.stamp_map(x, y, bowl, {"#": SILVER, "w": wine})
    p.put(x + 1, y + 1, WHITE)
    p.put(x + 1, y + 2, WHITE)


def fruit_and_wine(scale=1):
    card = back_canvas(scale)
    p = Picture(card)
    # Dark wall and a wooden table top.
    def wall_and_table(x, y):
        x, y = cell(x), cell(y)
        return blend(NAVY, PURPLE, 0.25) if y < 30 else (
            YELLOW if y == 30 else MAROON if (y - 31) % 4 == 3 and (x + 3 * y) % 13 > 3 else OLIVE)
    p.everywhere(wall_and_table)

    # The bottle, at the back on the left.
    p.fill_rect(6, 4, 3, 3, MAROON)                 # cork
    p.fill_rect(6, 7, 3, 7, GREEN)                  # neck
    p.fill_polygon([(6, 14), (9, 14), (12, 18), (3, 18)], GREEN)
    p.fill_rect(3, 18, 9, 20, GREEN)
    p.fill_rect(4, 24, 7, 7, WHITE)                 # label
    p.fill_rect(5, 26, 5, 1, RED)
    p.fill_rect(5, 28, 4, 1, MAROON)
    p.fill_rect(4, 14, 1, 10, LIME)                 # glint
    p.fill_rect(4, 31, 1, 5, LIME)
    p.fill_rect(11, 18, 1, 20, BLACK)

    # Two glasses, at the back on the right.
    _glass(p, 31, 17, RED)
    _glass(p, 39, 20, MAROON)

    # Fruit heaped in the bowl: grapes, an orange, an apple, a pear.
    _lit_sphere(p, 20, 28, 4.5, OLIVE, YELLOW, YELLOW)          # orange/lemon
    for gx, gy in ((26, 27), (29, 28), (27, 30), (30, 31), (25, 31), (28, 33)):
        _lit_sphere(p, gx, gy, 2.0, BLACK, PURPLE, MAGENTA, MAGENTA)
    _lit_sphere(p, 15, 31, 4.5, MAROON, RED, RED)                # apple
    p.put(15, 26, OLIVE)
    p.put(16, 25, GREEN)
    _lit_sphere(p, 23, 32, 4.2, GREEN, LIME, LIME)               # green apple
    # The bowl: a half ellipse with a rim and a foot.
    p.shade(9, 32, 38, 44, lambda x, y: (
        None if ((x + 0.5 - 23) / 14) ** 2 + ((y + 0.5 - 33) / 9) ** 2 > 1 else
        blend(TEAL, CYAN, max(0.0, 0.8 - (x - 9) / 30)) if cell(y) >= 34 else None))
    p.fill_rect(10, 34, 27, 1, WHITE)
    p.fill_rect(18, 42, 11, 2, TEAL)
    return card
