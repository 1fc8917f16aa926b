// SPDX-License-Identifier: GPL-3.0-or-later
// Saves killed half-way: save_loop writes a saved game, kovani.scr and
// kovani.ini round after round, the way the game writes them, and is killed
// with SIGKILL at random moments. Each file must then be whole: the one of
// an earlier round or of a later one, never cut short, never empty.

#include "records/SavedGameFile.h"
#include "tests/robustness/SaveRounds.h"
#include "tests/support/SavedGames.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>

namespace kovani {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;

std::optional<Bytes> contents(const fs::path& path)
{
    if (!fs::exists(path)) {
        return std::nullopt;
    }
    return testsupport::readBytes(path);
}

// The round a file was written in, when it is exactly that round's file;
// -1 when it is no round's file in full.
int roundOfSavedGame(const Bytes& bytes)
{
    if (bytes.size() < 16) {
        return -1;
    }
    const int round = static_cast<std::int16_t>(bytes[14] | (bytes[15] << 8));
    return round >= 0 && bytes == encodeSavedGame(test::savedGameOfRound(round), 1) ? round : -1;
}

int roundOfTable(const Bytes& bytes, const fs::path& scratch)
{
    if (bytes.size() < 1 + HighScoreEntry::kSize) {
        return -1;
    }
    const int round = static_cast<std::int16_t>(bytes[31] | (bytes[32] << 8));
    int count = 0;
    if (round < 0 || test::tableOfRound(round, count).writeHighScores(scratch, count) != 1) {
        return -1;
    }
    return testsupport::readBytes(scratch) == bytes ? round : -1;
}

int roundOfProfile(const Bytes& bytes)
{
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t at = text.find("Round=");
    if (at == std::string::npos) {
        return -1;
    }
    const int round = std::atoi(text.c_str() + at + 6);
    return text == test::profileOfRound(round) ? round : -1;
}

TEST(KillTest, SavesKilledAtRandomMomentsLeaveEachFileWholeOldOrNew)
{
    const test::TemporaryFolder folder("kovani-kill");
    const fs::path config = folder.path() / "config";
    fs::create_directories(config / "kovani");
    const fs::path files[] = {folder.path() / "game.kvn", folder.path() / "kovani.scr", config / "kovani" / "kovani.ini"};
    const char* const seedText = std::getenv("KOVANI_SEED");
    const unsigned seed = seedText != nullptr ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 1u;
    std::mt19937 random(seed);
    std::cout << "kill test: seed " << seed << std::endl;

    int rounds[3] = {-1, -1, -1};  // the round each file was last found at
    int next = 0;
    // The kill comes within this many microseconds of the start. A disk
    // slowed by other work can take longer than that to write one round
    // whole: after ten kills without a new round the time doubles.
    unsigned window = 6000;
    int stalled = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(ready[1], 3);
            ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            const std::string first = std::to_string(next);
            ::execl(KOVANI_SAVE_LOOP, KOVANI_SAVE_LOOP, folder.path().c_str(), first.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "save_loop did not start";
        ::close(ready[0]);
        ::usleep(random() % window);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "save_loop stopped by itself with status " << WEXITSTATUS(status);

        for (int f = 0; f < 3; ++f) {
            const std::optional<Bytes> now = contents(files[f]);
            if (!now) {
                EXPECT_EQ(rounds[f], -1) << files[f].filename() << " is gone after kill " << kill;
                continue;
            }
            const int round = f == 0 ? roundOfSavedGame(*now)
                : f == 1             ? roundOfTable(*now, folder.path() / "scratch.scr")
                                     : roundOfProfile(*now);
            ASSERT_GE(round, 0) << files[f].filename() << " is no round's file in full after kill " << kill << " ("
                                << now->size() << " bytes)";
            EXPECT_GE(round, rounds[f]) << files[f].filename() << " went back to an older round after kill " << kill;
            rounds[f] = round;
        }
        const int before = next;
        next = std::max({rounds[0], rounds[1], rounds[2], next - 1}) + 1;
        stalled = next > before ? 0 : stalled + 1;
        if (stalled == 10 && window < 1000000) {
            window *= 2;
            stalled = 0;
        }
    }
    // A write cut in the middle leaves its temporary file beside the target.
    int cutInTheMiddle = 0;
    for (const fs::path& place : {folder.path(), config / "kovani"}) {
        for (const auto& entry : fs::directory_iterator(place)) {
            cutInTheMiddle += entry.path().filename().string().starts_with(".") ? 1 : 0;
        }
    }
    EXPECT_GT(next, 0) << "no round was ever written whole";
    std::cout << "kill test: " << next << " rounds written; " << cutInTheMiddle
              << " kills cut a write in the middle" << std::endl;
}

}  // namespace
}  // namespace kovani
