// SPDX-License-Identifier: GPL-3.0-or-later
// random_play: plays the game over the headless device with random input
// and checks the rules, and what the main window shows, after every event.
//
//   random_play [--events N] [--seed N | --seed time] [--repaint-every N] [--trace]
//
// The seed comes from --seed, else from KOVANI_SEED, else it is 1; "time"
// takes one from the clock. It is printed first, so any run can be played
// again event for event. The game's files go to a fresh temporary folder
// (also HOME, for kovani.ini), removed at the end. After every event the
// board is held against its picture painted off the screen, and after every
// N-th event (--repaint-every, 10 unless told; 1 for every event, at about
// twice the time) the whole main window against a real repaint.

#include "tests/robustness/RandomPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

namespace {

std::uint64_t parseNumber(const char* text, const char* what)
{
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0') {
        std::cerr << "random_play: " << what << " must be a number, not \"" << text << "\"\n";
        std::exit(2);
    }
    return value;
}

std::uint64_t seedFrom(const char* text)
{
    if (std::strcmp(text, "time") == 0) {
        return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    return parseNumber(text, "the seed");
}

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::uint64_t events = 10'000;
    std::uint64_t seed = 1;
    if (const char* fromEnvironment = std::getenv("KOVANI_SEED"); fromEnvironment != nullptr && *fromEnvironment != '\0') {
        seed = seedFrom(fromEnvironment);
    }
    bool trace = false;
    std::uint64_t repaintEvery = 10;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--events" && i + 1 < argc) {
            events = parseNumber(argv[++i], "--events");
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = seedFrom(argv[++i]);
        } else if (arg == "--repaint-every" && i + 1 < argc) {
            repaintEvery = std::max<std::uint64_t>(parseNumber(argv[++i], "--repaint-every"), 1);
        } else if (arg == "--trace") {
            trace = true;
        } else {
            std::cerr << "usage: random_play [--events N] [--seed N|time] [--repaint-every N] [--trace]\n";
            return 2;
        }
    }

    // Pictures of a screen that is not what a repaint draws go to
    // $KOVANI_BINARY_DIR/test-pictures, else to test-pictures here.
    const char* binary = std::getenv("KOVANI_BINARY_DIR");
    const fs::path pictures =
        (fs::absolute(binary != nullptr && *binary != '\0' ? fs::path(binary) : fs::current_path()) / "test-pictures")
            .lexically_normal();

    std::string pattern = (fs::temp_directory_path() / "kovani-random-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "random_play: cannot make a temporary folder\n";
        return 2;
    }
    const fs::path folder = pattern;
    fs::create_directories(folder / ".config");
    ::setenv("HOME", folder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / ".config").c_str(), 1);
    const char* source = std::getenv("KOVANI_SOURCE_DIR");
    const fs::path help = fs::path(source != nullptr ? source : KOVANI_SOURCE_DIR_DEFAULT) / "resources/help/kovani.hlp";

    std::cout << "random_play: seed " << seed << ", " << events << " events" << std::endl;
    const auto started = std::chrono::steady_clock::now();
    bool passed = false;
    kovani::test::RandomPlayer::Tally tally;
    {
        kovani::test::RandomPlayer player(seed, folder, help, std::cout);
        player.setPictureFolder(pictures);
        player.setRepaintEvery(repaintEvery);
        try {
            passed = player.play(events, trace);
        } catch (const std::exception& e) {
            std::cout << "random_play: seed " << seed << ": stopped by an exception: " << e.what() << '\n';
        }
        tally = player.tally();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "random_play: " << tally.moves << " moves, " << tally.undos << " undos, " << tally.turnUps
              << " cards turned up, " << tally.cardsHome << " cards home, " << tally.deals << " stock deals, "
              << tally.newGames << " new games, " << tally.saves << " saves, " << tally.restores << " restores, "
              << tally.wins << " wins, " << tally.restarts << " restarts (" << tally.keptGames
              << " going on with the kept game), " << tally.ticks << " ticks, "
              << tally.dialogs << " answers to dialogs; the screen held against the board " << tally.boards
              << " times and against a full repaint " << tally.repaints << " times; in " << seconds << " s\n";
    std::cout << (passed ? "1 passed, 0 failed" : "0 passed, 1 failed") << std::endl;

    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(folder, ignored);
    return passed ? 0 : 1;
}
