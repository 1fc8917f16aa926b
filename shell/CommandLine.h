// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game's command line: a saved game to restore at start-up, or one of
// the options that do something else and end.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kovani {

struct CommandLine {
    enum class Action { Play, Help, Version, Picture, Error };
    Action action = Action::Play;
    // Play: the saved game's path (empty for none). Picture: the PNG file.
    // Error: what is wrong, for the player.
    std::string argument;
    // --scale N: every pixel shown as N x N; 0 leaves it to KOVANI_SCALE or
    // the display's density.
    int scale = 0;
    // --data-folder: start in the player's data folder (the desktop entry
    // asks for it, so that kovani.scr and the saved games have a home).
    bool dataFolder = false;
    // --deal N: start with numbered deal N instead of the automatic deal or
    // the kept game; 0 for none.
    std::uint32_t dealNumber = 0;
};

inline constexpr int kLargestScale = 8;

// A scale as the player wrote it: 1 to kLargestScale, or nothing.
[[nodiscard]] std::optional<int> parseScale(std::string_view text);

// The usage text that --help prints.
extern const std::string_view kUsage;

// Reads the arguments after the program's name. Options are taken until
// "--" or the first word of the saved game's path; from there on every
// argument is part of that path (joined by spaces, as typed), so a game
// whose name starts with "-" is given after "--".
[[nodiscard]] CommandLine parseCommandLine(std::span<const char* const> arguments);

}  // namespace kovani
