// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CommandLine.h"

#include "engine/NewGame.h"
#include "platform/files/PrintableText.h"

namespace kovani {

// Holds the --help text and turns the program's arguments into a CommandLine, without acting on
// them. parseCommandLine reads from left to right, hands option values to parseScale and
// parseDealNumber, and gathers what remains into the saved game's path. Help, version, picture and
// errors return at once and leave later arguments unread; otherwise the gathered settings come
// back with the action Play.
const std::string_view kUsage =
    "Usage: kovani [--scale N] [--data-folder] [--] [SAVED-GAME]\n"
    "       kovani [--scale N] [--data-folder] --deal N\n"
    "       kovani --picture FILE.png\n"
    "\n"
    "Kovani, a patience game for two decks.\n"
    "\n"
    "  SAVED-GAME         a saved game (.kvn) to restore at start-up\n"
    "  --deal N           start with deal number N (1 to 2147483647), the same deal\n"
    "                     on every machine; Deal afterwards deals as always\n"
    "  --picture FILE     deal a game without a window and write the board to FILE as PNG\n"
    "  --scale N          open the window N times as large (1 to 8), as far as the\n"
    "                     desktop holds it; by default at the size it was left at,\n"
    "                     else from the display or the environment variable KOVANI_SCALE\n"
    "  --data-folder      start in the player's data folder ($XDG_DATA_HOME/kovani,\n"
    "                     by default ~/.local/share/kovani), where the high scores\n"
    "                     and saved games then live\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "  --                 end of the options: what follows is the saved game,\n"
    "                     even when its name starts with \"-\"\n";

// The length limit comes first, so the value stays at 99 or below and cannot overflow. Signs and
// blanks fail the digit test. "08" gives 8, while "0", "10" and "008" give nothing.
std::optional<int> parseScale(std::string_view text)
{
    if (text.empty() || text.size() > 2) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kLargestScale) {
        return std::nullopt;
    }
    return value;
}

CommandLine parseCommandLine(std::span<const char* const> arguments)
{
    CommandLine result;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        if (!optionsEnded) {
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            if (arg == "--help" || arg == "-h") {
                // A fresh result drops the options read so far. An error before --help still wins,
                // since reading stops there.
                return {CommandLine::Action::Help, {}};
            }
            if (arg == "--version") {
                return {CommandLine::Action::Version, {}};
            }
            if (arg == "--scale") {
                const std::optional<int> scale =
                    i + 1 < arguments.size() ? parseScale(arguments[i + 1]) : std::nullopt;
                if (!scale) {
                    // The 8 is written out here and in kUsage; a new kLargestScale needs both
                    // texts changed.
                    return {CommandLine::Action::Error, "--scale needs a whole number from 1 to 8"};
                }
                result.scale = *scale;
                // Steps over the value, which would otherwise be read as the start of the path. A
                // repeated option overrides the earlier one.
                ++i;
                continue;
            }
            if (arg == "--deal") {
                const std::optional<std::uint32_t> number =
                    i + 1 < arguments.size() ? parseDealNumber(arguments[i + 1]) : std::nullopt;
                if (!number) {
                    return {CommandLine::Action::Error, "--deal needs a deal number from 1 to 2147483647"};
                }
                result.dealNumber = *number;
                ++i;
                continue;
            }
            if (arg == "--data-folder") {
                result.dataFolder = true;
                continue;
            }
            if (arg == "--picture") {
                if (i + 1 >= arguments.size()) {
                    return {CommandLine::Action::Error, "--picture needs a file name"};
                }
                // The next argument is the file name whatever it looks like, even with a leading
                // "-".
                return {CommandLine::Action::Picture, arguments[i + 1]};
            }
            // A lone "-" is no option and begins the path.
            if (arg.size() > 1 && arg.front() == '-') {
                return {CommandLine::Action::Error,
                        "unknown option " + platform::printableText(arg) + " (try --help; a saved game whose name "
                        "starts with \"-\" goes after --)"};
            }
            // The first word of the path ends the options.
            optionsEnded = true;
        }
        // The words "my" and "game.kvn" become "my game.kvn"; the first word gets no space before
        // it.
        if (!result.argument.empty()) {
            result.argument += ' ';
        }
        result.argument += arg;
    }
    // Checked after the loop because the path follows the options. In "game.kvn --deal 5" the last
    // two words belong to the path, so dealNumber stays 0 and this does not apply.
    if (result.dealNumber != 0 && !result.argument.empty()) {
        return {CommandLine::Action::Error, "--deal starts a numbered deal: it cannot go with a saved game"};
    }
    return result;
}

}  // namespace kovani
