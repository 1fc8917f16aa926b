// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/PositionTable.h"

namespace kovani::solver {

namespace {

constexpr std::size_t kFirstSlots = std::size_t{1} << 16;

// The all-zero fingerprint marks a free slot; a position that hashes to it
// is stored as another value, which costs nothing but a 2^-128 chance.
Fingerprint stored(const Fingerprint& key)
{
    return key == Fingerprint{} ? Fingerprint{1, 1} : key;
}

}  // namespace

PositionTable::PositionTable(std::size_t maxBytes) : maxBytes_(maxBytes)
{
    slots_.resize(kFirstSlots);
}

void PositionTable::clear()
{
    slots_.assign(kFirstSlots, Fingerprint{});
    slots_.shrink_to_fit();
    used_ = 0;
}

PositionTable::Insert PositionTable::insert(const Fingerprint& raw)
{
    // Half full while it may still double; up to seven eighths at its last size.
    if (used_ * 2 >= slots_.size() && !grow() && used_ * 8 >= slots_.size() * 7) {
        return Insert::Full;
    }
    const Fingerprint key = stored(raw);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = key.a & mask;; i = (i + 1) & mask) {
        Fingerprint& slot = slots_[i];
        if (slot == key) {
            return Insert::Seen;
        }
        if (slot == Fingerprint{}) {
            slot = key;
            ++used_;
            return Insert::Added;
        }
    }
}

bool PositionTable::grow()
{
    const std::size_t next = slots_.size() * 2;
    // The old table and the new one live side by side while it is copied.
    if ((next + slots_.size()) * sizeof(Fingerprint) > maxBytes_) {
        return false;
    }
    std::vector<Fingerprint> bigger(next);
    const std::size_t mask = next - 1;
    for (const Fingerprint& key : slots_) {
        if (key == Fingerprint{}) {
            continue;
        }
        std::size_t i = key.a & mask;
        while (bigger[i] != Fingerprint{}) {
            i = (i + 1) & mask;
        }
        bigger[i] = key;
    }
    slots_.swap(bigger);
    return true;
}

}  // namespace kovani::solver
