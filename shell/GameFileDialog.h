// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game file dialog, "FILEIO": one modal dialog for Restore (mode 0) and
// Save (mode 1). The player picks a folder and types or picks a name; the
// dialog composes the path, refuses wildcards, forces the extension ".kvn",
// asks before overwriting in save mode, prepares the caption and hands the
// path over in gameFilePath. It neither reads nor writes the game file.

#include "engine/GameState.h"
#include "engine/Settings.h"

#include <optional>
#include <string>

namespace platform {
class Window;
}

namespace kovani {

inline constexpr int kRestoreMode = 0;
inline constexpr int kSaveMode = 1;

// 1 when the player accepted a path (then in state.gameFilePath, with
// windowTitle prepared from it); 0 when cancelled or not shown.
int showGameFileDialog(platform::Window* owner, int mode, GameState& state, const Settings& settings);

// The OK step for the path composed from the listed folder and the typed
// name: refuses wildcards in the name and paths too long for this host
// (saying why, owned by `dialog`), forces the extension and prepares the
// caption. The path to use, or nothing when the dialog stays open.
[[nodiscard]] std::optional<std::string> checkGameFileName(platform::Window* dialog, const std::string& folder,
                                                           const std::string& name, GameState& state,
                                                           const Settings& settings);

}  // namespace kovani
