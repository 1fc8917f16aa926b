# SPDX-License-Identifier: GPL-3.0-or-later
"""The three patterned backs: the maze, the checkerboard and the strokes."""

from canvas import (Lcg, Picture, back_canvas, cell, BLACK, MAROON, GREEN, NAVY, PURPLE, TEAL,
                    RED, YELLOW, BLUE, MAGENTA, WHITE, OLIVE)

MAZE_CELLS = 11     # 11 cells of a 2-pixel path and a 2-pixel wall fill 46 pixels


def _maze_walls():
    """A perfect maze on the cell grid, carved by a depth-first walk. Returns
    the set of open blocks on the (2n + 1) grid of 2 x 2 pixel blocks."""
    rng = Lcg(103)
    n = MAZE_CELLS
    open_blocks = set()
    seen = {(0, 0)}
    stack = [(0, 0)]
    open_blocks.add((1, 1))
    while stack:
        cx, cy = stack[-1]
        choices = [(cx + dx, cy + dy, dx, dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                   if 0 <= cx + dx < n and 0 <= cy + dy < n and (cx + dx, cy + dy) not in seen]
        if not choices:
            stack.pop()
            continue
        nx, ny, dx, dy = choices[rng.below(len(choices))]
        seen.add((nx, ny))
        open_blocks.add((2 * cx + 1 + dx, 2 * cy + 1 + dy))
        open_blocks.add((2 * nx + 1, 2 * ny + 1))
        stack.append((nx, ny))
    return open_blocks


def maze(scale=1):
    """Blue walls over red paths; each path pixel just below or right of a
    wall is darker, as if the walls stood up from the card."""
    card = back_canvas(scale)
    p = Picture(card)
    open_blocks = _maze_walls()

    def is_wall(x, y):
        bx, by = (x - 1) // 2, (y - 1) // 2
        if x < 1 or y < 1 or bx > 2 * MAZE_CELLS or by > 2 * MAZE_CELLS:
            return True
        return (bx, by) not in open_blocks

    def paint(x, y):
        x, y = cell(x), cell(y)
        if is_wall(x, y):
            return BLUE
        if is_wall(x, y - 1) or is_wall(x - 1, y):
            return MAROON
        return RED
    p.everywhere(paint)
    return card


def checkerboard(scale=1):
    card = back_canvas(scale)
    p = Picture(card)
    p.everywhere(lambda x, y: WHITE if (cell(x) // 6 + cell(y) // 6) % 2 == 0 else BLACK)
    return card


STROKE_COLOURS = [RED, BLUE, GREEN, MAGENTA, TEAL, PURPLE, YELLOW, NAVY, MAROON, OLIVE]


def strokes(scale=1):
    """Short parallel strokes on white, placed on a jittered grid so they
    never pile up and never leave a hole."""
    card = back_canvas(scale)
    p = Picture(card)
    rng = Lcg(204)
    p.everywhere(lambda x, y: WHITE)
    for gy in range(-1, 6):
        for gx in range(-1, 6):
            x = gx * 9 + 4 + rng.below(4)
            y = gy * 9 + 10 + rng.below(4)
            length = 5 + rng.below(4)
            colour = STROKE_COLOURS[(gx * 3 + gy * 7 + rng.below(3)) % len(STROKE_COLOURS)]
            p.thick_line(x, y, x + length, y - length, 1.1, colour)
    return card
