// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The three services through which the game speaks to the player: its
// messages, the graying of menu items, and the running of dialogs.

#include "engine/GameHost.h"
#include "platform/ui/Messages.h"

#include <array>
#include <functional>
#include <string_view>

namespace platform {
class Window;
}

namespace kovani {

inline constexpr std::array<std::string_view, 11> MessageTable = {
    "There are no more cards",
    "Congratulations, you've won!!",
    "Game over!!",
    "Graphic Error",
    "File I/O Error",
    "Memory Error",
    "Unable to create game file specified",
    "Unable to open game file specified",
    "Wildcards are not allowed",
    "File already exists. Overwrite?",
    "Incompatible or not a KOVANI file",
};

inline constexpr std::string_view kMessageCaption = "Kovani";

// Beeps first when `beep` is nonzero, then shows message `index` in a
// message box with the caption "Kovani"; returns IDOK, IDYES or IDNO.
int showMessage(platform::Window* owner, int beep, int index, unsigned styles);

// Grays (0) or enables (1) the item of the window's menu with that id.
void setMenuItemEnabled(platform::Window* window, int commandId, int enable);

using DialogProc = std::function<platform::LResult(platform::Window*, unsigned, platform::WParam, platform::LParam)>;

// Runs the named dialog modally; its result, or 0 after the "Unable to
// display dialog" box when it cannot be shown.
int runDialog(platform::Window* owner, std::string_view name, DialogProc proc);

}  // namespace kovani
