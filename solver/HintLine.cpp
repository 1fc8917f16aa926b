// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/HintLine.h"

#include <algorithm>

namespace kovani::solver {

namespace {

DeckFaces deckOf(const GameState& game)
{
    DeckFaces deck{};
    for (int k = 1; k <= kCardCount; ++k) {
        deck[k] = static_cast<std::uint8_t>(game.deckOrder[k]);
    }
    return deck;
}

}  // namespace

void HintLine::forget()
{
    line_.clear();
    along_.clear();
}

std::optional<Move> HintLine::onLine(const GameState& game, const Fingerprint& here) const
{
    if (line_.empty() || deckOf(game) != deck_) {
        return std::nullopt;
    }
    // The last time the line passes here: should it pass a position twice,
    // the hints still go on to its end.
    const auto found = std::find(along_.rbegin(), along_.rend(), here);
    if (found == along_.rend()) {
        return std::nullopt;
    }
    return line_[static_cast<std::size_t>(along_.rend() - found - 1)];
}

std::optional<Move> HintLine::next(const GameState& game, const Limits& limits)
{
    const std::optional<Position> start = Position::fromGame(game);
    if (!start) {
        return std::nullopt;
    }
    const Fingerprint here = start->exactFingerprint();
    if (const std::optional<Move> move = onLine(game, here)) {
        return move;
    }
    forget();
    Result result = solve(game, limits);
    if (result.verdict != Verdict::Winnable || result.moves.empty()) {
        return std::nullopt;
    }
    deck_ = deckOf(game);
    line_ = std::move(result.moves);
    along_.reserve(line_.size());
    Position position = *start;
    for (const Move& move : line_) {
        along_.push_back(position.exactFingerprint());
        position.apply(move, deck_);
    }
    return line_.front();
}

}  // namespace kovani::solver
