// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Locating a press and a release on the board.

#include "engine/GameState.h"

namespace kovani {

inline constexpr int hitStock = 801;
inline constexpr int hitFoundationRow = 802;
inline constexpr int hitColumn = 803;

// The place of a press: hitColumn (setting sourceColumn), hitStock,
// hitFoundationRow (setting sourceColumn to the place 0..9), or 0.
int hitTestPress(GameState& state, int x, int y);

// The place of a release: hitColumn (setting dropColumn), hitFoundationRow
// over one of the eight foundations (setting dropFoundation), or 0. The
// stock and the empty place beside it take nothing.
int hitTestDrop(GameState& state, int x, int y);

}  // namespace kovani
