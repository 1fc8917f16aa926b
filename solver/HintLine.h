// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The hints of a game, one after another: the next move of a winning line
// from the position on the board. The line of the last hint is kept, and
// while the board stands on it (the player made the moves it gave, or took
// them back), the next hint is its next move; only a board off the line is
// solved afresh. A fresh solve after every move would give the first move of
// whichever winning line it finds, and two such lines can each begin by
// undoing the other's first move: a player following the hints would then
// move the same run back and forth for ever.

#include "engine/GameState.h"
#include "solver/Position.h"
#include "solver/Solver.h"

#include <optional>
#include <vector>

namespace kovani::solver {

class HintLine {
public:
    // The move to show now, or nothing when no winning line is found within
    // the limits (or the game cannot be won).
    [[nodiscard]] std::optional<Move> next(const GameState& game, const Limits& limits);
    void forget();

private:
    [[nodiscard]] std::optional<Move> onLine(const GameState& game, const Fingerprint& here) const;

    std::vector<Move> line_;
    // The position before each move of the line, as it lies, and the deck.
    std::vector<Fingerprint> along_;
    DeckFaces deck_{};
};

}  // namespace kovani::solver
