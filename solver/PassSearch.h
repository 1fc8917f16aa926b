// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One pass of the search: a depth-first search from the root with a fresh
// table of positions, moves tried in an order of promise, that leaves a
// deal's stage once it has added more positions than the pass's allowance.
// A pass depends only on what it is asked (its allowance and its shaken
// order), never on the passes run before it or beside it, so that passes can
// run on any thread and still give the same answer.

#include "solver/Position.h"
#include "solver/PositionTable.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovani::solver {

// A deal, one home move per column, and a run from every column onto every
// other one: no position offers more.
inline constexpr int kMostMoves = 1 + kColumnCount + kColumnCount * (kColumnCount - 1);
inline constexpr std::uint64_t kUnlimited = ~std::uint64_t{0};

using SearchClock = std::chrono::steady_clock;

// Moves made without branching: face-down tops turned up, safe cards home.
void settle(Position& p, std::vector<Move>& path);

enum class PassEnd {
    Won,          // a line wins
    Covered,      // every line followed, none wins: the position is lost
    Unfinished,   // some deal's stage left for the allowance, or `most` reached
    Capped,       // more positions than `budget`
    OutOfMemory,  // the memory it was given is used up
    TimeUp,       // the deadline passed
    Stopped,      // the caller's stop flag
    Abandoned,    // the search has its answer elsewhere
};

// The limit a pass that ended so ran into, as the search names it: "position
// limit", "memory limit", "time limit" or "stopped".
[[nodiscard]] const char* limitReason(PassEnd end);

struct PassReport {
    PassEnd end = PassEnd::Unfinished;
    std::uint64_t positions = 0;  // in its table at its end
    // In its table at its last look at the budget (0 before the first): a
    // budget smaller than this stops the pass there.
    std::uint64_t checked = 0;
    std::vector<Move> moves;  // Won: the line from the position given
};

// What a pass is asked. The shaken order goes on where the schedule's last
// pass left it, so `shake` comes back moved on.
struct PassPlan {
    std::uint64_t allowance = kUnlimited;  // positions a deal's stage may add
    std::uint64_t most = kUnlimited;       // positions after which it is Unfinished
    std::uint64_t budget = kUnlimited;     // positions after which it is Capped
    int shakeRange = 0;                    // 0: the order of promise as it is
    std::uint64_t shake = 0;
};

class PassSearch {
public:
    // `abandon` (may be null) ends a pass soon after it turns true, as
    // `stop` (may be null) does.
    PassSearch(const Position& root, const DeckFaces& deck, const std::vector<Move>& rootPath, std::size_t memoryBytes,
               SearchClock::time_point deadline, const std::atomic<bool>* stop, const std::atomic<bool>* abandon);

    // Runs one pass. With `freshStack` the pass starts from an empty stack
    // and line, so that the memory it counts is its own; without, the
    // memory the pass before left reserved counts too, as it always has
    // for a search on one thread.
    PassReport run(PassPlan& plan, bool freshStack);

    // The most memory a pass of this searcher has held.
    [[nodiscard]] std::size_t peakBytes() const { return peakBytes_; }

private:
    struct Frame {
        Position position;
        std::array<Move, kMostMoves> moves;
        std::uint8_t count = 0;
        std::uint8_t next = 0;
        std::uint32_t pathLength = 0;  // the line that reached this position
        // Positions in the table when a deal made this position: what its
        // stage has added since is measured against the pass's allowance.
        std::uint64_t tableAtDeal = kNoDeal;
        static constexpr std::uint64_t kNoDeal = ~std::uint64_t{0};
    };

    [[nodiscard]] std::size_t memoryInUse() const;
    void push(const Position& position, std::uint64_t tableAtDeal);

    const Position root_;
    const DeckFaces& deck_;
    const std::vector<Move>& rootPath_;
    const std::size_t memoryBytes_;
    const SearchClock::time_point deadline_;
    const std::atomic<bool>* stop_;
    const std::atomic<bool>* abandon_;
    PositionTable table_;
    std::vector<Frame> stack_;
    std::vector<std::size_t> deals_;  // the frames a deal made, outermost first
    std::vector<Move> path_;
    std::uint64_t shake_ = 0;
    int shakeRange_ = 0;
    std::size_t peakBytes_ = 0;
};

}  // namespace kovani::solver
