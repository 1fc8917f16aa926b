// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One search at a time on a thread of its own, so that the game's window
// goes on while the solver looks at a position. A new search stops the one
// going on; a stopped search reports nothing.

#include "engine/GameState.h"
#include "solver/Solver.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kovani::solver {

class SearchWorker {
public:
    // Called on the worker's thread with the ticket start() gave and the
    // result of a search that ran to its end or its limits.
    using Finished = std::function<void(std::uint64_t ticket, Result result)>;

    explicit SearchWorker(Finished finished);
    ~SearchWorker();
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Searches `game` within `limits` (their stop flag is the worker's own),
    // once the search going on has stopped. Tickets count up from 1.
    std::uint64_t start(const GameState& game, const Limits& limits);
    // The search going on stops, and one waiting is dropped.
    void cancel();

private:
    struct Job {
        std::uint64_t ticket = 0;
        GameState game;
        Limits limits;
    };

    void run();

    Finished finished_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> waiting_;
    std::atomic<bool> stop_{false};
    bool ending_ = false;
    std::uint64_t lastTicket_ = 0;
    std::thread thread_;  // started with the first search
};

}  // namespace kovani::solver
