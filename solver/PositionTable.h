// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The positions the search has seen, by fingerprint: an open-addressed
// table that doubles as it fills, never beyond the memory it is given.

#include "solver/Position.h"

#include <cstddef>
#include <vector>

namespace kovani::solver {

class PositionTable {
public:
    enum class Insert { Added, Seen, Full };

    explicit PositionTable(std::size_t maxBytes);

    // Adds the fingerprint; Seen when it was there, Full when the table is
    // as large as its memory allows and has no room left.
    Insert insert(const Fingerprint& key);
    void clear();

    [[nodiscard]] std::size_t size() const { return used_; }
    [[nodiscard]] std::size_t bytes() const { return slots_.size() * sizeof(Fingerprint); }

private:
    bool grow();

    std::vector<Fingerprint> slots_;
    std::size_t used_ = 0;
    std::size_t maxBytes_;
};

}  // namespace kovani::solver
