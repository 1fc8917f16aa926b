// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The schedules' passes on several threads at once, with the answer the
// search on one thread gives.
//
// On one thread the schedules take turns: the one that stands earliest (has
// made the fewest positions) runs its next pass, ties to the lowest. That
// order depends only on the positions each pass makes, which depend only on
// the pass. So the threads may run passes of different schedules at once,
// in any timing, and the answer is still read off in that order: a pass's
// result is taken only once every pass that starts before it (or at the same
// point, of a lower schedule) has been taken without an answer. A win found
// early waits for them; a budget in positions is counted in that order too,
// as the positions of the passes taken before a pass plus its own.
//
// A pass is given as budget what is left once the passes known to come
// before it are counted: never less than the search on one thread would
// give it, so that whatever it finds there is what one thread finds.

#include "solver/PassSearch.h"
#include "solver/Solver.h"

#include <cstdint>
#include <vector>

namespace kovani::solver {

// Where a search starts, and within what.
struct SearchStart {
    const Position& root;  // the position given, settled
    const DeckFaces& deck;
    const std::vector<Move>& rootPath;  // the moves that settled it
    const Limits& limits;
    SearchClock::time_point deadline;
};

// The answer after the quick look, which made `positionsBefore`, with the
// three schedules on up to `threads` threads (this one among them; more
// than three add nothing). Each thread's passes may hold an equal share of
// the memory limit, so that all together stay within it.
[[nodiscard]] Result runSideBySide(const SearchStart& start, std::uint64_t positionsBefore, int threads);

}  // namespace kovani::solver
