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
//
// A board whose search used its whole budget without a line is remembered,
// so that asking again for it answers at once instead of searching again.

#include "engine/GameState.h"
#include "solver/Position.h"

#include <optional>
#include <utility>
#include <vector>

namespace kovani::solver {

class HintLine {
public:
    // The move of the kept line from this board, when the board stands on it.
    [[nodiscard]] std::optional<Move> onLine(const GameState& game) const;
    // Keeps `line`, a winning line from `game`.
    void keep(const GameState& game, std::vector<Move> line);

    // The board searched to the end of its budget without a line.
    void giveUp(const GameState& game);
    [[nodiscard]] bool givenUp(const GameState& game) const;

    // Forgets the line and the board given up (a new game).
    void clear();

private:
    std::vector<Move> line_;
    // The position before each move of the line, as it lies, and the deck.
    std::vector<Fingerprint> along_;
    DeckFaces deck_{};
    std::optional<std::pair<Fingerprint, DeckFaces>> givenUp_;
};

}  // namespace kovani::solver
