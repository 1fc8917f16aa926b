// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The saved-game file of version 1.10, byte for byte: a game state written
// out, and read back into a game state. Reading trusts nothing after the
// header: a file that is cut short, or whose contents would make a later
// deal, move, undo or paint reach outside the game's tables or lose a card,
// or that breaks any other rule of the game (two cards of each face, each
// card where the game lays it), is refused as a whole and the state is left
// exactly as it was.

#include "engine/GameState.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kovani {

// The longest file the game writes: every card in the columns.
inline constexpr std::size_t kLongestSavedGame = 1040 + kCardCount;

// The bytes of a saved game of `state`, with the TimedGame setting.
[[nodiscard]] std::vector<std::uint8_t> encodeSavedGame(const GameState& state, std::uint16_t timedGame);

// Reads a saved game into `state`; face-down cards take `backId`. Returns the
// game's TimedGame setting, or nothing when the file is refused (then
// `state` is unchanged).
[[nodiscard]] std::optional<std::uint16_t> decodeSavedGame(std::span<const std::uint8_t> bytes, std::uint16_t backId,
                                                           GameState& state);

}  // namespace kovani
