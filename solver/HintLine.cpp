// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/HintLine.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kovani::solver {

// The search that goes on for one board: the game as it was, and the result
// once there is one.
struct HintLine::Background {
    GameState game;
    Position start;
    DeckFaces deck{};
    Fingerprint at;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    Result result;
    std::thread thread;
};

HintLine::HintLine(const Limits& later) : later_(later) {}

HintLine::~HintLine() { stopBackground(); }

void HintLine::stopBackground()
{
    if (background_) {
        background_->stop = true;
        background_->thread.join();
        background_.reset();
    }
}

std::optional<Move> HintLine::onLine(const DeckFaces& deck, const Fingerprint& here) const
{
    if (line_.empty() || deck != deck_) {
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

void HintLine::keep(const Position& start, const DeckFaces& deck, std::vector<Move> line)
{
    deck_ = deck;
    line_ = std::move(line);
    along_.clear();
    along_.reserve(line_.size());
    Position position = start;
    for (const Move& move : line_) {
        along_.push_back(position.exactFingerprint());
        position.apply(move, deck_);
    }
}

std::optional<Move> HintLine::next(const GameState& game, const Limits& limits)
{
    const std::optional<Position> start = Position::fromGame(game);
    if (!start) {
        return std::nullopt;
    }
    const DeckFaces deck = deckFaces(game);
    const Fingerprint here = start->exactFingerprint();
    if (const std::optional<Move> move = onLine(deck, here)) {
        return move;
    }

    if (background_) {
        Background& b = *background_;
        const bool sameBoard = b.at == here && b.deck == deck;
        {
            std::unique_lock lock(b.mutex);
            if (sameBoard) {
                b.finished.wait_for(lock, std::chrono::duration<double>(limits.seconds), [&b] { return b.done; });
            }
            if (!b.done && sameBoard) {
                return std::nullopt;  // still looking
            }
        }
        // Finished: its line is kept, and answers here when the board is on
        // it (the same board, or moves along it made meanwhile).
        const bool found = b.done && b.result.verdict == Verdict::Winnable && !b.result.moves.empty();
        if (found) {
            keep(b.start, b.deck, std::move(b.result.moves));
        }
        stopBackground();
        if (found) {
            if (const std::optional<Move> move = onLine(deck, here)) {
                return move;
            }
        } else if (sameBoard) {
            givenUp_.emplace(here, deck);
            return std::nullopt;  // it had its whole time and found nothing
        }
    }

    line_.clear();
    along_.clear();
    Result result = solve(game, limits);
    if (result.verdict == Verdict::Winnable && !result.moves.empty()) {
        keep(*start, deck, std::move(result.moves));
        return line_.front();
    }
    const bool givenUp = givenUp_ && givenUp_->first == here && givenUp_->second == deck;
    if (result.verdict == Verdict::Unknown && result.reason == "time limit" && later_.seconds > limits.seconds && !givenUp) {
        // Search on, from the start, with the larger limits.
        background_ = std::make_unique<Background>();
        Background& b = *background_;
        b.game = game;
        b.start = *start;
        b.deck = deck;
        b.at = here;
        Limits later = later_;
        later.stop = &b.stop;
        b.thread = std::thread([&b, later] {
            Result found = solve(b.game, later);
            const std::lock_guard lock(b.mutex);
            b.result = std::move(found);
            b.done = true;
            b.finished.notify_all();
        });
    }
    return std::nullopt;
}

}  // namespace kovani::solver
