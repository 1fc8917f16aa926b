// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/SearchWorker.h"

#include <utility>

namespace kovani::solver {

// Runs searches on one background thread, started by the first request and joined on destruction.
// A single slot holds the next job, so a newer request replaces one still waiting. The mutex
// guards the slot, the tickets and the ending flag, while the atomic stop flag is also handed to
// the running search.
SearchWorker::SearchWorker(Finished finished) : finished_(std::move(finished)) {}

SearchWorker::~SearchWorker()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        waiting_.reset();
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::uint64_t SearchWorker::start(const GameState& game, const Limits& limits)
{
    std::uint64_t ticket = 0;
    {
        const std::lock_guard lock(mutex_);
        ticket = ++lastTicket_;
        waiting_ = Job{ticket, game, limits};
        stop_ = true;
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { run(); });
        }
    }
    wake_.notify_one();
    return ticket;
}

void SearchWorker::cancel()
{
    const std::lock_guard lock(mutex_);
    waiting_.reset();
    stop_ = true;
}

void SearchWorker::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || waiting_.has_value(); });
            if (ending_) {
                return;
            }
            job = std::move(*waiting_);
            waiting_.reset();
            // Cleared under the same lock that takes the job, so a stop set by a later request is
            // not wiped out.
            stop_ = false;
        }
        job.limits.stop = &stop_;
        Result result = solve(job.game, job.limits);
        {
            // Stopped on the way or just after: a newer search or a cancel
            // has made it stale.
            const std::lock_guard lock(mutex_);
            if (stop_ || ending_) {
                continue;
            }
        }
        // Called without the lock, so the callback may itself call start or cancel.
        finished_(job.ticket, std::move(result));
    }
}

}  // namespace kovani::solver
