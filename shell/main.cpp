// The game's entry point: the command line, the single-instance rule, the
// device (the real screen, or none for a picture of the board), the shell.

#include "platform/gdi/BitmapLoading.h"
#include "platform/gdi/PngWriter.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SingleInstance.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowSystem.h"
#include "resources/Resources.h"
#include "shell/DataFiles.h"
#include "shell/Shell.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kUsage =
    "Usage: kovani [SAVED-GAME]\n"
    "       kovani --picture FILE.png\n"
    "\n"
    "Kovani, a patience game for two decks.\n"
    "\n"
    "  SAVED-GAME         a saved game (.kvn) to restore at start-up\n"
    "  --picture FILE     deal a game without a window and write the board to FILE as PNG\n"
    "  --help             show this text\n"
    "  --version          show the version\n";

// Deals a game without a display and writes the main window's picture.
int writePicture(const char* path)
{
    auto owned = std::make_unique<platform::HeadlessDevice>();
    platform::HeadlessDevice* device = owned.get();
    platform::WindowSystem system(std::move(owned));
    kovani::SystemClock clock;
    kovani::Shell shell(system, resources::kovaniResources(), clock, kovani::dataFile("kovani.hlp"));
    if (!shell.start("", platform::SW_SHOWNORMAL)) {
        std::fprintf(stderr, "kovani: the main window could not be made\n");
        return 1;
    }
    system.pumpUntilIdle();
    const platform::Bitmap* frame = device->frame(shell.mainWindow());
    if (frame == nullptr || !platform::writePng(*frame, path)) {
        std::fprintf(stderr, "kovani: cannot write the picture to %s\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage.data(), stdout);
            return 0;
        }
        if (arg == "--version") {
            std::puts("Kovani 1.10");
            return 0;
        }
        if (arg == "--picture") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kovani: --picture needs a file name\n");
                return 2;
            }
            return writePicture(argv[i + 1]);
        }
        if (arg == "--") {
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-' && commandLine.empty()) {
            std::fprintf(stderr, "kovani: unknown option %s (try --help)\n", argv[i]);
            return 2;
        }
        // The rest of the command line is the saved game's path, as typed.
        if (!commandLine.empty()) {
            commandLine += ' ';
        }
        commandLine += arg;
    }

    bool anotherRunning = false;
    std::optional<platform::SingleInstance> instance =
        platform::SingleInstance::claim(platform::SingleInstance::sessionName(), anotherRunning);
    if (anotherRunning) {
        return 0;
    }

    std::string error;
    std::unique_ptr<platform::SdlDevice> device = platform::SdlDevice::open(&error);
    if (device == nullptr) {
        std::fprintf(stderr, "kovani: %s\n", error.c_str());
        return 1;
    }
    platform::SdlDevice* screen = device.get();
    if (instance) {
        screen->acceptRaiseRequests(*instance);
    }
    platform::WindowSystem system(std::move(device));
    kovani::SystemClock clock;
    kovani::Shell shell(system, resources::kovaniResources(), clock, kovani::dataFile("kovani.hlp"));
    if (!shell.start(commandLine, platform::SW_SHOWNORMAL)) {
        return 0;
    }
    if (auto icon = platform::loadIcon(resources::kovaniResources(), "KOVANI")) {
        screen->setWindowIcon(*shell.mainWindow(), *icon);
    }
    return shell.messageLoop();
}
