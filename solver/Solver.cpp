// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/Solver.h"

#include "solver/PassSearch.h"
#include "solver/Schedules.h"
#include "solver/SideBySide.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace kovani::solver {

namespace {

struct FingerprintHash {
    std::size_t operator()(const Fingerprint& f) const { return static_cast<std::size_t>(f.a); }
};

// The line without its detours: wherever one move leads from a position of
// the line to a later one, the moves between are left out. The depth-first
// search keeps every step it took on its way; this takes most of them out.
// A shorter line that does not win (it cannot, but it is checked) gives way
// to the line as found.
std::vector<Move> shorten(const Position& start, const DeckFaces& deck, const std::vector<Move>& line)
{
    std::vector<Position> along{start};
    along.reserve(line.size() + 1);
    for (const Move& move : line) {
        Position next = along.back();
        next.apply(move, deck);
        along.push_back(next);
    }
    std::unordered_map<Fingerprint, std::size_t, FingerprintHash> last;
    for (std::size_t i = 0; i < along.size(); ++i) {
        last[along[i].exactFingerprint()] = i;
    }
    std::vector<Move> shorter;
    Position check = start;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t reach = i + 1;
        Move best = line[i];
        for (const Move& move : everyMove(along[i])) {
            Position next = along[i];
            next.apply(move, deck);
            const auto found = last.find(next.exactFingerprint());
            if (found != last.end() && found->second > reach) {
                reach = found->second;
                best = move;
            }
        }
        shorter.push_back(best);
        check.apply(best, deck);
        i = reach;
    }
    return check.won() ? shorter : line;
}

// The moment `seconds` from now. A time longer than the clock can count
// from now is no limit: added as it is, it would run over into a moment
// long past, and the search would stop at once.
SearchClock::time_point deadlineAfter(double seconds)
{
    const SearchClock::time_point now = SearchClock::now();
    if (!(seconds < std::chrono::duration<double>(SearchClock::time_point::max() - now).count())) {
        return SearchClock::time_point::max();
    }
    return now + std::chrono::duration_cast<SearchClock::duration>(std::chrono::duration<double>(seconds));
}

class Search {
public:
    explicit Search(const SearchStart& start) : start_(start) {}

    Result run()
    {
        // Each pass follows every line of play, except that a deal whose
        // stage grows past the allowance is left unfinished. A pass that
        // left nothing unfinished has covered every line: its answer is
        // final, a loss included. A win is a win in any pass.
        //
        // A first quick look without allowances wins most deals at once.
        // Then the three schedules of passes take turns, whichever has spent
        // fewest positions going next (ties to the first); together they
        // cost at most about three times the quickest. With more threads
        // they run side by side, and give the same answer.
        const Limits& limits = start_.limits;
        std::optional<PassSearch> passes(std::in_place, start_.root, start_.deck, start_.rootPath, limits.memoryBytes,
                                         start_.deadline, limits.stop, nullptr);
        PassPlan quickLook;
        quickLook.most = kQuickLook;
        quickLook.budget = budgetLeft();
        const PassReport quick = passes->run(quickLook, false);
        if (const std::optional<Result> done = finish(quick, passes->peakBytes())) {
            return *done;
        }
        if (limits.threads > 1) {
            const std::size_t peak = passes->peakBytes();
            passes.reset();
            Result result = runSideBySide(start_, result_.positions, limits.threads);
            result.peakBytes = std::max(result.peakBytes, peak);
            return result;
        }
        std::array<Schedule, kScheduleCount> schedules = firstSchedules();
        for (;;) {
            Schedule& schedule = *std::min_element(schedules.begin(), schedules.end(),
                                                   [](const Schedule& x, const Schedule& y) { return x.spent < y.spent; });
            PassPlan plan = schedule.nextPlan(budgetLeft());
            const PassReport report = passes->run(plan, false);
            schedule.passed(plan, report.positions);
            if (const std::optional<Result> done = finish(report, passes->peakBytes())) {
                return *done;
            }
        }
    }

private:
    // The positions the next pass may make before the budget is spent.
    [[nodiscard]] std::uint64_t budgetLeft() const
    {
        return start_.limits.positions == 0 ? kUnlimited : start_.limits.positions - result_.positions;
    }

    // The answer after a pass, or nothing when another pass is due.
    std::optional<Result> finish(const PassReport& report, std::size_t peakBytes)
    {
        result_.positions += report.positions;
        result_.peakBytes = peakBytes;
        switch (report.end) {
        case PassEnd::Won:
            result_.verdict = Verdict::Winnable;
            result_.moves = report.moves;
            return result_;
        case PassEnd::Covered:
            result_.verdict = Verdict::NotWinnable;
            return result_;
        case PassEnd::Unfinished:
            return std::nullopt;
        case PassEnd::Capped:
        case PassEnd::OutOfMemory:
        case PassEnd::TimeUp:
        case PassEnd::Stopped:
        case PassEnd::Abandoned:
            break;
        }
        result_.reason = limitReason(report.end);
        return result_;
    }

    const SearchStart& start_;
    Result result_;
};

}  // namespace

Result solve(const GameState& game, const Limits& limits)
{
    const std::optional<Position> start = Position::fromGame(game);
    if (!start) {
        Result result;
        result.reason = "the position is not one the rules can make";
        return result;
    }
    const DeckFaces deck = deckFaces(game);
    std::vector<Move> settled;
    Position root = *start;
    settle(root, settled);
    if (root.won()) {
        Result result;
        result.verdict = Verdict::Winnable;
        result.moves = settled;
        return result;
    }
    const SearchStart begin{root, deck, settled, limits, deadlineAfter(limits.seconds)};
    Result result = Search(begin).run();
    if (result.verdict == Verdict::Winnable) {
        result.moves = shorten(*start, deck, result.moves);
    }
    return result;
}

}  // namespace kovani::solver
