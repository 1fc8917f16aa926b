// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The status strip along the bottom of the main window: the menu hint on the
// left, the time, score and moves on the right.

#include "engine/GameState.h"
#include "engine/Settings.h"
#include "platform/ui/StringTable.h"

#include <array>
#include <string>
#include <string_view>

namespace platform {
class Window;
}

namespace kovani {

class StatusLine {
public:
    // Blanks the hint line, then draws the hint of menu item `itemId` when
    // the string table has one.
    void showMenuHint(platform::Window* statusWindow, int itemId, const platform::StringTable& strings);

    // The right half: "   Time: t Score: s Moves: m", or without the time
    // when the game is not timed. Does nothing when the status bar is off.
    static void drawStatusText(platform::Window* statusWindow, bool timed, const GameState& state,
                               const Settings& settings);

    // A note across the whole line (a hint in words, the solver's verdict):
    // the line blanked, then the note from the left. Does nothing when the
    // status bar is off.
    static void showNote(platform::Window* statusWindow, std::string_view note, const Settings& settings);

    // The text drawStatusText draws.
    static std::string statusText(bool timed, const GameState& state);
    static std::string_view statusText(bool timed, const GameState& state, std::array<char, 64>& buffer);

private:
    std::array<char, 80> hintBuffer_{};
};

}  // namespace kovani
