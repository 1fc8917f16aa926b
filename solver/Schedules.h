// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The passes after the quick look come from three schedules, each a fixed
// sequence of passes with growing allowances and its own shaken order. A
// schedule's passes depend only on the schedule, so the positions each pass
// makes are the same whatever runs beside it: they measure where the
// schedule stands ("virtual time"), and the search takes the passes of the
// three in the order of where each starts, ties to the lowest schedule.

#include "solver/PassSearch.h"

#include <array>
#include <cstdint>

namespace kovani::solver {

// The positions a pass allows below one deal before it leaves that deal for
// the next way of playing, at first; later passes allow more.
inline constexpr std::uint64_t kFirstAllowance = 1024;

// After the first passes, moves of nearly the same promise are tried in an
// order shaken by a fixed pseudo-random sequence (so every run gives the same
// answer): a search that went wrong early in one pass then goes another way
// in the next, where a larger allowance alone would repeat its first steps.
inline constexpr int kShake = 12;

// The positions of the first pass, made without allowances: the plain
// depth-first search wins most deals within a few thousand.
inline constexpr std::uint64_t kQuickLook = 20000;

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

    // What its next pass is asked, within a budget of positions.
    [[nodiscard]] PassPlan nextPlan(std::uint64_t budget) const
    {
        PassPlan plan;
        plan.allowance = allowance;
        plan.budget = budget;
        plan.shakeRange = passes > 0 || shakeAtOnce != 0 ? kShake : 0;
        plan.shake = shake;
        return plan;
    }

    // Moves on past a pass that made `positions`, leaving the shaken order
    // where the pass left it.
    void passed(const PassPlan& plan, std::uint64_t positions)
    {
        spent += positions;
        allowance *= growth;
        shake = plan.shake;
        ++passes;
    }
};

inline constexpr int kScheduleCount = 3;

// Allowances growing fourfold from 1,024, twofold from 2,048 and threefold
// from 3,072. Each goes its own way through the moves of like promise, so a
// deal that one of them misses for long another often wins soon.
[[nodiscard]] inline std::array<Schedule, kScheduleCount> firstSchedules()
{
    return {{{kFirstAllowance, 4, 0, 0, 0},
             {2 * kFirstAllowance, 2, 0, 0, 1},
             {3 * kFirstAllowance, 3, 0, 0x9e3779b97f4a7c15ULL, 1}}};
}

}  // namespace kovani::solver
