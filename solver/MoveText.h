// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The solver's moves in writing: one line each for a move list ("deal",
// "turn C", "move C K D", "home C", columns 1 to 10 from the left), and in a
// player's words for a hint.

#include "engine/GameState.h"
#include "solver/Position.h"

#include <string>

namespace kovani::solver {

[[nodiscard]] std::string moveLine(const Move& move);

// "the red 7", "the green king": a face as a player names it.
[[nodiscard]] std::string cardName(int face);

// The move in a player's words, for the position of `state` before it:
// "move the red 7 from column 3 onto the green 8 in column 5".
[[nodiscard]] std::string moveInWords(const GameState& state, const Move& move);

// The move as a hint says it, a sentence: "Move the red 7 from column 3 onto
// the green 8 in column 5.", "Deal from the stock.". The longest fits the
// game's status line at its classic width.
[[nodiscard]] std::string hintWords(const GameState& state, const Move& move);

}  // namespace kovani::solver
