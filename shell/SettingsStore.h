// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading and writing the player's settings in kovani.ini, section "Defaults".

#include "engine/GameState.h"
#include "engine/Random.h"
#include "engine/Settings.h"

#include <initializer_list>
#include <optional>
#include <string_view>

namespace kovani {

inline constexpr std::string_view kProfileName = "kovani.ini";
inline constexpr std::string_view kProfileSection = "Defaults";

// Reads the six settings with their defaults, then sets the column
// positions and resets the game state. Returns 1.
int readSettings(Settings& settings, GameState& state, Random& random, const Clock& clock);

// Reads only the settings, checking their ranges (used by readSettings).
[[nodiscard]] Settings loadSettings();

// One setting to write: its key and its value, kept as decimal text.
struct SettingValue {
    std::string_view key;
    int value = 0;
};

// Writes the settings, in this order, in one update of the file: it is read
// once and replaced once, so that the values of one choice are kept all
// together or not at all. False when nothing was written; callers need not
// look, as the reason has gone to standard error.
bool writeSettings(std::initializer_list<SettingValue> values);

// Writes one setting as decimal text; the result is not looked at by callers.
bool writeSetting(std::string_view key, int value);

// The size the player left the game's window at, in section "Window":
// "Width" and "Height" (its size when not maximised, in the desktop's
// pixels) and "Maximized".
inline constexpr std::string_view kWindowSection = "Window";
struct WindowPlacement {
    int width = 0;
    int height = 0;
    bool maximized = false;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};
// Nothing when the section is missing or its size makes no sense.
[[nodiscard]] std::optional<WindowPlacement> loadWindowPlacement();
bool saveWindowPlacement(const WindowPlacement& placement);

}  // namespace kovani
