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
// When a hint finds nothing in its time, the search goes on for that board
// on a thread of its own, within `later`, so that asking again in a moment
// finds its line; a board that has moved on stops it.

#include "engine/GameState.h"
#include "solver/Position.h"
#include "solver/Solver.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kovani::solver {

class HintLine {
public:
    explicit HintLine(const Limits& later = {});
    ~HintLine();
    HintLine(const HintLine&) = delete;
    HintLine& operator=(const HintLine&) = delete;

    // The move to show now, or nothing when no winning line is found within
    // the limits (or the game cannot be won). A search going on for this
    // very board is waited for, within the limits' time.
    [[nodiscard]] std::optional<Move> next(const GameState& game, const Limits& limits);

private:
    struct Background;

    [[nodiscard]] std::optional<Move> onLine(const DeckFaces& deck, const Fingerprint& here) const;
    void keep(const Position& start, const DeckFaces& deck, std::vector<Move> line);
    // The search going on, stopped and gone.
    void stopBackground();

    Limits later_;
    std::vector<Move> line_;
    // The position before each move of the line, as it lies, and the deck.
    std::vector<Fingerprint> along_;
    DeckFaces deck_{};
    std::unique_ptr<Background> background_;
    // The last board searched on to the end without a line: not searched
    // on again.
    std::optional<std::pair<Fingerprint, DeckFaces>> givenUp_;
};

}  // namespace kovani::solver
