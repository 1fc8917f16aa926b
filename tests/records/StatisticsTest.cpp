// SPDX-License-Identifier: GPL-3.0-or-later
// The player's statistics: how wins and losses count, the file's text, what
// a damaged file gives, and the file set aside.

#include "records/Statistics.h"

#include "platform/profile/ProfileFile.h"
#include "records/RecordFile.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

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
    struct Step {
        char outcome;
        WonGame game;
        // The fields stand in the order games played, games won, current streak (above zero for
        // wins, below for losses), longest win streak, longest loss streak, best score, best time,
        // fewest moves. An empty one of the last three means that no win has set it yet.
        Statistics after;
    };
    // One Statistics runs through all the rows, so each expected value builds on the rows before
    // it, and a row put in or taken out changes those after it. A change of outcome starts the
    // streak afresh: after three wins a loss gives -1, not 2, and the next win gives 1 while the
    // longest stays 3. The last win, with -40, 900 and 200, betters none of the bests 610, 250 and
    // 130.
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
        // A refused text gives an empty optional, which equals no Statistics, so this fails both
        // when the text is refused and when a figure is changed on the way.
        EXPECT_EQ(parseStatistics(statisticsText(s)), s) << "the file's text of game " << i + 1;
    }
    const Statistics none;
    EXPECT_EQ(statisticsText(none).find("Best"), std::string::npos) << "no key for a figure without a value";
    // An empty text counts as no games yet and is not refused, unlike a text that holds something
    // other than a record.
    EXPECT_EQ(parseStatistics(""), none);

    // The counts stop at the most the file holds, so that the next start
    // still reads them: a record is never set aside for being long.
    constexpr std::int64_t most = 2147483647;
    // The count of games is already full and stays put, while the wins and both win streaks still
    // rise by one, from most - 2 to most - 1. That leaves room for exactly one loss, which the
    // longest loss streak of 1 needs for the text to be read back.
    Statistics full{most, most - 2, most - 2, most - 2, 1, 500, 300, 140};
    countWin(full, {400, 200, 100});
    EXPECT_EQ(full, (Statistics{most, most - 1, most - 1, most - 1, 1, 500, 200, 100}));
    EXPECT_EQ(parseStatistics(statisticsText(full)), full);
    // A losing streak is kept below zero, so its limit is -most, and the longest loss streak stops
    // at most on the same game. With no wins, that streak is as long as the games played and still
    // fits them.
    Statistics losing{most, 0, -(most - 1), 0, most - 1, {}, {}, {}};
    countLoss(losing);
    EXPECT_EQ(losing, (Statistics{most, 0, -most, 0, most, {}, {}, {}}));
    EXPECT_EQ(parseStatistics(statisticsText(losing)), losing);
}

TEST(Statistics, TextsThatNoGamesCanGiveAreRefused)
{
    // Five games with two wins leave three losses. The keys added below are measured against that:
    // a win streak of 3 exceeds the wins, and a loss streak of 4 exceeds the losses.
    const auto with = [](const std::string& keys) { return "[Statistics]\nPlayed=5\nWon=2\n" + keys; };
    // The first texts break a single number: a word, a sign, trailing words, nothing at all, or a
    // value above 2147483647. Later ones hold readable numbers that contradict each other, such as
    // a current streak of 2 beside a longest of 1, or a best score without a win.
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
    // The near edge of what is accepted: a streak of -3 uses up all three losses, a score may be
    // below zero, the best time may be missing although there are wins, and a foreign section does
    // no harm.
    const std::optional<Statistics> sound =
        parseStatistics("[Statistics]\nPlayed=5\nWon=2\nCurrentStreak=-3\nLongestWinStreak=2\nLongestLossStreak=3\n"
                        "BestScore=-12\nFewestMoves=150\n[Other]\nKey=x\n");
    // The next line dereferences the optional, which is undefined when it is empty, so the test
    // must stop here.
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(*sound, (Statistics{5, 2, -3, 2, 3, -12, std::nullopt, 150}));
}

TEST(Statistics, ADamagedFileIsSetAsideAndTheFiguresStartAgain)
{
    test::TemporaryFolder folder{"kovani-statistics"};
    // The state folder does not exist yet; the first save has to make it.
    StatisticsFile file(folder.path() / "state" / "statistics.ini");
    EXPECT_EQ(file.load(), Statistics{}) << "no file: no games yet";

    Statistics s;
    countWin(s, {300, 200, 150});
    ASSERT_TRUE(file.save(s));
    EXPECT_EQ(file.load(), s);
    // The mask drops the set-id and sticky bits, so only the nine access bits are compared with
    // 0700.
    EXPECT_EQ(fs::status(folder.path() / "state").permissions() & fs::perms::all, fs::perms::owner_all)
        << "the state folder is the player's alone";

    // Three kinds of damage: figures that contradict each other, bytes that are no record, and a
    // file one byte over the size limit.
    for (const std::string& damage : {std::string("[Statistics]\nPlayed=1\nWon=7\n"), std::string("\x01\x02garbage"),
                                      std::string(platform::kMaxProfileSize + 1, '\n')}) {
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before load() reads it.
        std::ofstream(file.file(), std::ios::binary) << damage;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(file.load(), Statistics{});
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("statistics.ini.damaged"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(file.file()));
        ASSERT_TRUE(fs::exists(file.file().string() + ".damaged"));
        std::ifstream aside(file.file().string() + ".damaged", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), damage) << "kept as it was";
        // Cleared so that the next round can only find a file set aside in that round.
        fs::remove(file.file().string() + ".damaged");
        EXPECT_FALSE(file.unreadable().has_value()) << "damage is no reason to leave the file alone";
    }
}

// What stands under the name but cannot be read for another reason than
// its content is no damage: it is left where it is, no game counts in it
// this run, and it is never written over.
TEST(Statistics, AFileThatCannotBeReadIsLeftAsItIsAndNeverWrittenOver)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* words;
    };
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a load that
    // simply opened it would hang the test.
    const std::vector<Case> cases = {
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "what stands in its place is not a file"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder stands in its place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TemporaryFolder folder{"kovani-statistics"};
        StatisticsFile file(folder.path() / "statistics.ini");
        // The obstacle is made after the object, so the object can only learn of it in the calls
        // below.
        c.make(file.file());
        // symlink_status looks at the name itself without opening it; the type is compared again
        // after the refused save.
        const fs::file_type type = fs::symlink_status(file.file()).type();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(file.load(), Statistics{});
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("is left as it is"), std::string::npos);
        EXPECT_EQ(file.unreadable(), std::optional<std::string>(c.words));
        Statistics s;
        countLoss(s);
        EXPECT_FALSE(file.save(s));
        EXPECT_FALSE(file.failureToTell().has_value()) << "an unreadable file is said as such, not as a failed write";
        EXPECT_EQ(fs::symlink_status(file.file()).type(), type);
        EXPECT_FALSE(fs::exists(file.file().string() + ".damaged"));
    }

    // A file the player may not read, as a user other than its owner.
    test::TemporaryFolder folder{"kovani-statistics"};
    const fs::path path = folder.path() / "statistics.ini";
    std::ofstream(path) << "[Statistics]\nPlayed=4\n";
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    // Anyone may write in the folder, so its permissions would not stop another user from
    // replacing the file. The refusal has to come from the file being unreadable.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    // The result serves as an exit code, since a child process can report little else: 0 when all
    // holds, 10 when the change of user failed, 11 when an expectation did not hold.
    const auto readAsAnotherUser = [&]() -> int {
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (::getuid() == 0 && (::setgid(54'321) != 0 || ::setuid(54'321) != 0)) {
            return 10;
        }
        StatisticsFile file(path);
        ::testing::internal::CaptureStderr();
        const bool none = file.load() == Statistics{};
        (void)::testing::internal::GetCapturedStderr();
        Statistics s;
        countLoss(s);
        const bool untouched = !file.save(s);
        return none && untouched && file.unreadable() == std::optional<std::string>("you may not read the file") ? 0 : 11;
    };
    // Permission bits do not stop root, so root tests this in a child that gives up its rights for
    // good, leaving the test process as it was. Any other user is shut out by mode 0, even as the
    // owner.
    if (::getuid() == 0) {
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        // The child must end here with _exit; if it returned, it would carry on with the remaining
        // tests as a second test run.
        if (child == 0) {
            ::_exit(readAsAnotherUser());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The exit code means something only after a normal end, so a child killed by a signal
        // fails here.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        EXPECT_EQ(readAsAnotherUser(), 0);
    }
    std::ifstream kept(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "[Statistics]\nPlayed=4\n");
    EXPECT_FALSE(fs::exists(path.string() + ".damaged"));
}

// A write makes no folder but the state folder, and a link under the name
// (dangling or not) is replaced, its target left alone. A write that fails
// is told once, until one succeeds again.
TEST(Statistics, AWriteReplacesALinkMakesNoOtherFolderAndTellsAFailureOnce)
{
    test::TemporaryFolder folder{"kovani-statistics"};
    fs::create_directory(folder.path() / "state");
    StatisticsFile file(folder.path() / "state" / "statistics.ini");
    // None of the folders on the way to the target exist, so a write that followed the link would
    // have to make them or fail.
    fs::create_symlink(folder.path() / "elsewhere" / "deeper" / "target.ini", file.file());
    Statistics s;
    countLoss(s);
    ASSERT_TRUE(file.save(s));
    EXPECT_FALSE(fs::is_symlink(file.file()));
    EXPECT_FALSE(fs::exists(folder.path() / "elsewhere")) << "no folder made where the link pointed";
    std::ofstream(folder.path() / "target.ini") << "the player's";
    // The save left an ordinary file under the name, and create_symlink throws if the name is
    // taken.
    fs::remove(file.file());
    fs::create_symlink(folder.path() / "target.ini", file.file());
    ASSERT_TRUE(file.save(s));
    EXPECT_FALSE(fs::is_symlink(file.file()));
    std::ifstream target(folder.path() / "target.ini");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "the player's");
    EXPECT_EQ(file.load(), s);

    std::ofstream(folder.path() / "not-a-folder") << "a file where the folder should be";
    StatisticsFile unwritable(folder.path() / "not-a-folder" / "statistics.ini");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(unwritable.save(s));
    EXPECT_FALSE(unwritable.save(s));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot keep the statistics"), std::string::npos);
    // The first and last places are the same only if the words occur once; the check before rules
    // out that both are npos.
    EXPECT_EQ(said.find("cannot keep the statistics"), said.rfind("cannot keep the statistics")) << "said once";
    // Asking hands the reason over and clears it, so the order of these calls matters: the second
    // finds nothing, and another failed save does not bring it back.
    EXPECT_EQ(unwritable.failureToTell(), std::optional<std::string>("a file stands in place of its folder"));
    EXPECT_FALSE(unwritable.failureToTell().has_value()) << "told once";
    EXPECT_FALSE(unwritable.save(s));
    EXPECT_FALSE(unwritable.failureToTell().has_value()) << "still failing: not told again";
    // With the file gone, the save can make the folder and succeed, and that success lets the next
    // failure be told.
    fs::remove(folder.path() / "not-a-folder");
    EXPECT_TRUE(unwritable.save(s));
    // The folder now holds the saved statistics, so plain remove would fail on it.
    fs::remove_all(folder.path() / "not-a-folder");
    std::ofstream(folder.path() / "not-a-folder") << "again";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(unwritable.save(s));
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(unwritable.failureToTell().has_value()) << "a failure after a success is told again";
}

TEST(RecordFile, FailuresAreSaidInAPlayersWords)
{
    const struct {
        std::errc error;
        const char* words;
    } cases[] = {
        {std::errc::no_space_on_device, "the disk is full"},
        {std::errc::read_only_file_system, "the folder cannot be written"},
        {std::errc::permission_denied, "the folder cannot be written"},
        {std::errc::io_error, "the disk cannot be written"},
        {std::errc::not_a_directory, "a file stands in place of its folder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeFailureInWords(std::make_error_code(c.error)), c.words);
    }
    // std::errc has no name for an exceeded quota, so the code is built from the errno value.
    EXPECT_EQ(writeFailureInWords(std::error_code(EDQUOT, std::generic_category())), "the disk is full");
}

}  // namespace
}  // namespace kovani
