// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SettingsStore.h"

#include "platform/profile/ProfileFile.h"
#include "tests/support/FolderWatch.h"

#include <gtest/gtest.h>

#include "platform/files/UniqueFd.h"

#include <sys/inotify.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace kovani {
namespace {

// Tests how settings are read from and written to the [Defaults] section of kovani.ini. A test
// puts a real file in place with writeIni, or leaves it missing, calls loadSettings, writeSetting
// or writeSettings, and then checks the returned Settings or what is left on disk. SetUp removes
// the file before each test, so nothing a former test wrote is read by the next. Two tests also
// follow the file access through inotify, and those set up their watch only after writeIni, so
// that the test's own writing is not counted.
void writeIni(const std::string& text)
{
    const auto path = *platform::profilePath("kovani.ini");
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadSettings opens it. Opening it truncates what was there, so a loop may call
    // this again for each case.
    std::ofstream(path, std::ios::binary) << text;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    // Removing a file that does not exist is no error here, so the first test needs no special
    // case. Only the file goes; its folder may stay.
    void SetUp() override { std::filesystem::remove(*platform::profilePath("kovani.ini")); }
};

TEST_F(SettingsStoreTest, DefaultsWithoutFileAndNoFileCreated)
{
    const Settings s = loadSettings();
    EXPECT_EQ(s.backgroundColour, 2);
    EXPECT_EQ(s.AutoDeal, 1);
    EXPECT_EQ(s.TimedGame, 1);
    EXPECT_EQ(s.StatusBar, 1);
    EXPECT_EQ(s.Beep, 1);
    EXPECT_EQ(s.Deck, 0);
    EXPECT_EQ(s.backId(), 101);
    // Checked after the load, since reading must not leave a file of defaults behind.
    EXPECT_FALSE(std::filesystem::exists(*platform::profilePath("kovani.ini")));
}

TEST_F(SettingsStoreTest, OnlyDeckFiveGivesDeckFiveAndOtherDefaults)
{
    writeIni("[Defaults]\nDeck=5\n");
    const Settings s = loadSettings();
    EXPECT_EQ(s.Deck, 5);
    EXPECT_EQ(s.backId(), 202);
    EXPECT_EQ(s.backgroundColour, 2);
    EXPECT_EQ(s.AutoDeal, 1);
    EXPECT_EQ(s.TimedGame, 1);
    EXPECT_EQ(s.StatusBar, 1);
    EXPECT_EQ(s.Beep, 1);
}

TEST_F(SettingsStoreTest, ValuesOutsideTheirRangesNeverIndexOutsideATable)
{
    // Rows that do not set Beep leave the last member out and so expect the default, 1.
    struct Case {
        const char* ini;
        int colour;
        int deck;
        int beep = 1;  // a flag is on for any nonzero value
    };
    // The pairs of rows stand on both sides of a limit: x=19 is kept and x=20 falls back to 2,
    // Deck=7 is kept and Deck=8 falls back to 0. A negative x is cut to its low byte too: -3 gives
    // 253, which is out of range, hence 2. As 2 is also the default, 263 is the row that tells the
    // low byte from the fallback.
    const Case cases[] = {
        {"[defaults]\nx=4\ndeck=7\n", 4, 7},       // keys in any letter case
        {"[Defaults]\nx=19\nDeck=8\n", 19, 0},
        {"[Defaults]\nx=20\nDeck=-1\n", 2, 0},
        {"[Defaults]\nx=-3\nDeck=99999999999\n", 2, 0},
        {"[Defaults]\nx=258\nDeck=blue\n", 2, 0},   // 258 keeps its low byte, 2
        {"[Defaults]\nx=263\nDeck=3junk\n", 7, 3},  // 263 -> 7; leading digits count
        {"[Other]\nx=5\nDeck=4\n", 2, 0},
        {"[Defaults]\nBeep=-1\n", 2, 0, 1},
        {"[Defaults]\nBeep=2\n", 2, 0, 1},
        {"[Defaults]\nBeep=0\n", 2, 0, 0},
    };
    for (const Case& c : cases) {
        writeIni(c.ini);
        const Settings s = loadSettings();
        EXPECT_EQ(s.backgroundColour, c.colour) << c.ini;
        EXPECT_EQ(s.Deck, c.deck) << c.ini;
        EXPECT_EQ(s.Beep, c.beep) << c.ini;
        // Holds for every row, whatever its deck: the bitmap id must stay below 205 even when the
        // file asks for a deck out of range.
        EXPECT_LT(s.backId(), 205) << c.ini;
    }
}

// A larger window is drawn sharp unless PixelArt asks for the magnified
// classic picture; the classic game always magnifies, whatever it says.
TEST_F(SettingsStoreTest, SharpDrawingUnlessPixelArtOrClassic)
{
    // The last row shows that Classic wins: PixelArt=0 alone would draw sharp.
    const struct {
        const char* ini;
        bool sharp;
    } cases[] = {
        {"[Defaults]\n", true},
        {"[Defaults]\nPixelArt=0\n", true},
        {"[Defaults]\nPixelArt=1\n", false},
        {"[Defaults]\nPixelArt=7\n", false},
        {"[Defaults]\nClassic=1\n", false},
        {"[Defaults]\nClassic=1\nPixelArt=0\n", false},
    };
    for (const auto& c : cases) {
        writeIni(c.ini);
        EXPECT_EQ(loadSettings().sharpDrawing(), c.sharp) << c.ini;
    }
}

// The faces for colour-blind eyes are shown for any nonzero value, and
// never in the classic game, which has no such key; what is written is
// read back.
TEST_F(SettingsStoreTest, ColourBlindFacesOnlyWhenAskedAndNeverInTheClassicGame)
{
    // `kept` is the stored field and `shown` the answer of the method. The field is brought to 0
    // or 1 on loading, so -3 is kept as 1, and under Classic=1 the key is not even kept.
    const struct {
        const char* ini;
        std::uint16_t kept;
        bool shown;
    } cases[] = {
        {"[Defaults]\n", 0, false},
        {"[Defaults]\nColourBlindFaces=0\n", 0, false},
        {"[Defaults]\nColourBlindFaces=1\n", 1, true},
        {"[Defaults]\nColourBlindFaces=-3\n", 1, true},
        {"[Defaults]\nClassic=1\nColourBlindFaces=1\n", 0, false},
    };
    for (const auto& c : cases) {
        writeIni(c.ini);
        const Settings s = loadSettings();
        EXPECT_EQ(s.ColourBlindFaces, c.kept) << c.ini;
        EXPECT_EQ(s.colourBlindFaces(), c.shown) << c.ini;
    }
    // Deck=3 is a bystander: it must survive both writes below.
    writeIni("[Defaults]\nDeck=3\n");
    ASSERT_TRUE(writeSetting("ColourBlindFaces", 1));
    EXPECT_TRUE(loadSettings().colourBlindFaces());
    ASSERT_TRUE(writeSetting("ColourBlindFaces", 0));
    EXPECT_FALSE(loadSettings().colourBlindFaces());
    EXPECT_EQ(loadSettings().Deck, 3);
}

TEST_F(SettingsStoreTest, WritingKeepsTheRestOfTheFile)
{
    // Beep is there already and is changed in its place; AutoDeal is missing and goes after the
    // last key of [Defaults], before the blank line that parts it from [Extra]. Comments, blank
    // lines and other sections must come back byte for byte.
    writeIni("; my notes\n[Window]\nleft=3\n\n[Defaults]\nDeck=5\nBeep=1\n\n[Extra]\nkeep=yes\n");
    ASSERT_TRUE(writeSetting("Beep", 0));
    ASSERT_TRUE(writeSetting("AutoDeal", 0));
    std::ifstream in(*platform::profilePath("kovani.ini"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "; my notes\n[Window]\nleft=3\n\n[Defaults]\nDeck=5\nBeep=0\nAutoDeal=0\n\n[Extra]\nkeep=yes\n");
    const Settings s = loadSettings();
    EXPECT_EQ(s.Beep, 0);
    EXPECT_EQ(s.AutoDeal, 0);
    EXPECT_EQ(s.Deck, 5);
}

// The keys of one choice go to the file in the order given, in one read and
// one replacement of the file: one temporary file renamed into place.
TEST_F(SettingsStoreTest, SeveralSettingsAreWrittenInOrderInOneUpdateOfTheFile)
{
    writeIni("[Defaults]\nBeep=1\nDeck=2\n");
    const auto path = *platform::profilePath("kovani.ini");
    // The folder is watched, not the file, because the temporary file and its renaming show up
    // only there.
    test::FolderWatch watch(path.parent_path());
    ASSERT_TRUE(writeSettings({{"AutoDeal", 0}, {"TimedGame", 1}, {"StatusBar", 0}, {"Beep", 0}}));
    // Counted before the test opens the file itself further down, which would be one more open.
    EXPECT_EQ(watch.count(IN_OPEN, "kovani.ini"), 1);
    EXPECT_EQ(watch.count(IN_CREATE), 1);
    // With one move under any name and one onto kovani.ini, the only renaming is the one that
    // replaces the settings.
    EXPECT_EQ(watch.count(IN_MOVED_TO), 1);
    EXPECT_EQ(watch.count(IN_MOVED_TO, "kovani.ini"), 1);
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Beep comes last in the call but stays first in the file, as an existing key keeps its place.
    // The three new keys follow Deck in the order of the call.
    EXPECT_EQ(text, "[Defaults]\nBeep=0\nDeck=2\nAutoDeal=0\nTimedGame=1\nStatusBar=0\n");
}

TEST_F(SettingsStoreTest, WritingCreatesTheFolderAndTheSection)
{
    std::filesystem::remove_all(platform::profilePath("kovani.ini")->parent_path());
    ASSERT_TRUE(writeSetting("Deck", 6));
    EXPECT_EQ(loadSettings().Deck, 6);
}

TEST_F(SettingsStoreTest, TheFileIsOpenedOnceForAllSettings)
{
    writeIni("[Defaults]\nDeck=3\nBeep=0\n");
    const auto path = *platform::profilePath("kovani.ini");
    // Without IN_NONBLOCK the read loop below would wait for ever once the queue is empty; with
    // it, read returns -1 and the loop ends.
    const platform::UniqueFd watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_TRUE(watch.valid());
    ASSERT_GE(::inotify_add_watch(watch.get(), path.c_str(), IN_OPEN), 0);
    const Settings s = loadSettings();
    EXPECT_EQ(s.Deck, 3);
    EXPECT_EQ(s.Beep, 0);
    int opens = 0;
    // The events are read in place through a cast pointer, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch.get(), buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
            // Events vary in size: `len` counts the bytes of the name after the header, and must
            // be added to reach the next event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    EXPECT_EQ(opens, 1);
}

// Something that is not a small regular file under the settings' name is
// never waited on, read or replaced: the defaults apply and a change of a
// setting is not written.
TEST_F(SettingsStoreTest, WhatIsNotAProfileIsLeftAloneAndTheDefaultsApply)
{
    namespace fs = std::filesystem;
    const auto path = *platform::profilePath("kovani.ini");
    fs::create_directories(path.parent_path());
    // The keys stand at the very start, ahead of 2,097,152 semicolons, so reading even the first
    // part of the file would give Deck 5 and Beep 0 instead of the expected 0 and 1.
    const std::string large = "[Defaults]\nDeck=5\nBeep=0\n" + std::string(2 << 20, ';');
    // Opening a FIFO to read can wait for a writer, and /dev/zero has no end, so a careless load
    // would hang on them. Each maker needs the name to be free. A failed ASSERT_EQ leaves only the
    // lambda, not the test.
    const std::function<void()> makers[] = {
        [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
        [&] { fs::create_directory(path); },
        [&] { fs::create_symlink("/dev/zero", path); },
        [&] { std::ofstream(path, std::ios::binary) << large; },
    };
    for (const auto& make : makers) {
        // Handles each kind left by the round before, and a missing path as well; for the symbolic
        // link it removes the link, not /dev/zero.
        fs::remove_all(path);
        make();
        // symlink_status looks at the link itself. Following it would give the type of /dev/zero
        // and hide a link that was replaced.
        const auto type = fs::symlink_status(path).type();
        const Settings s = loadSettings();
        EXPECT_EQ(s.Deck, 0);
        EXPECT_EQ(s.Beep, 1);
        EXPECT_FALSE(writeSetting("Deck", 6));
        EXPECT_EQ(fs::symlink_status(path).type(), type);
        if (type == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(path), large.size());
        }
    }
    fs::remove_all(path);
}

}  // namespace
}  // namespace kovani
