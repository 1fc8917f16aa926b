// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Counts the heap allocations of the whole program: a program that links
// kovani_allocation_count gets every form of operator new replaced by one
// that counts (and allocates with malloc as usual). For the tests and
// timings of paths that must not allocate, such as a drag step.

#include <cstdint>

namespace testsupport {

// How many times operator new (any form) has been called so far.
[[nodiscard]] std::uint64_t allocationCount();

// The allocations made since the object was made.
class AllocationsSince {
public:
    AllocationsSince() : start_(allocationCount()) {}
    [[nodiscard]] std::uint64_t count() const { return allocationCount() - start_; }

private:
    std::uint64_t start_;
};

}  // namespace testsupport
