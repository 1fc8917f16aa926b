// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the lifted card or run may be put down: the other columns whose top
// card takes it (or, empty, take a king), and the foundations that take a
// column's top card lifted alone. The rules are those of the drop itself.

#include "engine/GameState.h"

#include <array>

namespace kovani {

struct CarryTargets {
    std::array<bool, kColumnCount> columns{};
    std::array<bool, kFoundationCount> foundations{};
};

// The targets of dragCard, lifted from sourceColumn with dragHeight; none
// when nothing is lifted.
[[nodiscard]] CarryTargets carryTargets(const GameState& state);

}  // namespace kovani
