// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/HintLine.h"

#include <algorithm>

namespace kovani::solver {

// Remembers a line of moves and finds the next one for a game that stands somewhere on it. Entry i
// of along_ is the fingerprint of the position before move i of line_, so both lists grow and
// empty together. The deck is compared as well as the position. One given-up position is
// remembered apart from the line.
std::optional<Move> HintLine::onLine(const GameState& game) const
{
    if (line_.empty()) {
        return std::nullopt;
    }
    const std::optional<Position> here = Position::fromGame(game);
    if (!here || deckFaces(game) != deck_) {
        return std::nullopt;
    }
    // The last time the line passes here: should it pass a position twice,
    // the hints still go on to its end.
    const auto found = std::find(along_.rbegin(), along_.rend(), here->exactFingerprint());
    if (found == along_.rend()) {
        return std::nullopt;
    }
    // Turns the reverse iterator into a forward index: of 5 entries, a match at index 3 gives 4 -
    // 1 = 3.
    return line_[static_cast<std::size_t>(along_.rend() - found - 1)];
}

void HintLine::keep(const GameState& game, std::vector<Move> line)
{
    line_.clear();
    along_.clear();
    const std::optional<Position> start = Position::fromGame(game);
    if (!start) {
        return;
    }
    deck_ = deckFaces(game);
    line_ = std::move(line);
    along_.reserve(line_.size());
    Position position = *start;
    for (const Move& move : line_) {
        // Recorded before the move is applied, so the position after the last move gets no entry
        // and has no hint of its own.
        along_.push_back(position.exactFingerprint());
        position.apply(move, deck_);
    }
}

void HintLine::giveUp(const GameState& game)
{
    if (const std::optional<Position> here = Position::fromGame(game)) {
        givenUp_.emplace(here->exactFingerprint(), deckFaces(game));
    }
}

bool HintLine::givenUp(const GameState& game) const
{
    if (!givenUp_) {
        return false;
    }
    const std::optional<Position> here = Position::fromGame(game);
    return here && givenUp_->first == here->exactFingerprint() && givenUp_->second == deckFaces(game);
}

void HintLine::clear()
{
    line_.clear();
    along_.clear();
    givenUp_.reset();
}

}  // namespace kovani::solver
