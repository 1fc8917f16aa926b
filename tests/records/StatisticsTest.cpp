// SPDX-License-Identifier: GPL-3.0-or-later
// The player's statistics: how wins and losses count, the file's text, what
// a damaged file gives, and the file set aside.

#include "records/Statistics.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kovani {
namespace {

namespace fs = std::filesystem;

// A run of games, W for a win (score, time, moves as given) and L for a loss,
// and the figures after it.
TEST(Statistics, WinsAndLossesCountTheGamesTheStreaksAndTheBests)
{
    // The figures in after stand in this order: played, won, current streak, longest win streak,
    // longest loss streak, best score, best time, fewest moves.
    struct Step {
        char outcome;
        WonGame game;
        Statistics after;
    };
    // The current streak is positive for wins and negative for losses, and a change of outcome
    // restarts it at 1 or -1: after two losses it is -2, and the next win makes it 1. Each best
    // stands on its own: the win with 420, 250 and 150 improves the time alone, and the one with
    // -40 improves nothing.
    const std::vector<Step> steps = {
        {'L', {}, {1, 0, -1, 0, 1, {}, {}, {}}},
        {'L', {}, {2, 0, -2, 0, 2, {}, {}, {}}},
        {'W', {500, 300, 140}, {3, 1, 1, 1, 2, 500, 300, 140}},
        {'W', {420, 250, 150}, {4, 2, 2, 2, 2, 500, 250, 140}},
        // An untimed win has no time, and leaves the best time as it was.
        {'W', {610, std::nullopt, 130}, {5, 3, 3, 3, 2, 610, 250, 130}},
        {'L', {}, {6, 3, -1, 3, 2, 610, 250, 130}},
        {'W', {-40, 900, 200}, {7, 4, 1, 3, 2, 610, 250, 130}},
    };
    Statistics s;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].outcome == 'W') {
            countWin(s, steps[i].game);
        } else {
            countLoss(s);
        }
        EXPECT_EQ(s, steps[i].after) << "after game " << i + 1;
        // Writing and reading back after every step covers negative streaks and bests that have no
        // value yet.
        EXPECT_EQ(parseStatistics(statisticsText(s)), s) << "the file's text of game " << i + 1;
    }
    const Statistics none;
    EXPECT_EQ(statisticsText(none).find("Best"), std::string::npos) << "no key for a figure without a value";
    EXPECT_EQ(parseStatistics(""), none);
}

TEST(Statistics, TextsThatNoGamesCanGiveAreRefused)
{
    // Five played and two won leave three lost. A win streak of 3 or a loss streak of 4 therefore
    // cannot have happened, nor can a current streak longer than the longest of its kind.
    const auto with = [](const std::string& keys) { return "[Statistics]\nPlayed=5\nWon=2\n" + keys; };
    const std::vector<std::string> damaged = {
        "[Statistics]\nPlayed=five\n",
        "[Statistics]\nPlayed=-1\n",
        "[Statistics]\nPlayed=3\nWon=4\n",
        "[Statistics]\nPlayed=99999999999\n",
        "[Statistics]\nPlayed=+3\n",
        "[Statistics]\nPlayed=3 games\n",
        "[Statistics]\nPlayed=\n",
        with("LongestWinStreak=3\n"),
        with("LongestLossStreak=4\n"),
        with("CurrentStreak=2\nLongestWinStreak=1\nBestScore=1\nFewestMoves=1\n"),
        with("CurrentStreak=-1\n"),
        "[Statistics]\nPlayed=1\nBestScore=100\n",
        with("CurrentStreak=1\nLongestWinStreak=1\nFewestMoves=120\n"),
        with("BestScore=1\nFewestMoves=-5\n"),
        "not a record of games at all",
    };
    for (const std::string& text : damaged) {
        EXPECT_FALSE(parseStatistics(text).has_value()) << text;
    }
    // Unusual but possible: a best score below zero, no best time because the wins may have been
    // untimed, and a foreign section that is passed over. The streak of -3 agrees with the three
    // lost games.
    const std::optional<Statistics> sound =
        parseStatistics("[Statistics]\nPlayed=5\nWon=2\nCurrentStreak=-3\nLongestWinStreak=2\nLongestLossStreak=3\n"
                        "BestScore=-12\nFewestMoves=150\n[Other]\nKey=x\n");
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(*sound, (Statistics{5, 2, -3, 2, 3, -12, std::nullopt, 150}));
}

TEST(Statistics, ADamagedFileIsSetAsideAndTheFiguresStartAgain)
{
    test::TemporaryFolder folder{"kovani-statistics"};
    // The folder "state" does not exist yet, so the first save has to create it.
    const StatisticsFile file(folder.path() / "state" / "statistics.ini");
    EXPECT_EQ(file.load(), Statistics{}) << "no file: no games yet";

    Statistics s;
    countWin(s, {300, 200, 150});
    ASSERT_TRUE(file.save(s));
    EXPECT_EQ(file.load(), s);

    // One text is well formed but claims more wins than games, the other is no such text at all;
    // both must end the same way.
    for (const char* damage : {"[Statistics]\nPlayed=1\nWon=7\n", "\x01\x02garbage"}) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before load reads them.
        std::ofstream(file.file(), std::ios::binary) << damage;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(file.load(), Statistics{});
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("statistics.ini.damaged"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(file.file()));
        ASSERT_TRUE(fs::exists(file.file().string() + ".damaged"));
        std::ifstream aside(file.file().string() + ".damaged", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), damage) << "kept as it was";
        // Cleared so that the next round finds a set-aside file of its own making and not this
        // one.
        fs::remove(file.file().string() + ".damaged");
    }

    // A pipe under the name is never waited on.
    ASSERT_EQ(::mkfifo(file.file().c_str(), 0600), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(file.load(), Statistics{});
    (void)::testing::internal::GetCapturedStderr();
    fs::remove(file.file().string() + ".damaged");

    // A file that cannot be written is said, and the old one stays.
    ASSERT_TRUE(file.save(s));
    // A plain file takes the place of the folder, so the path cannot be created. Unlike removed
    // permissions, this also fails for a user with full rights.
    const StatisticsFile unwritable(folder.path() / "statistics.ini" / "under-a-file");
    std::ofstream(folder.path() / "statistics.ini") << "a file where a folder should be";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(unwritable.save(s));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot keep the statistics"), std::string::npos);
}

}  // namespace
}  // namespace kovani
