#include "shell/CommandLine.h"

#include "platform/files/PrintableText.h"

namespace kovani {

const std::string_view kUsage =
    "Usage: kovani [--] [SAVED-GAME]\n"
    "       kovani --picture FILE.png\n"
    "\n"
    "Kovani, a patience game for two decks.\n"
    "\n"
    "  SAVED-GAME         a saved game (.kvn) to restore at start-up\n"
    "  --picture FILE     deal a game without a window and write the board to FILE as PNG\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "  --                 end of the options: what follows is the saved game,\n"
    "                     even when its name starts with \"-\"\n";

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
                return {CommandLine::Action::Help, {}};
            }
            if (arg == "--version") {
                return {CommandLine::Action::Version, {}};
            }
            if (arg == "--picture") {
                if (i + 1 >= arguments.size()) {
                    return {CommandLine::Action::Error, "--picture needs a file name"};
                }
                return {CommandLine::Action::Picture, arguments[i + 1]};
            }
            if (arg.size() > 1 && arg.front() == '-') {
                return {CommandLine::Action::Error,
                        "unknown option " + platform::printableText(arg) + " (try --help; a saved game whose name "
                        "starts with \"-\" goes after --)"};
            }
            // The first word of the path ends the options.
            optionsEnded = true;
        }
        if (!result.argument.empty()) {
            result.argument += ' ';
        }
        result.argument += arg;
    }
    return result;
}

}  // namespace kovani
