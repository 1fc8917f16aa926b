// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's record of games, and no game lost to a slip: a game in play
// with moves is given up only after a question, and then counts as lost; a
// won game counts as won. What of the record cannot be read or kept is said
// in the status line, a note at a time.

#include "engine/GameState.h"
#include "engine/Settings.h"
#include "records/Statistics.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Window;
}

namespace kovani {

class KeptGameStore;

// The questions before a game in play with moves is given up.
inline constexpr std::string_view kDealQuestion = "Deal a new game? The game in play will count as lost.";
inline constexpr std::string_view kRestoreQuestion = "Restore a saved game? The game in play will count as lost.";

// Cards are dealt and the game is not won.
[[nodiscard]] bool gameInPlay(const GameState& state);

class GameRecord {
public:
    GameRecord(const GameState& state, const Settings& settings) : state_(state), settings_(settings) {}

    // Where the statistics are kept; without a file, nothing is counted.
    void keepStatisticsIn(StatisticsFile* file) { statistics_ = file; }
    [[nodiscard]] StatisticsFile* statistics() const { return statistics_; }
    // The kept game's store, whose troubles are said with the record's.
    void watchKeptGame(KeptGameStore* kept) { kept_ = kept; }
    // At start-up: statistics that cannot be read are said from the start,
    // before a game that would count in them is played.
    void lookAtStart();

    // The game in play has a move (a card moved or dealt from the stock),
    // is not won and does not live on unchanged in the file it was saved
    // to or restored from: giving it up loses it.
    [[nodiscard]] bool givingUpLoses() const;
    // Asks, in a box owned by `owner`, before a game with moves is given up
    // for a new deal or a restored game; true when it may be.
    [[nodiscard]] bool mayGiveUp(platform::Window* owner, bool restoring) const;

    // The game in play counts as won (its final score or score, moves and
    // time), or as lost.
    void countWin();
    void countLoss();

    // The next note of what cannot be read or kept, each once (a write's
    // failure once until a write succeeds again), when `lineFree`; they
    // wait in turn otherwise.
    [[nodiscard]] std::optional<std::string> nextNote(bool lineFree);

private:
    void count(const std::optional<WonGame>& won);
    void gatherTroubles();

    const GameState& state_;
    const Settings& settings_;
    StatisticsFile* statistics_ = nullptr;
    KeptGameStore* kept_ = nullptr;
    std::deque<std::string> notes_;
    bool saidStatisticsUnreadable_ = false;
    bool saidKeptUnreadable_ = false;
};

}  // namespace kovani
