// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether a game can still be won, and how: a depth-first search over the
// positions the game's rules reach, every position seen once (a table of
// fingerprints), turning face-down cards up and sending provably safe cards
// home without branching. When every line of play has been followed without
// a win, the game is proved lost.

#include "engine/GameState.h"
#include "solver/Position.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kovani::solver {

struct Limits {
    double seconds = 10.0;
    std::size_t memoryBytes = std::size_t{1024} << 20;
    // When given, the search stops soon after this turns true ("stopped").
    const std::atomic<bool>* stop = nullptr;
    // The most positions the search may make, over all its passes; 0 for no
    // such budget. Unlike the time, it gives the same answer on every
    // machine, however loaded.
    std::uint64_t positions = 0;
    // How many threads the search may use, 1 or more. The answer within a
    // budget in positions is the same for every count: more threads only
    // bring it sooner. The search has three schedules of passes, so it
    // never runs more than three threads, the caller's included.
    int threads = 2;
};

enum class Verdict { Winnable, NotWinnable, Unknown };

struct Result {
    Verdict verdict = Verdict::Unknown;
    // Winnable: the moves that win, from the position given.
    std::vector<Move> moves;
    // Unknown: which limit was reached ("time limit", "memory limit",
    // "position limit"),
    // "stopped" when asked to, or what the position lacks.
    std::string reason;
    std::uint64_t positions = 0;  // distinct positions searched
    std::size_t peakBytes = 0;    // the search's own memory at its largest
};

[[nodiscard]] Result solve(const GameState& game, const Limits& limits);

}  // namespace kovani::solver
