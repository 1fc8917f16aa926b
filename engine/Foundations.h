// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The eight foundations of the top row, each built from an ace to a king in
// one colour: which foundation takes a card, and the move of a column's top
// card onto one.

#include "engine/GameHost.h"
#include "engine/GameState.h"

#include <cstdint>

namespace kovani {

// A pile of `count` cards with `top` (its last face) on it takes the face:
// an ace when it is empty, else the next value of the same colour, up to the
// king. The one statement of the rule, for the game and for the solver.
[[nodiscard]] constexpr bool pileTakes(std::uint16_t count, std::uint16_t top, std::uint16_t face)
{
    if (isFaceDown(face) || face < 1) {
        return false;
    }
    if (count == 0) {
        return valueOf(face) == 1;
    }
    return count < kFoundationCards && face == top + 1;
}

// Foundation f takes the face: an ace on an empty foundation, or the next
// value of the same colour on one that holds 1 to 12 cards.
[[nodiscard]] bool foundationTakes(const GameState& state, int f, std::uint16_t face);

// The first foundation, 0 to 7, that takes the card; 0 when none does.
[[nodiscard]] int findFoundation(const GameState& state, std::uint16_t card);

// All ten columns are empty.
[[nodiscard]] bool columnsEmpty(const GameState& state);

// Puts dragCard, the top card of sourceColumn lifted alone, on foundation
// f: +1 score, no move counted, Undo unavailable; the last card of the
// board with the stock dealt out stops the game. Returns 1, or 0 when the
// rules refuse (a run, a card that is not the column's top, a foundation
// that does not take it); nothing changes then.
int moveToFoundation(GameState& state, int f, GameHost& host);

}  // namespace kovani
