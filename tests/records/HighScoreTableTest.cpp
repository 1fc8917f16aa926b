// SPDX-License-Identifier: GPL-3.0-or-later
// The high-score table and kovani.scr: the scrambled names, where a score
// goes, what a damaged file gives, and what stands under the name that the
// table must never follow, wait on or write through.

#include "records/HighScoreTable.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HighScoreFiles.h"
#include "tests/support/SavedGames.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kovani {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::highScoreFile;
using testsupport::readBytes;
using testsupport::Winner;
using testsupport::writeBytes;

class HighScoreTableTest : public ::testing::Test {
protected:
    [[nodiscard]] fs::path file() const { return folder_.path() / "kovani.scr"; }

    // The table as names and points, best first.
    static std::vector<std::pair<std::string, int>> listed(const HighScoreTable& table)
    {
        std::vector<std::pair<std::string, int>> out;
        for (int i = 0; i < table.count(); ++i) {
            out.emplace_back(winnerName(table.entry(i)), table.entry(i).points);
        }
        return out;
    }

    [[nodiscard]] long entriesInFolder() const
    {
        return std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator());
    }

    test::TemporaryFolder folder_{"kovani-scores"};
    HighScoreTable table;
};

// No printable Latin-1 character scrambles to the zero that ends a name, and
// a name of the longest length comes back as it was typed.
TEST_F(HighScoreTableTest, EveryPrintableCharacterSurvivesTheScramble)
{
    std::string printable;
    for (int c = 0x20; c <= 0xFF; ++c) {
        if (c <= 0x7E || c >= 0xA0) {
            printable.push_back(static_cast<char>(c));
        }
    }
    for (std::size_t at = 0; at < printable.size(); at += kLongestWinnerName) {
        const std::string name = printable.substr(at, kLongestWinnerName);
        const HighScoreEntry entry = makeHighScoreEntry(name, 1);
        EXPECT_EQ(winnerName(entry), name);
        for (std::size_t i = 0; i < name.size(); ++i) {
            EXPECT_NE(entry.name[i], 0) << "character " << static_cast<int>(static_cast<unsigned char>(name[i]));
        }
    }
}

// A first start finds no file and leaves an empty one; a table written and
// read again is byte for byte the layout of the file.
TEST_F(HighScoreTableTest, AMissingFileIsMadeEmptyAndAWrittenTableHasTheLayout)
{
    EXPECT_EQ(table.loadHighScores(file()), 0);
    ASSERT_TRUE(fs::is_regular_file(file()));
    EXPECT_EQ(fs::file_size(file()), 0u);
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.lowest(), 0);

    table.insertHighScore(makeHighScoreEntry("Ann", -300), 0);
    table.insertHighScore(makeHighScoreEntry("Bo", 700), 0);
    ASSERT_EQ(table.writeHighScores(table.file(), table.count()), 1);
    EXPECT_EQ(readBytes(file()), highScoreFile({{"Bo", 700}, {"Ann", -300}}));

    HighScoreTable again;
    EXPECT_EQ(again.loadHighScores(file()), 1);
    EXPECT_EQ(listed(again), (std::vector<std::pair<std::string, int>>{{"Bo", 700}, {"Ann", -300}}));
    EXPECT_EQ(again.lowest(), -300);
}

// Places compare signed 16-bit points; an equal score goes after the ones
// already there; a score below a full table has no place and changes
// nothing.
TEST_F(HighScoreTableTest, APlaceFollowsSignedPointsAndEqualScoresComeLater)
{
    struct Case {
        std::vector<Winner> before;
        int score;
        int place;
        int count;
        int lowest;
    };
    const std::vector<Winner> full = testsupport::fullTable();
    const Case cases[] = {
        {{}, 0, 0, 1, 0},
        {{{"A", 100}, {"B", -20}}, -10, 1, 3, -20},
        {{{"A", 100}, {"B", -20}}, -20, 2, 3, -20},
        {{{"A", 32767}, {"B", -32768}}, -32768, 2, 3, -32768},
        {full, 100, 10, 10, 100},
        {full, 101, 9, 10, 101},
    };
    for (const Case& c : cases) {
        writeBytes(file(), highScoreFile(c.before));
        ASSERT_EQ(table.loadHighScores(file()), 1);
        const auto score = static_cast<std::int16_t>(c.score);
        const int place = table.findHighScorePlace(score);
        EXPECT_EQ(place, c.place) << c.score;
        table.insertHighScore(makeHighScoreEntry("New", score), place);
        EXPECT_EQ(table.count(), c.count) << c.score;
        EXPECT_EQ(table.lowest(), c.lowest) << c.score;
        if (place < HighScoreTable::kCapacity) {
            EXPECT_EQ(winnerName(table.entry(place)), "New") << c.score;
        }
    }
}

// A count byte above 10 is an empty table; a file shorter than its count
// gives the entries that are whole; a file longer than its count is read
// only as far as the count goes. Nothing is ever read past the end.
TEST_F(HighScoreTableTest, ADamagedFileGivesNoMoreThanItsWholeEntries)
{
    const Bytes three = highScoreFile({{"A", 30}, {"B", 20}, {"C", 10}});
    Bytes cut = three;
    cut.resize(1 + 2 * 32 + 10);
    Bytes longer = highScoreFile({{"A", 30}, {"B", 20}}, 1);
    longer.resize(400, 0x41);
    Bytes eleven = highScoreFile(testsupport::fullTable(), 11);
    eleven.resize(400, 0);
    struct Case {
        const char* name;
        Bytes bytes;
        int result;
        std::vector<std::pair<std::string, int>> entries;
    };
    const Case cases[] = {
        {"empty file", {}, 0, {}},
        {"count 0", {0}, 1, {}},
        {"count 11", eleven, 0, {}},
        {"count 128", highScoreFile({{"A", 30}}, 128), 0, {}},
        {"count 200", highScoreFile({{"A", 30}}, 200), 0, {}},
        {"count 255", {255}, 0, {}},
        {"count byte alone", {2}, 1, {}},
        {"third entry cut", cut, 1, {{"A", 30}, {"B", 20}}},
        {"longer than its count", longer, 1, {{"A", 30}}},
    };
    for (const Case& c : cases) {
        writeBytes(file(), c.bytes);
        EXPECT_EQ(table.loadHighScores(file()), c.result) << c.name;
        EXPECT_EQ(listed(table), c.entries) << c.name;
        EXPECT_EQ(table.lowest(), c.entries.empty() ? 0 : c.entries.back().second) << c.name;
        EXPECT_EQ(readBytes(file()), c.bytes) << c.name << ": reading changes nothing";
    }

    // A name without its zero is read as its 30 bytes and no further.
    Bytes unterminated = highScoreFile({{"A", 5}});
    std::fill(unterminated.begin() + 1, unterminated.begin() + 31, static_cast<std::uint8_t>('x' + 0x6B));
    writeBytes(file(), unterminated);
    ASSERT_EQ(table.loadHighScores(file()), 1);
    EXPECT_EQ(winnerName(table.entry(0)), std::string(30, 'x'));
    EXPECT_EQ(table.entry(0).points, 5);
}

// A pipe under the name is not opened at start (that would wait for a
// writer forever), is not replaced by a win and not removed by Erase; the
// table lives in memory meanwhile.
TEST_F(HighScoreTableTest, APipeUnderTheNameIsNeitherWaitedOnNorReplaced)
{
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    EXPECT_EQ(table.loadHighScores(file()), 0);
    table.insertHighScore(makeHighScoreEntry("Ann", 50), 0);
    EXPECT_EQ(table.writeHighScores(table.file(), table.count()), 0);
    EXPECT_EQ(table.count(), 1);
    EXPECT_FALSE(table.eraseHighScores());
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(file())));
    EXPECT_EQ(entriesInFolder(), 1);
}

// A link planted under the name is replaced itself by a write and removed
// itself by Erase; the file it names is never written, made or deleted.
TEST_F(HighScoreTableTest, ALinkUnderTheNameIsReplacedNeverFollowed)
{
    const fs::path target = folder_.path() / "elsewhere";
    const Bytes kept = highScoreFile({{"Old", 10}});
    writeBytes(target, kept);

    struct Case {
        const char* name;
        bool targetExists;
    };
    for (const Case& c : {Case{"link to a table", true}, Case{"dangling link", false}}) {
        if (!c.targetExists) {
            fs::remove(target);
        }
        fs::remove(file());
        fs::create_symlink(target, file());
        (void)table.loadHighScores(file());
        EXPECT_EQ(fs::exists(target), c.targetExists) << c.name << ": the start makes no file through the link";
        table.insertHighScore(makeHighScoreEntry("New", 20), 0);
        ASSERT_EQ(table.writeHighScores(table.file(), table.count()), 1) << c.name;
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(file()))) << c.name;
        EXPECT_EQ(readBytes(file())[0], table.count()) << c.name;
        if (c.targetExists) {
            EXPECT_EQ(readBytes(target), kept) << c.name;
        }
        EXPECT_EQ(fs::exists(target), c.targetExists) << c.name;
    }

    writeBytes(target, kept);
    fs::remove(file());
    fs::create_symlink(target, file());
    ASSERT_EQ(table.loadHighScores(file()), 1);
    EXPECT_TRUE(table.eraseHighScores());
    EXPECT_FALSE(fs::exists(fs::symlink_status(file())));
    EXPECT_EQ(readBytes(target), kept);
}

// A write that fails leaves the file as it was and no temporary file
// behind; the new entry stays in memory.
TEST_F(HighScoreTableTest, AFailedWriteKeepsTheOldFileAndTheTableInMemory)
{
    const Bytes before = highScoreFile({{"Ann", 500}});
    writeBytes(file(), before);
    ASSERT_EQ(table.loadHighScores(file()), 1);
    table.insertHighScore(makeHighScoreEntry("Bo", 600), table.findHighScorePlace(600));
    {
        test::FileSizeLimit limit(10);
        EXPECT_EQ(table.writeHighScores(table.file(), table.count()), 0);
    }
    EXPECT_EQ(readBytes(file()), before);
    EXPECT_EQ(entriesInFolder(), 1);
    EXPECT_EQ(listed(table), (std::vector<std::pair<std::string, int>>{{"Bo", 600}, {"Ann", 500}}));
}

// Erase empties the table and deletes the file; a later win starts a new
// one.
TEST_F(HighScoreTableTest, EraseDeletesTheFileAndEmptiesTheTable)
{
    writeBytes(file(), highScoreFile({{"Ann", 500}, {"Bo", 400}}));
    ASSERT_EQ(table.loadHighScores(file()), 1);
    EXPECT_TRUE(table.eraseHighScores());
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.lowest(), 0);
    EXPECT_TRUE(table.eraseHighScores()) << "nothing left to delete";

    table.insertHighScore(makeHighScoreEntry("Cy", 5), table.findHighScorePlace(5));
    ASSERT_EQ(table.writeHighScores(table.file(), table.count()), 1);
    EXPECT_EQ(readBytes(file()), highScoreFile({{"Cy", 5}}));
}

}  // namespace
}  // namespace kovani
