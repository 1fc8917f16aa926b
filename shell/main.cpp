// SPDX-License-Identifier: GPL-3.0-or-later
// The game's entry point: the command line, the single-instance rule, the
// device (the real screen, or none for a picture of the board), the shell.

#include "platform/files/PrintableText.h"
#include "platform/gdi/BitmapLoading.h"
#include "platform/gdi/PngWriter.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/profile/ProfileFile.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SingleInstance.h"
#include "platform/speech/Speech.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowSystem.h"
#include "records/KeptGame.h"
#include "resources/Resources.h"
#include "shell/CommandLine.h"
#include "shell/DataFiles.h"
#include "shell/HandOver.h"
#include "shell/SettingsStore.h"
#include "shell/Shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace {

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
        std::fprintf(stderr, "kovani: cannot write the picture to %s\n", platform::printableText(path).c_str());
        return 1;
    }
    return 0;
}

// Makes the player's data folder the current one, creating it (private to
// the player) when missing; the game then keeps kovani.scr and offers its
// saved games there. A folder that cannot be used is said, and the game
// stays where it was started.
void enterDataFolder()
{
    const std::optional<std::filesystem::path> folder = platform::dataFolderPath("kovani");
    if (!folder) {
        std::fprintf(stderr, "kovani: no home folder: the game stays in the folder it was started in\n");
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder->parent_path(), error);
    if (!error && ::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) {
        error = {errno, std::generic_category()};
    }
    if (!error && ::chdir(folder->c_str()) != 0) {
        error = {errno, std::generic_category()};
    }
    if (error) {
        std::fprintf(stderr, "kovani: cannot use the data folder %s (%s): the game stays in the folder it was started in\n",
                     platform::printableText(folder->string()).c_str(), error.message().c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const kovani::CommandLine command =
        kovani::parseCommandLine(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    switch (command.action) {
    case kovani::CommandLine::Action::Help:
        std::fwrite(kovani::kUsage.data(), 1, kovani::kUsage.size(), stdout);
        return 0;
    case kovani::CommandLine::Action::Version:
        std::fputs("Kovani 1.10\n"
                   "Copyright (C) 2026 The Kovani developers\n"
                   "License GPL-3.0-or-later: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl.html>\n"
                   "This is free software: you are free to change and redistribute it.\n"
                   "There is NO WARRANTY, to the extent permitted by law.\n",
                   stdout);
        return 0;
    case kovani::CommandLine::Action::Picture:
        return writePicture(command.argument.c_str());
    case kovani::CommandLine::Action::Error:
        std::fprintf(stderr, "kovani: %s\n", command.argument.c_str());
        return 2;
    case kovani::CommandLine::Action::Play:
        break;
    }
    std::string commandLine = command.argument;
    if (command.dataFolder) {
        // A saved game named relative to the folder the game was started in
        // stays that file once the game runs in its data folder.
        if (!commandLine.empty()) {
            std::error_code error;
            const std::filesystem::path whole = std::filesystem::absolute(commandLine, error);
            if (!error) {
                commandLine = whole.string();
            }
        }
        enterDataFolder();
    }
    int scale = command.scale;
    if (const char* fromEnvironment = std::getenv("KOVANI_SCALE"); scale == 0 && fromEnvironment != nullptr) {
        if (const std::optional<int> parsed = kovani::parseScale(fromEnvironment)) {
            scale = *parsed;
        } else {
            std::fprintf(stderr, "kovani: KOVANI_SCALE is not a whole number from 1 to 8; the display decides\n");
        }
    }

    using Claim = platform::SingleInstance::Outcome;
    Claim claim = Claim::Unavailable;
    std::optional<platform::SingleInstance> instance = platform::SingleInstance::claim(
        platform::SingleInstance::sessionName(), claim, kovani::handOverRequest(command.dealNumber, commandLine));
    if (claim == Claim::AnotherRunning) {
        return 0;
    }
    if (claim == Claim::HeldByAnotherUser) {
        std::fprintf(stderr, "kovani: another user holds this display's game lock; "
                             "this game runs without the one-game-at-a-time check\n");
    } else if (claim == Claim::NoAnswer) {
        std::fprintf(stderr, "kovani: the holder of this display's game lock does not answer; "
                             "this game runs without the one-game-at-a-time check\n");
    }

    // The window opens as the player left it, unless a size is asked for.
    const std::optional<kovani::WindowPlacement> placement = kovani::loadWindowPlacement();
    platform::SdlDevice::SizableStart start;
    if (placement) {
        start.remembered = platform::Size{placement->width, placement->height};
        start.maximized = placement->maximized;
    }
    std::string error;
    std::unique_ptr<platform::SdlDevice> device = platform::SdlDevice::open(&error, scale, start);
    if (device == nullptr) {
        std::fprintf(stderr, "kovani: %s\n", error.c_str());
        return 1;
    }
    platform::SdlDevice* screen = device.get();
    platform::WindowSystem system(std::move(device));
    kovani::SystemClock clock;
    // The kept game outlives the shell, whose window keeps the game as it goes.
    std::optional<kovani::KeptGameStore> kept;
    if (const std::optional<std::filesystem::path> keptPath = kovani::KeptGameStore::defaultPath()) {
        kept.emplace(*keptPath);
    }
    std::optional<kovani::StatisticsFile> statistics;
    if (const std::optional<std::filesystem::path> statisticsPath = kovani::StatisticsFile::defaultPath()) {
        statistics.emplace(*statisticsPath);
    }
    kovani::Shell shell(system, resources::kovaniResources(), clock, kovani::dataFile("kovani.hlp"));
    if (kept) {
        shell.keepGameIn(&*kept);
    }
    if (statistics) {
        shell.keepStatisticsIn(&*statistics);
    }
    if (command.dealNumber != 0) {
        shell.startWithDeal(command.dealNumber);
    }
    // Deviation: the game speaks through the desktop's speech service,
    // opened the first time speech is on; a desktop without one is said
    // once, and the game plays on silent.
    shell.speakThrough({[] {
                            return platform::openSpeechService("kovani", [](const std::string& reason) {
                                std::fprintf(stderr, "kovani: cannot speak: %s\n", reason.c_str());
                            });
                        },
                        [] { return platform::screenReaderEnabled(std::chrono::milliseconds(250)).value_or(false); }});
    if (!shell.start(commandLine, platform::SW_SHOWNORMAL)) {
        return 0;
    }
    if (auto icon = platform::loadIcon(resources::kovaniResources(), "KOVANI")) {
        screen->setWindowIcon(*shell.mainWindow(), *icon);
    }
    screen->onConnectionLost([&shell] { shell.keepGameNow(); });
    if (instance) {
        screen->acceptRequests(*instance, [&shell](const std::string& request) { shell.handOver(request); });
    }
    const int status = shell.messageLoop();
    // The size is written only when the player changed it: a game never
    // resized leaves kovani.ini as the classic game did.
    const auto left = screen->sizableState();
    const auto first = screen->sizableFirstState();
    if (left && first) {
        const kovani::WindowPlacement now{left->size.width, left->size.height, left->maximized};
        const kovani::WindowPlacement opened =
            placement ? *placement : kovani::WindowPlacement{first->size.width, first->size.height, first->maximized};
        // The classic game wrote nothing of its window.
        if (now != opened && shell.settings().additions()) {
            (void)kovani::saveWindowPlacement(now);
        }
    }
    instance.reset();
    return status;
}
