// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the measurements of tools/measure.sh read: with KOVANI_REPORT_SCREEN
// set in the environment, the program says on standard error when it first
// has nothing left to do (its first frame is on the screen) and each time it
// writes to the screen, with the monotonic clock and its own CPU time.
// Without the variable nothing is said and each call costs one branch.

namespace platform::sdl {

// The first call says "kovani: first frame ..."; later calls say nothing.
void reportFirstIdle();
// Says "kovani: screen update ...".
void reportScreenUpdate();

}  // namespace platform::sdl
