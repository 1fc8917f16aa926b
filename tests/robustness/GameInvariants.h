// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rules the game state keeps between any two messages, checked from the
// outside: where every card is, how the columns lie, what the foundations
// hold, and that no index reaches outside its table. The long and random
// runs call it after every step.

#include "engine/GameState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovani::test {

// What is broken in `state`, one sentence each; empty when every rule holds.
// Face-down cards must show `backId`, the back of the deck in use.
[[nodiscard]] std::vector<std::string> brokenInvariants(const GameState& state, std::uint16_t backId);

// The same rules for the state right after an opening deal, and the layout
// that deal gives: three cards a column, the third face up at y 85.
[[nodiscard]] std::vector<std::string> brokenOpeningDeal(const GameState& state, std::uint16_t backId);

}  // namespace kovani::test
