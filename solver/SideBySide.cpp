// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/SideBySide.h"

#include "solver/Schedules.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace kovani::solver {

namespace {

// A schedule and what became of its passes.
struct Lane {
    Schedule schedule;
    struct Done {
        std::uint64_t start;  // where the schedule stood when the pass began
        PassReport report;
    };
    std::vector<Done> done;
    bool running = false;
    bool ended = false;         // its last pass ended the schedule
    std::size_t taken = 0;      // passes of `done` taken in order
    std::uint64_t takenAt = 0;  // where its first pass not taken starts
};

// A pass's place in the order of one thread: where it starts, then its lane.
struct Place {
    std::uint64_t start;
    std::size_t lane;
    bool operator<(const Place& other) const
    {
        return start != other.start ? start < other.start : lane < other.lane;
    }
};

bool endsSchedule(PassEnd end) { return end != PassEnd::Unfinished; }

class SideBySide {
public:
    SideBySide(const SearchStart& start, std::uint64_t positionsBefore)
        : start_(start), positionsBefore_(positionsBefore), taken_(positionsBefore)
    {
        const std::array<Schedule, kScheduleCount> schedules = firstSchedules();
        for (std::size_t i = 0; i < kScheduleCount; ++i) {
            lanes_[i].schedule = schedules[i];
        }
    }

    Result run(int threads)
    {
        const int count = std::clamp(threads, 1, kScheduleCount);
        const std::size_t share = start_.limits.memoryBytes / static_cast<std::size_t>(count);
        std::vector<std::thread> helpers;
        try {
            for (int t = 1; t < count; ++t) {
                helpers.emplace_back([this, share] { work(share); });
            }
        } catch (const std::system_error&) {
            // A thread the system cannot give: fewer threads, the same answer.
        }
        work(share);
        for (std::thread& helper : helpers) {
            helper.join();
        }
        Result result = std::move(*answer_);
        result.peakBytes = peakBytes_;
        return result;
    }

private:
    // One thread: runs the next pass due, until the search has its answer.
    void work(std::size_t memoryBytes)
    {
        try {
            PassSearch search(start_.root, start_.deck, start_.rootPath, memoryBytes, start_.deadline, start_.limits.stop,
                              &abandon_);
            std::unique_lock lock(mutex_);
            while (!answer_) {
                const std::optional<std::size_t> lane = nextLane();
                if (!lane) {
                    changed_.wait(lock);
                    continue;
                }
                Lane& chosen = lanes_[*lane];
                chosen.running = true;
                PassPlan plan = chosen.schedule.nextPlan(budgetFor(*lane));
                lock.unlock();
                PassReport report = search.run(plan, true);
                lock.lock();
                chosen.running = false;
                record(*lane, plan, std::move(report));
                changed_.notify_all();
            }
            peakBytes_ += search.peakBytes();
        } catch (const std::bad_alloc&) {
            // The machine has less memory than the limit allows.
            const std::lock_guard lock(mutex_);
            answerWith(unknown("memory limit"));
        }
    }

    // The lane whose next pass comes first among those not running, or
    // nothing when there is none, or when it would start after a pass that
    // ended its schedule, which then comes first.
    std::optional<std::size_t> nextLane() const
    {
        std::optional<Place> first;
        std::optional<Place> firstEnd;
        for (std::size_t i = 0; i < kScheduleCount; ++i) {
            const Lane& lane = lanes_[i];
            if (lane.ended) {
                const Place end{lane.done.back().start, i};
                firstEnd = firstEnd ? std::min(*firstEnd, end) : end;
            } else if (!lane.running) {
                const Place next{lane.schedule.spent, i};
                first = first ? std::min(*first, next) : next;
            }
        }
        if (!first || (firstEnd && *firstEnd < *first)) {
            return std::nullopt;
        }
        return first->lane;
    }

    // The budget of the next pass of `lane`: what is left once the quick
    // look, the lane's own passes and the passes of the others known to come
    // before it are counted. Passes of the others not yet done may come
    // before it too, so the one thread may give it less, never more.
    std::uint64_t budgetFor(std::size_t lane) const
    {
        const std::uint64_t limit = start_.limits.positions;
        if (limit == 0) {
            return kUnlimited;
        }
        const Place place{lanes_[lane].schedule.spent, lane};
        std::uint64_t before = positionsBefore_ + place.start;
        for (std::size_t i = 0; i < kScheduleCount; ++i) {
            if (i == lane) {
                continue;
            }
            for (const Lane::Done& done : lanes_[i].done) {
                if (!(Place{done.start, i} < place)) {
                    break;
                }
                before += done.report.positions;
            }
        }
        return limit > before ? limit - before : 0;
    }

    void record(std::size_t index, const PassPlan& plan, PassReport report)
    {
        made_ += report.positions;
        switch (report.end) {
        case PassEnd::TimeUp:
            answerWith(winFoundOr(unknown("time limit")));
            return;
        case PassEnd::Stopped:
            answerWith(unknown("stopped"));
            return;
        case PassEnd::Abandoned:
            return;
        case PassEnd::Won:
        case PassEnd::Covered:
        case PassEnd::Unfinished:
        case PassEnd::Capped:
        case PassEnd::OutOfMemory:
            break;
        }
        Lane& lane = lanes_[index];
        lane.ended = endsSchedule(report.end);
        lane.done.push_back({lane.schedule.spent, std::move(report)});
        lane.schedule.passed(plan, lane.done.back().report.positions);
        takeInOrder();
    }

    // Takes the passes done in the order of one thread, as far as they go
    // without a gap, until one gives the answer.
    void takeInOrder()
    {
        const std::uint64_t limit = start_.limits.positions;
        while (!answer_) {
            std::size_t next = 0;
            for (std::size_t i = 1; i < kScheduleCount; ++i) {
                if (Place{lanes_[i].takenAt, i} < Place{lanes_[next].takenAt, next}) {
                    next = i;
                }
            }
            Lane& lane = lanes_[next];
            if (lane.taken == lane.done.size()) {
                return;  // that pass is still to come
            }
            const PassReport& report = lane.done[lane.taken].report;
            // The one thread would have stopped inside this pass, at the
            // first position past the budget.
            if (report.end == PassEnd::Capped || (limit != 0 && taken_ + report.checked > limit)) {
                Result result = unknown("position limit");
                result.positions = limit + 1;
                answerWith(std::move(result));
                return;
            }
            Result result;
            result.positions = taken_ + report.positions;
            switch (report.end) {
            case PassEnd::Unfinished:
                taken_ += report.positions;
                lane.takenAt += report.positions;
                ++lane.taken;
                continue;
            case PassEnd::Won:
                result.verdict = Verdict::Winnable;
                result.moves = report.moves;
                break;
            case PassEnd::Covered:
                result.verdict = Verdict::NotWinnable;
                break;
            case PassEnd::Capped:
            case PassEnd::OutOfMemory:
            case PassEnd::TimeUp:
            case PassEnd::Stopped:
            case PassEnd::Abandoned:
                result.reason = limitReason(report.end);
                break;
            }
            answerWith(std::move(result));
        }
    }

    // Out of time, a win found already is still a win: the one thread,
    // which would have found it later or not at all, says "time limit".
    Result winFoundOr(Result otherwise) const
    {
        std::optional<Place> first;
        const PassReport* won = nullptr;
        for (std::size_t i = 0; i < kScheduleCount; ++i) {
            for (const Lane::Done& done : lanes_[i].done) {
                if (done.report.end == PassEnd::Won && (!first || Place{done.start, i} < *first)) {
                    first = Place{done.start, i};
                    won = &done.report;
                }
            }
        }
        if (won == nullptr) {
            return otherwise;
        }
        Result result;
        result.verdict = Verdict::Winnable;
        result.moves = won->moves;
        result.positions = otherwise.positions;
        return result;
    }

    Result unknown(const char* reason) const
    {
        Result result;
        result.reason = reason;
        result.positions = positionsBefore_ + made_;
        return result;
    }

    // The first answer stands; the passes still going on are left.
    void answerWith(Result result)
    {
        if (!answer_) {
            answer_ = std::move(result);
            abandon_ = true;
        }
        changed_.notify_all();
    }

    const SearchStart& start_;
    const std::uint64_t positionsBefore_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Lane, kScheduleCount> lanes_{};
    std::uint64_t taken_;     // the positions of the passes taken in order, the quick look's among them
    std::uint64_t made_ = 0;  // the positions of every pass run here
    std::optional<Result> answer_;
    std::atomic<bool> abandon_{false};
    std::size_t peakBytes_ = 0;  // over the threads together
};

}  // namespace

Result runSideBySide(const SearchStart& start, std::uint64_t positionsBefore, int threads)
{
    return SideBySide(start, positionsBefore).run(threads);
}

}  // namespace kovani::solver
