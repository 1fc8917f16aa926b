# SPDX-License-Identifier: GPL-3.0-or-later
"""The frames the stock shows for the three animated backs. Frame 0 of each is
the static back itself, so the first tick changes nothing but what moves."""

import scenery

SUN_SINK = [0, 1, 2, 3, 2, 1]   # sinks and settles back, so 1015 runs into 1010


def frames(scale=1):
    out = {}
    for n, sink in enumerate(SUN_SINK):
        out[1010 + n] = scenery.sunset(sink=sink, glitter=n, scale=scale)
    for n in range(2):
        out[1020 + n] = scenery.mountains(twinkle=n, scale=scale)
    for n in range(17):
        out[2020 + n] = scenery.balloon(step=n, scale=scale)
    return out
