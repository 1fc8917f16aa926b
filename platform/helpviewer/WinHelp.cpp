// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/helpviewer/WinHelp.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/helpviewer/HelpFileCache.h"
#include "platform/helpviewer/HelpViewer.h"
#include "platform/ui/WindowSystem.h"

#include <string>

namespace platform {

namespace {

// Carries out the program's help requests: it gets the help file from the cache, looks up the
// topic and hands both to the help window. Each case ends in a plain 1 or 0, so failures pass
// through refuse(), which shows the reason and gives the 0 to return. Without a window system
// nothing is loaded or shown.
constexpr std::string_view kMessageCaption = "Kovani Help";

// An owner that is no longer a window is replaced by none, so the message still appears.
int refuse(Window* owner, const std::string& text)
{
    (void)messageBox(ui().isWindow(owner) ? owner : nullptr, text, kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

int openAt(Window* owner, std::shared_ptr<const HelpFile> file, const HelpTopic& topic)
{
    if (HelpViewer::open(owner, std::move(file), topic) == nullptr) {
        return refuse(owner, "The help window could not be opened.");
    }
    return 1;
}

}  // namespace

int winHelp(Window* owner, std::string_view file, unsigned command, std::string_view keyword)
{
    if (!WindowSystem::exists()) {
        return command == HELP_QUIT ? 1 : 0;  // no windows, so nothing to show or close
    }
    HelpFileCache& cache = HelpFileCache::instance();
    std::string error;
    switch (command) {
    case HELP_QUIT:
        if (Window* window = HelpViewer::find()) {
            ui().destroyWindow(window);
        }
        return 1;
    case HELP_HELPONHELP: {
        auto usingHelp = cache.usingHelp(error);
        if (usingHelp == nullptr) {
            return refuse(owner, "Cannot show the help on using help: " + error);
        }
        const HelpTopic* topic = usingHelp->findByKeyword("Using help");
        // Without a topic for that keyword the first one is shown, so the file must hold at least
        // one topic.
        return openAt(owner, usingHelp, topic != nullptr ? *topic : usingHelp->topics().front());
    }
    case HELP_KEY: {
        if (file.empty()) {
            return refuse(owner, "Cannot open the help file: no file was named.");
        }
        auto help = cache.load(std::filesystem::path(file), error);
        if (help == nullptr) {
            return refuse(owner, "Cannot open the help file " + error);
        }
        const HelpTopic* topic = help->findByKeyword(keyword);
        // Unlike the page on using help, an unknown keyword does not fall back to the first topic.
        if (topic == nullptr) {
            return refuse(owner, "There is no help on \"" + std::string(keyword) + "\" in the help file "
                                     + std::string(file) + ".");
        }
        return openAt(owner, help, *topic);
    }
    default:
        return 0;
    }
}

}  // namespace platform
