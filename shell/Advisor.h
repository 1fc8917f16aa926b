// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The solver at the player's side: the hint (the next move of a winning
// line), the watch that says once when a game can no longer be won, and the
// way back through the history to the latest position from which the game
// can still be won. It owns the thread the searches run on and what it
// knows of the boards; the shell tells it of every board and shows what it
// answers. A search runs in the background: the window goes on meanwhile,
// and a board that changed makes a search of the board before it stale.

#include "engine/GameState.h"
#include "engine/History.h"
#include "shell/HintMarks.h"
#include "solver/HintLine.h"
#include "solver/SearchWorker.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kovani {

inline constexpr std::string_view kLookingForLine = "Looking for a winning line...";
inline constexpr std::string_view kNoLineFound = "No winning line found in 10 seconds.";
inline constexpr std::string_view kGameLost = "This game can no longer be won.";
inline constexpr std::string_view kLookingBack = "Looking for a winnable position...";
inline constexpr std::string_view kStillWinnable = "The game can still be won from here.";
inline constexpr std::string_view kLostFromStart = "This game cannot be won from its start.";
inline constexpr std::string_view kNoPositionFound = "No winnable position found in 10 seconds.";

// "Back 7 moves: from here the game can be won."
[[nodiscard]] std::string backInWords(std::size_t steps);

class Advisor {
public:
    // A hint's search: about ten seconds of a machine of today, counted in
    // positions so that the answer is the same on every machine.
    static constexpr std::uint64_t kHintPositions = 3'000'000;
    // ten seconds at most, however slow the machine.
    static constexpr double kHintSeconds = 10.0;
    // Back to a Winnable Position shares the hint's budget out: a board
    // takes at most this part of it.
    static constexpr std::uint64_t kLookBackShares = 8;

    // What the shell is to do.
    struct Answer {
        enum class Kind {
            Nothing,  // nothing to show (yet)
            Say,      // a note in the status line
            Mark,     // `move` marked on the board, `words` said
            Undo,     // `steps` undone, then `move` marked and `words` said
        };
        Kind kind = Kind::Nothing;
        std::string words;
        solver::Move move{};
        std::size_t steps = 0;
    };

    // `wake` is called on the solver's thread when a search has finished;
    // the shell then calls finished() on its own.
    explicit Advisor(std::function<void()> wake);
    ~Advisor();
    Advisor(const Advisor&) = delete;
    Advisor& operator=(const Advisor&) = delete;

    // The hint for the board: its move at once when the line known passes
    // through it, else a search (said to be going on).
    Answer hint(const GameState& state);
    // The latest position of `history` (ending at the board) from which a
    // win exists, searched for in the background.
    Answer backToWinnable(const GameState& state, const History& history, std::uint16_t backId);
    // A search that finished: what it found, for the board as it is now.
    Answer finished(const GameState& state);

    // After every message that may have changed the board: a search of the
    // board before is dropped, and when `lookForLoss` a new board is
    // searched for a lost game.
    void watch(const GameState& state, bool lookForLoss);
    // The player acted: a look back going on stops.
    void playerActed();
    // The board was taken back or played again: what was said of it goes.
    void boardTakenBack();
    // A new game: the line and the boards given up go too.
    void newGame();

    // The marks of the move said; they go with the note.
    [[nodiscard]] const std::optional<HintMarks>& marks() const { return marks_; }
    [[nodiscard]] const std::optional<solver::Move>& shownMove() const { return shownMove_; }
    void show(const GameState& state, const solver::Move& move);
    // True when there were marks to take away.
    bool clearMarks();

    // The searches stop for good, and nothing more is reported (the window
    // they report to is going).
    void end() { searches_.reset(); searchingFor_ = SearchFor::Nothing; }

    [[nodiscard]] bool searching() const { return searchingFor_ != SearchFor::Nothing; }
    [[nodiscard]] bool lostSaid() const { return lostSaid_; }
    // The budget of a hint's search, and of a look back as a whole; a test
    // gives few positions, or a time that a slow build does not reach.
    void setHintBudget(std::uint64_t positions, double seconds = kHintSeconds)
    {
        hintPositions_ = positions;
        hintSeconds_ = seconds;
    }

private:
    enum class SearchFor { Nothing, Hint, Verdict, LookBack };

    void start(const GameState& state, const solver::Limits& limits, SearchFor purpose);
    void cancel();
    solver::SearchWorker& searches();
    // The look back: the next board to search, or the answer once known.
    Answer lookBackFrom(solver::Result result);
    // The board `steps` back from the board in play.
    const GameState& boardBack(std::size_t steps);

    std::function<void()> wake_;
    solver::HintLine hints_;
    SearchFor searchingFor_ = SearchFor::Nothing;
    std::uint64_t ticket_ = 0;
    std::optional<std::uint64_t> boardSeen_;
    bool lostSaid_ = false;
    std::uint64_t hintPositions_ = kHintPositions;
    double hintSeconds_ = kHintSeconds;
    std::optional<HintMarks> marks_;
    std::optional<solver::Move> shownMove_;

    // The look back goes back 1, 2, 4... steps until a board is proved
    // winnable, then halves the steps between the latest board not won and
    // the earliest won: a win from a board is a win from every board before
    // it, which one step more reaches, and a loss from a board a loss from
    // every board after it.
    struct LookBack {
        History history;  // undone and redone as the boards searched need
        GameState board;  // the board `back` steps back
        std::size_t back = 0;
        std::size_t steps = 0;  // as far back as the history goes
        // Steps back of the latest board known not to be won (lost, or not
        // decided), and of the earliest proved winnable.
        std::optional<std::size_t> notWon;
        std::optional<std::size_t> won;
        bool startUndecided = false;  // the start was not decided within its share
        solver::Move winningMove{};  // the first move of a win from there
        std::size_t probing = 0;     // steps back of the board searched
        std::uint64_t positionsLeft = 0;
        std::chrono::steady_clock::time_point deadline;
        std::uint16_t backId = 0;
    };
    std::optional<LookBack> lookBack_;

    std::mutex finishedMutex_;
    std::optional<std::pair<std::uint64_t, solver::Result>> finished_;
    // Made at the first search; stops before anything it reports to goes.
    std::unique_ptr<solver::SearchWorker> searches_;
};

}  // namespace kovani
