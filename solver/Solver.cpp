// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/Solver.h"

#include "engine/Moves.h"
#include "solver/PositionTable.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_map>

namespace kovani::solver {

namespace {

// A deal, one home move per column, and a run from every column onto every
// other one: no position offers more.
constexpr int kMostMoves = 1 + kColumnCount + kColumnCount * (kColumnCount - 1);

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

// Moves made without branching: face-down tops turned up, safe cards home.
void settle(Position& p, std::vector<Move>& path)
{
    for (bool changed = true; changed;) {
        changed = false;
        for (int c = 0; c < kColumnCount; ++c) {
            for (;;) {
                const std::uint8_t top = p.top(c);
                if (top == 0) {
                    break;
                }
                if ((top & kFaceDownBit) != 0) {
                    p.turn(c);
                    path.push_back({Move::Kind::Turn, static_cast<std::uint8_t>(c), 0, 0});
                    changed = true;
                } else if (p.homeIsSafe(top)) {
                    p.home(c);
                    path.push_back({Move::Kind::Home, static_cast<std::uint8_t>(c), 0, 0});
                    changed = true;
                } else {
                    break;
                }
            }
        }
    }
}

// Dealing waits until the moves that free cards have been tried; moves that
// only split runs or fill empty columns come after it.
constexpr int kDealScore = 30;

// The moves of a position, the likeliest to lead to a win first. Only the
// order in which moves are tried depends on these scores, never which are.
int generateMoves(const Position& p, std::uint64_t& shake, int shakeRange, std::array<Move, kMostMoves>& out)
{
    struct Scored {
        int score;
        Move move;
    };
    std::array<Scored, kMostMoves> scored{};
    int n = 0;
    const auto add = [&](int score, const Move& move) {
        if (shakeRange > 0) {
            shake = shake * 6364136223846793005ULL + 1442695040888963407ULL;
            score += static_cast<int>((shake >> 33) % static_cast<std::uint64_t>(shakeRange));
        }
        scored[n++] = {score, move};
    };

    int firstEmpty = -1;
    for (int c = 0; c < kColumnCount; ++c) {
        if (p.size(c) == 0 && firstEmpty < 0) {
            firstEmpty = c;
        }
    }
    for (int from = 0; from < kColumnCount; ++from) {
        const int size = p.size(from);
        if (size == 0) {
            continue;
        }
        if (p.homeTakes(p.top(from))) {
            // Freeing the card below counts most when it is face down.
            const bool uncovers = size == 1 || (p.cardAt(from, size - 2) & kFaceDownBit) != 0;
            add(uncovers ? 95 : 90, {Move::Kind::Home, static_cast<std::uint8_t>(from), 0, 0});
        }
        const int run = p.topRunLength(from);
        if (run == 0) {
            continue;
        }
        // The cards of a run go down by one from its base: only the part of
        // it whose base is one below a column's top (or a king, for an
        // empty column) can go there, and the game's rule has the last word.
        const int topValue = valueOf(p.top(from));
        for (int to = 0; to < kColumnCount; ++to) {
            if (to == from) {
                continue;
            }
            const std::uint8_t target = p.top(to);
            const bool intoEmpty = target == 0;
            if (!intoEmpty && (target & kFaceDownBit) != 0) {
                continue;
            }
            const int count = (intoEmpty ? 14 : valueOf(target)) - topValue;
            if (count < 1 || count > run || !p.runFits(from, count, to)) {
                continue;
            }
            const bool whole = count == size;
            // A whole column into an empty one changes nothing once the
            // columns' places no longer matter; and then every empty column
            // is alike.
            if (intoEmpty && !p.stockLeft() && (whole || to != firstEmpty)) {
                continue;
            }
            const bool uncoversDown = !whole && (p.cardAt(from, size - count - 1) & kFaceDownBit) != 0;
            // Part of a run moved leaves cards that still fit: that pays only
            // when the card left on top is wanted.
            const bool partial = count < run;
            int score = 50;
            if (uncoversDown) {
                score = 85;
            } else if (whole && !intoEmpty) {
                score = 80;
            } else if (partial) {
                score = 20;
            } else if (intoEmpty) {
                score = whole ? 5 : 60;
            }
            // A run below the target keeps the cards movable together.
            if (!intoEmpty && p.size(to) >= 2 && fitsOn(target, p.cardAt(to, p.size(to) - 2))) {
                score += 3;
            }
            add(score, {Move::Kind::Run, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(count),
                        static_cast<std::uint8_t>(to)});
        }
    }
    if (p.stockLeft()) {
        add(kDealScore, {Move::Kind::Deal, 0, 0, 0});
    }
    std::stable_sort(scored.begin(), scored.begin() + n, [](const Scored& x, const Scored& y) { return x.score > y.score; });
    for (int i = 0; i < n; ++i) {
        out[i] = scored[i].move;
    }
    return n;
}

// Every move the rules allow in a position, unordered and unpruned.
std::vector<Move> everyMove(const Position& p)
{
    std::vector<Move> moves;
    if (p.stockLeft()) {
        moves.push_back({Move::Kind::Deal, 0, 0, 0});
    }
    for (int from = 0; from < kColumnCount; ++from) {
        const std::uint8_t top = p.top(from);
        if (top == 0) {
            continue;
        }
        const auto column = static_cast<std::uint8_t>(from);
        if ((top & kFaceDownBit) != 0) {
            moves.push_back({Move::Kind::Turn, column, 0, 0});
            continue;
        }
        if (p.homeTakes(top)) {
            moves.push_back({Move::Kind::Home, column, 0, 0});
        }
        for (int count = 1; count <= p.topRunLength(from); ++count) {
            for (int to = 0; to < kColumnCount; ++to) {
                if (to != from && p.runFits(from, count, to)) {
                    moves.push_back({Move::Kind::Run, column, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(to)});
                }
            }
        }
    }
    return moves;
}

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

// The positions a pass allows below one deal before it leaves that deal for
// the next way of playing, at first; later passes allow more.
constexpr std::uint64_t kFirstAllowance = 1024;

// After the first passes, moves of nearly the same promise are tried in an
// order shaken by a fixed pseudo-random sequence (so every run gives the same
// answer): a search that went wrong early in one pass then goes another way
// in the next, where a larger allowance alone would repeat its first steps.
constexpr int kShake = 12;
constexpr std::uint64_t kUnlimited = ~std::uint64_t{0};
// The positions of the first pass, made without allowances: the plain
// depth-first search wins most deals within a few thousand.
constexpr std::uint64_t kQuickLook = 20000;

class Search {
public:
    Search(const Position& root, const DeckFaces& deck, const Limits& limits, std::vector<Move> settled)
        : root_(root), deck_(deck), limits_(limits), rootPath_(std::move(settled)), table_(limits.memoryBytes),
          deadline_(deadlineAfter(limits.seconds))
    {
    }

    Result run()
    {
        // Each pass follows every line of play, except that a deal whose
        // stage grows past the allowance is left unfinished. A pass that
        // left nothing unfinished has covered every line: its answer is
        // final, a loss included. A win is a win in any pass.
        //
        // A first quick look without allowances wins most deals at once.
        // Then three schedules of passes take turns, whichever has spent
        // fewest positions going next: allowances growing fourfold from
        // 1,024, twofold from 2,048 and threefold from 3,072. Each goes its
        // own way through the moves of like promise, so a deal that one of
        // them misses for long another often wins soon; together they cost
        // at most about three times the quickest.
        if (const std::optional<Result> done = finish(pass(kUnlimited, kQuickLook, nullptr))) {
            return *done;
        }
        std::array<Schedule, 3> schedules = {{{kFirstAllowance, 4, 0, 0, 0},
                                              {2 * kFirstAllowance, 2, 0, 0, 1},
                                              {3 * kFirstAllowance, 3, 0, 0x9e3779b97f4a7c15ULL, 1}}};
        for (;;) {
            Schedule& schedule = *std::min_element(schedules.begin(), schedules.end(),
                                                   [](const Schedule& x, const Schedule& y) { return x.spent < y.spent; });
            const Outcome outcome = pass(schedule.allowance, kUnlimited, &schedule);
            schedule.spent += table_.size();
            schedule.allowance *= schedule.growth;
            ++schedule.passes;
            if (const std::optional<Result> done = finish(outcome)) {
                return *done;
            }
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    enum class Outcome { Won, Covered, Unfinished, Stopped };

    // The moment `seconds` from now. A time longer than the clock can count
    // from now is no limit: added as it is, it would run over into a moment
    // long past, and the search would stop at once.
    static Clock::time_point deadlineAfter(double seconds)
    {
        const Clock::time_point now = Clock::now();
        if (!(seconds < std::chrono::duration<double>(Clock::time_point::max() - now).count())) {
            return Clock::time_point::max();
        }
        return now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

    // One sequence of passes: its next allowance and how it grows, the
    // positions it has made so far, its passes, and its own shaken order
    // (from its second pass on, or from its first when `shakeAtOnce`).
    struct Schedule {
        std::uint64_t allowance;
        std::uint64_t growth;
        std::uint64_t spent;
        std::uint64_t shake;
        int shakeAtOnce;
        int passes = 0;
    };

    // The answer after a pass, or nothing when another pass is due.
    std::optional<Result> finish(Outcome outcome)
    {
        result_.positions += table_.size();
        switch (outcome) {
        case Outcome::Won:
            result_.verdict = Verdict::Winnable;
            return result_;
        case Outcome::Covered:
            result_.verdict = Verdict::NotWinnable;
            return result_;
        case Outcome::Stopped:
            return result_;
        case Outcome::Unfinished:
            break;
        }
        return std::nullopt;
    }

    std::size_t memoryInUse() const
    {
        return table_.bytes() + stack_.capacity() * sizeof(Frame) + path_.capacity() * sizeof(Move);
    }

    Outcome pass(std::uint64_t allowance, std::uint64_t most, Schedule* schedule)
    {
        shakeRange_ = schedule != nullptr && (schedule->passes > 0 || schedule->shakeAtOnce != 0) ? kShake : 0;
        shake_ = schedule != nullptr ? schedule->shake : 0;
        const Outcome outcome = search(allowance, most);
        if (schedule != nullptr) {
            schedule->shake = shake_;
        }
        return outcome;
    }

    Outcome search(std::uint64_t allowance, std::uint64_t most)
    {
        table_.clear();
        stack_.clear();
        deals_.clear();
        path_ = rootPath_;
        bool unfinished = false;
        (void)table_.insert(root_.fingerprint());
        push(root_, Frame::kNoDeal);

        std::uint64_t steps = 0;
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.next == frame.count) {
                if (!deals_.empty() && deals_.back() == stack_.size() - 1) {
                    deals_.pop_back();
                }
                stack_.pop_back();
                continue;
            }
            const Move move = frame.moves[frame.next++];
            Position child = frame.position;
            child.apply(move, deck_);
            path_.resize(frame.pathLength);
            path_.push_back(move);
            settle(child, path_);
            if (child.won()) {
                result_.moves = path_;
                result_.peakBytes = std::max(result_.peakBytes, memoryInUse());
                return Outcome::Won;
            }
            const PositionTable::Insert inserted = table_.insert(child.fingerprint());
            if (inserted == PositionTable::Insert::Seen) {
                continue;
            }
            if ((++steps & 255) == 0) {
                result_.peakBytes = std::max(result_.peakBytes, memoryInUse());
                if (Clock::now() >= deadline_) {
                    result_.reason = "time limit";
                    return Outcome::Stopped;
                }
                if (limits_.stop != nullptr && limits_.stop->load(std::memory_order_relaxed)) {
                    result_.reason = "stopped";
                    return Outcome::Stopped;
                }
            }
            if (inserted == PositionTable::Insert::Full || memoryInUse() > limits_.memoryBytes) {
                result_.reason = "memory limit";
                return Outcome::Stopped;
            }
            if (limits_.positions != 0 && result_.positions + table_.size() > limits_.positions) {
                result_.reason = "position limit";
                return Outcome::Stopped;
            }
            if (table_.size() > most) {
                return Outcome::Unfinished;
            }
            push(child, move.kind == Move::Kind::Deal ? table_.size() : Frame::kNoDeal);
            // The outermost deal whose stage has outgrown the allowance is
            // left, with every line below it.
            for (std::size_t d = 0; d < deals_.size(); ++d) {
                if (table_.size() - stack_[deals_[d]].tableAtDeal > allowance) {
                    stack_.resize(deals_[d]);
                    deals_.resize(d);
                    unfinished = true;
                    break;
                }
            }
        }
        result_.peakBytes = std::max(result_.peakBytes, memoryInUse());
        return unfinished ? Outcome::Unfinished : Outcome::Covered;
    }

    void push(const Position& position, std::uint64_t tableAtDeal)
    {
        Frame& frame = stack_.emplace_back();
        frame.position = position;
        frame.pathLength = static_cast<std::uint32_t>(path_.size());
        frame.tableAtDeal = tableAtDeal;
        if (tableAtDeal != Frame::kNoDeal) {
            deals_.push_back(stack_.size() - 1);
        }
        frame.count = static_cast<std::uint8_t>(generateMoves(position, shake_, shakeRange_, frame.moves));
    }

    const Position root_;
    const DeckFaces& deck_;
    const Limits limits_;
    const std::vector<Move> rootPath_;
    PositionTable table_;
    std::vector<Frame> stack_;
    std::vector<std::size_t> deals_;  // the frames a deal made, outermost first
    std::vector<Move> path_;
    std::uint64_t shake_ = 0;
    int shakeRange_ = 0;
    const Clock::time_point deadline_;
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
    Result result = Search(root, deck, limits, std::move(settled)).run();
    if (result.verdict == Verdict::Winnable) {
        result.moves = shorten(*start, deck, result.moves);
    }
    return result;
}

}  // namespace kovani::solver
