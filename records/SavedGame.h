// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Saving the game in play to a file and reading one back, with the messages
// the player sees when that fails, and the caption made from a file's name.

#include "engine/GameHost.h"
#include "engine/GameState.h"
#include "engine/Settings.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace kovani {

// Writes the game to `path`. The file reaches its name only when it is
// complete on the disk, so a failure leaves the old file as it was; it is
// then said with "Unable to create game file specified" and false comes
// back. A file whose name differs from `path` only in letter case is
// replaced under its own spelling, and a link stays a link.
bool saveGame(GameHost& host, const GameState& state, const Settings& settings, const std::filesystem::path& path);

// Writes the game with the TimedGame setting as saveGame does, but under
// `path` exactly as given: no file in another letter case is looked for, so
// none is replaced. Says nothing; false when the file cannot be written.
// For a tool, whose names are taken as given.
[[nodiscard]] bool saveGameExactly(const GameState& state, std::uint16_t timedGame, const std::filesystem::path& path);

// Reads the game at `path` (found in any letter case when the exact name
// does not exist) into `state`, and the game's TimedGame into `settings`.
// On success the Remove item follows the game, Undo waits for the next move,
// and true comes back. A file that cannot be opened gives "Unable to open
// game file specified", one that is not a sound saved game "Incompatible or
// not a KOVANI file"; `state` and `settings` are then unchanged.
bool loadGame(GameHost& host, GameState& state, Settings& settings, const std::filesystem::path& path);

// Whether the saved game at `path` (found as loadGame finds it) holds the
// game in play as it stands, its clock aside: the same cards in the same
// places, deals, moves and timing. Its elapsed time and score (which the
// clock takes from), the undo flag and whether it was running may differ.
[[nodiscard]] bool savedGameHolds(const std::filesystem::path& path, const GameState& state,
                                  const Settings& settings);

// Fills windowTitle with "Kovani - " and the name part of `path` (the last
// component without its extension, at most 8 characters); it does not
// change the window's caption.
void makeWindowTitle(GameState& state, std::string_view path);

}  // namespace kovani
