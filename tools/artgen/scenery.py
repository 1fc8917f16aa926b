# SPDX-License-Identifier: GPL-3.0-or-later
"""The three landscape backs, each drawn from parameters so that the stock's
animation frames are the same picture with the moving part moved."""

import math

from canvas import (Lcg, Picture, back_canvas, blend, cell, BLACK, MAROON, GREEN, OLIVE,
                    NAVY, PURPLE, TEAL, SILVER, GRAY, RED, LIME, YELLOW, BLUE, CYAN, WHITE,
                    MAGENTA)


def gradient(stops, t):
    """A blend along a list of (position, colour) stops."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return blend(c0, c1, (t - t0) / (t1 - t0))
    return stops[-1][1]


# ---------------------------------------------------------------- 101 sunset

HORIZON = 29
SUN_X = 24
SUN_R = 8.5
SKY = [(0.0, NAVY), (0.30, PURPLE), (0.65, RED), (1.25, YELLOW)]


def sunset(sink=0, glitter=0, scale=1):
    """Sunset over the sea; `sink` lowers the sun in pixels and `glitter`
    picks which sparkles on the water are lit."""
    card = back_canvas(scale)
    p = Picture(card)
    p.everywhere(lambda x, y: gradient(SKY, y / (HORIZON - 1)) if cell(y) < HORIZON else None)

    sun_y = HORIZON - 1.5 + sink
    p.shade(0, 0, 48, HORIZON, lambda x, y: (
        None if (x + 0.5 - SUN_X) ** 2 + (y + 0.5 - sun_y) ** 2 > SUN_R ** 2 else
        WHITE if (x + 0.5 - SUN_X) ** 2 + (y + 0.5 - sun_y) ** 2 < (SUN_R - 3.5) ** 2 else YELLOW))
    # Thin clouds drawn across the sun.
    for cy, x0, x1, colour in ((8, 4, 22, PURPLE), (9, 28, 44, PURPLE), (15, 10, 34, MAROON),
                               (20, 27, 46, MAROON), (23, 2, 15, MAROON)):
        for x in range(x0, x1):
            p.put(x, cy, colour)
        for x in range(x0 + 3, x1 - 4):
            p.put(x, cy - 1, colour)

    # The sea: dark at the horizon, lighter toward the viewer, with swell lines.
    p.everywhere(lambda x, y: (
        blend(NAVY, BLUE, 0.12 + 0.45 * (y - HORIZON) / (47 - HORIZON))
        if cell(y) >= HORIZON else None))
    for y in range(HORIZON + 2, 48, 3):
        shift = (y * 7) % 11
        for x in range(0, 48):
            if (x + shift) % 11 < 3:
                p.put(x, y, TEAL)

    # The sun's road of light on the water, narrower as the sun goes down.
    rng = Lcg(101)
    visible = max(0.2, (HORIZON - (sun_y - SUN_R)) / (2 * SUN_R))
    for y in range(HORIZON, 48):
        depth = (y - HORIZON) / (47 - HORIZON)
        half = (3 + 7 * depth) * (0.5 + 0.6 * visible)
        jitter = rng.below(3) - 1
        for x in range(int(SUN_X - half) + jitter, int(SUN_X + half) + jitter):
            edge = abs(x + 0.5 - SUN_X) / half
            colour = YELLOW if edge < 0.45 else RED if edge < 0.8 else MAROON
            p.put(x, y, colour if edge < 0.35 else blend(None, colour, 0.5))
    p.fill_rect(0, HORIZON, 48, 1, BLACK if sink > 2 else PURPLE)
    for x in range(int(SUN_X - SUN_R), int(SUN_X + SUN_R) + 1):
        p.put(x, HORIZON, RED)

    # Sparkles: a fixed set of places, a different third of them lit each step.
    rng = Lcg(7)
    for n in range(36):
        x = rng.below(48)
        y = HORIZON + 2 + rng.below(48 - HORIZON - 2)
        if (n + glitter) % 3 == 0:
            p.put(x, y, WHITE)
            if n % 2 == 0:
                p.put(x - 1, y, CYAN)
                p.put(x + 1, y, CYAN)
    return card


# ------------------------------------------------------------- 102 mountains

def _stars():
    rng = Lcg(102)
    stars = []
    for n in range(34):
        stars.append((rng.below(48), rng.below(26), n))
    return stars


def _star(p, x, y, kind):
    """Kind 0 a dim dot, 1 a bright dot, 2 a small cross."""
    if kind == 0:
        p.put(x, y, GRAY)
    elif kind == 1:
        p.put(x, y, WHITE)
    else:
        p.put(x, y, WHITE)
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            p.put(x + dx, y + dy, SILVER)


def _mountain(p, peak_x, peak_y, left_x, right_x, base_y, snow_line, seed, near):
    lit, dark, snow_lit, snow_dark = (SILVER, GRAY, WHITE, SILVER) if near else (GRAY, TEAL, SILVER, GRAY)
    rng = Lcg(seed)
    # The snow's lower edge: ragged, with tongues running down the gullies.
    edge = {x: snow_line + rng.below(3) + (3 if (x * 5 + seed) % 9 < 2 else 0)
            for x in range(int(left_x) - 1, int(right_x) + 2)}
    # The lit and shaded flanks meet along a ridge that falls from the peak.
    ridge_x = peak_x + (right_x - peak_x) * 0.3

    def paint(x, y):
        cx, cy = x + 0.5, y + 0.5
        if cy < peak_y:
            return None
        t = (cy - peak_y) / (base_y - peak_y)
        left = peak_x + (left_x - peak_x) * t
        right = peak_x + (right_x - peak_x) * t
        if not left <= cx < right:
            return None
        shaded = cx >= peak_x + (ridge_x - peak_x) * t
        if cell(y) < edge.get(cell(x), snow_line):
            return snow_dark if shaded else snow_lit
        return dark if shaded else lit
    p.shade(left_x, peak_y, right_x, base_y, paint)


def mountains(twinkle=0, scale=1):
    """Snow-capped peaks under the stars; `twinkle` swaps bright and dim
    stars."""
    card = back_canvas(scale)
    p = Picture(card)
    p.everywhere(lambda x, y: blend(BLACK, NAVY, min(1.0, y / 34)))
    for x, y, n in _stars():
        kind = (0, 1, 1, 2)[n % 4]
        if twinkle and n % 3 == 0:
            kind = {0: 2, 1: 0, 2: 1}[kind]
        _star(p, x, y, kind)
    # A crescent moon.
    p.fill_ellipse(38.5, 7.5, 4.2, 4.2, YELLOW)
    p.fill_ellipse(40.5, 6.5, 3.8, 3.8, BLACK)

    _mountain(p, 9, 16, -14, 30, 40, 23, 1, near=False)
    _mountain(p, 38, 14, 18, 62, 40, 22, 2, near=False)
    _mountain(p, 24, 8, 2, 48, 42, 20, 3, near=True)
    # Moonlit snow in front, with black pines.
    p.everywhere(lambda x, y: blend(NAVY, TEAL, 0.2 + (y - 40) / 14) if cell(y) >= 40 else None)
    for tx, th in ((3, 10), (8, 7), (13, 9), (36, 8), (41, 11), (46, 7)):
        for k in range(th):
            half = k // 3
            for x in range(tx - half, tx + half + 1):
                p.put(x, 47 - th + k, BLACK)
    return card


# ---------------------------------------------------------- 202 hot-air balloon

BALLOON_X = 17          # left edge of the envelope in the static back
BALLOON_Y = 5
BALLOON_SPAN = 68       # the distance of one trip out to the right and back in
ENVELOPE = [            # the envelope, row by row: half widths
    4, 6, 7, 8, 8, 9, 9, 9, 9, 9, 8, 8, 7, 6, 5, 4, 3, 2,
]


def _meadow_and_sky(p):
    p.everywhere(lambda x, y: blend(BLUE, CYAN, min(1.0, y / 36)) if cell(y) < 36 else None)
    for cx, cy, rx, ry in ((8, 10, 6, 2.5), (12, 8, 4, 2.5), (38, 20, 7, 2.5), (42, 18, 4, 2.5),
                           (26, 30, 5, 1.8)):
        p.fill_ellipse(cx, cy, rx, ry, WHITE)
    # Rolling meadow with a far, darker band of hedges.
    p.everywhere(lambda x, y: (
        GREEN if y >= 36 - 2 * math.sin(x / 7.0) - 1 and cell(y) < 38 else
        blend(GREEN, LIME, 0.3 + (y - 36) / 24) if cell(y) >= 38 else None))
    rng = Lcg(202)
    for _ in range(14):
        x, y = rng.below(48), 40 + rng.below(8)
        p.put(x, y, (YELLOW, WHITE, RED, MAGENTA)[rng.below(4)])


def _balloon(p, left, top):
    cx = left + 9

    def envelope(x, y):
        # The half widths hold at the rows' centres and run straight in
        # between, so that a finer rendition gets a smooth outline.
        r = y - top
        if not 0 <= cell(y) - top < len(ENVELOPE):
            return None
        row = min(max(int(math.floor(r)), 0), len(ENVELOPE) - 2)
        half = ENVELOPE[row] + (r - row) * (ENVELOPE[row + 1] - ENVELOPE[row])
        if not abs(x + 0.5 - cx) < half:
            return None
        # Stripes follow the curve of the envelope: equal angles, not
        # equal widths.
        u = (x + 0.5 - cx) / max(half, 1)
        stripe = int((math.asin(max(-1.0, min(1.0, u))) / math.pi + 0.5) * 6)
        colour = (RED, YELLOW)[stripe % 2]
        if u > 0.6:
            colour = MAROON if colour == RED else OLIVE
        return colour
    p.shade(cx - 10, top, cx + 10, top + len(ENVELOPE), envelope)
    # Highlight, ropes and basket.
    p.put(cx - 5, top + 4, WHITE)
    p.put(cx - 6, top + 5, WHITE)
    bottom = top + len(ENVELOPE)
    p.line(cx - 2, bottom, cx - 2, bottom + 3, BLACK)
    p.line(cx + 1, bottom, cx + 1, bottom + 3, BLACK)
    p.fill_rect(cx - 2, bottom + 3, 4, 3, OLIVE)
    p.fill_rect(cx - 2, bottom + 5, 4, 1, MAROON)


def balloon(step=0, scale=1):
    """The balloon over the meadow; each step carries it four pixels to the
    right, and seventeen steps bring it round to where it started."""
    card = back_canvas(scale)
    p = Picture(card)
    _meadow_and_sky(p)
    left = (BALLOON_X + 4 * step + 20) % BALLOON_SPAN - 20
    bob = round(1.5 * math.sin(2 * math.pi * step / 17))
    _balloon(p, left, BALLOON_Y + bob)
    return card
