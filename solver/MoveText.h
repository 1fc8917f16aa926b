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
// the green 8 in column 5.", "Deal from the stock.". Brief words say the
// same in fewer letters, for a line with little room: "Move red 7 +2 from
// column 3 onto green 8 in column 5.".
enum class Wording { Full, Brief };
[[nodiscard]] std::string hintWords(const GameState& state, const Move& move, Wording wording = Wording::Full);

}  // namespace kovani::solver
