// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/PassSearch.h"

#include "engine/Moves.h"

#include <algorithm>

namespace kovani::solver {

namespace {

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

}  // namespace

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


const char* limitReason(PassEnd end)
{
    switch (end) {
    case PassEnd::Capped:
        return "position limit";
    case PassEnd::OutOfMemory:
        return "memory limit";
    case PassEnd::TimeUp:
        return "time limit";
    case PassEnd::Stopped:
    case PassEnd::Abandoned:
        return "stopped";
    case PassEnd::Won:
    case PassEnd::Covered:
    case PassEnd::Unfinished:
        break;
    }
    return "";
}

PassSearch::PassSearch(const Position& root, const DeckFaces& deck, const std::vector<Move>& rootPath,
                       std::size_t memoryBytes, SearchClock::time_point deadline, const std::atomic<bool>* stop,
                       const std::atomic<bool>* abandon)
    : root_(root), deck_(deck), rootPath_(rootPath), memoryBytes_(memoryBytes), deadline_(deadline), stop_(stop),
      abandon_(abandon), table_(memoryBytes)
{
}

std::size_t PassSearch::memoryInUse() const
{
    return table_.bytes() + stack_.capacity() * sizeof(Frame) + path_.capacity() * sizeof(Move);
}

PassReport PassSearch::run(PassPlan& plan, bool freshStack)
{
    shakeRange_ = plan.shakeRange;
    shake_ = plan.shake;
    table_.clear();
    deals_.clear();
    if (freshStack) {
        std::vector<Frame>().swap(stack_);
        path_ = std::vector<Move>(rootPath_);
    } else {
        stack_.clear();
        path_ = rootPath_;
    }
    PassReport report;
    const auto ended = [&](PassEnd end) {
        peakBytes_ = std::max(peakBytes_, memoryInUse());
        plan.shake = shake_;
        report.end = end;
        report.positions = table_.size();
        return report;
    };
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
            report.moves = path_;
            return ended(PassEnd::Won);
        }
        const PositionTable::Insert inserted = table_.insert(child.fingerprint());
        if (inserted == PositionTable::Insert::Seen) {
            continue;
        }
        if ((++steps & 255) == 0) {
            peakBytes_ = std::max(peakBytes_, memoryInUse());
            if (SearchClock::now() >= deadline_) {
                return ended(PassEnd::TimeUp);
            }
            if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) {
                return ended(PassEnd::Stopped);
            }
            if (abandon_ != nullptr && abandon_->load(std::memory_order_relaxed)) {
                return ended(PassEnd::Abandoned);
            }
        }
        if (inserted == PositionTable::Insert::Full || memoryInUse() > memoryBytes_) {
            return ended(PassEnd::OutOfMemory);
        }
        if (table_.size() > plan.budget) {
            report.checked = table_.size();
            return ended(PassEnd::Capped);
        }
        report.checked = table_.size();
        if (table_.size() > plan.most) {
            return ended(PassEnd::Unfinished);
        }
        push(child, move.kind == Move::Kind::Deal ? table_.size() : Frame::kNoDeal);
        // The outermost deal whose stage has outgrown the allowance is
        // left, with every line below it.
        for (std::size_t d = 0; d < deals_.size(); ++d) {
            if (table_.size() - stack_[deals_[d]].tableAtDeal > plan.allowance) {
                stack_.resize(deals_[d]);
                deals_.resize(d);
                unfinished = true;
                break;
            }
        }
    }
    return ended(unfinished ? PassEnd::Unfinished : PassEnd::Covered);
}

void PassSearch::push(const Position& position, std::uint64_t tableAtDeal)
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

}  // namespace kovani::solver
