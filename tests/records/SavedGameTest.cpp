// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and restoring through files: what the player is told when it fails,
// that a failed save never costs the old one, the letter case of names from
// old disks, and the caption made from a file's name.

#include "records/SavedGame.h"
#include "records/SavedGameLayout.h"
#include "tests/engine/FakeHost.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SavedGames.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace kovani {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::dealtGame;
using Layout = SavedGameLayout;

// Every test gets a new fixture object, and with it an empty folder, a host without messages and
// default settings, so nothing carries over from one test to the next. The tests call saveGame and
// loadGame on paths inside that folder, then compare what reached the host (messages, menu) with
// what is on the disk. Since host.messages keeps growing within a test, a test that loops has to
// clear it itself.
class SavedGameTest : public ::testing::Test {
protected:
    [[nodiscard]] fs::path file(const std::string& name) const { return folder_.path() / name; }
    // Reduces the host's records to the message alone, in the order shown, so that one comparison
    // checks both which messages came and how many.
    [[nodiscard]] std::vector<Message> messages() const
    {
        std::vector<Message> shown;
        for (const auto& m : host.messages) {
            shown.push_back(m.message);
        }
        return shown;
    }

    test::TemporaryFolder folder_{"kovani-saves"};
    test::FakeHost host;
    Settings settings;
};

TEST_F(SavedGameTest, ASaveRestoresWithTheMenuAndTheTimedSettingOfTheGame)
{
    // Eight deals empty the stock: 30 cards at the start, 100 after seven deals, then the last
    // four. Remove may only be available in such a state.
    GameState saved = dealtGame(8);
    saved.removeAvailable = 1;
    // Differs from the value the restoring side starts with, so the check after loading passes
    // only if the setting came out of the file.
    settings.TimedGame = 0;
    ASSERT_TRUE(saveGame(host, saved, settings, file("friday.kvn")));
    // Pins the length of the file: a changed layout shows here even while saving and loading still
    // agree with each other.
    EXPECT_EQ(fs::file_size(file("friday.kvn")), 1144u);

    Settings now;  // timed, as kovani.ini says
    // A game at another stage, so equal columns afterwards cannot be left over from before.
    GameState state = dealtGame(1, 5);
    ASSERT_TRUE(loadGame(host, state, now, file("friday.kvn")));
    EXPECT_EQ(now.TimedGame, 0);
    EXPECT_EQ(state.columns, saved.columns);
    EXPECT_EQ(host.menu[command::Remove], true);
    EXPECT_EQ(host.menu[command::Undo], false);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SavedGameTest, WhatCannotBeReadIsSaidAndChangesNothing)
{
    fs::create_directory(file("folder.kvn"));
    // Opening a pipe for reading normally waits for a writer, and none ever comes here; a loader
    // that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(file("pipe.kvn").c_str(), 0600), 0);
    // This one and the next can be opened but are far shorter than a save, so they get the other
    // message and icon.
    testsupport::writeBytes(file("old.kvn"), Bytes{'K', 'V', 'N', 10});
    testsupport::writeBytes(file("short.kvn"), Bytes{'K', 'V', 'N'});
    // In order byte for byte, but a third red king: the red piles claim one
    // while both lie in the columns.
    GameState threeKings = testsupport::nearTheEnd({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}, {}, {}}, 12);
    // Pile 0 grows from 12 cards to 13 and pile 2 shrinks to 11. The total is still 104, so merely
    // counting cards would not find the fault.
    threeKings.foundations[0].cards[++threeKings.foundationCounts[0]] = 13;
    threeKings.foundations[2].cards[threeKings.foundationCounts[2]--] = 0;
    testsupport::writeSavedGame(file("kings.kvn"), threeKings);
    struct Case {
        const char* name;
        Message message;
        MessageIcon icon;
    };
    const Case cases[] = {
        {"missing.kvn", Message::CannotOpenGameFile, MessageIcon::Stop},
        {"folder.kvn", Message::CannotOpenGameFile, MessageIcon::Stop},
        {"pipe.kvn", Message::CannotOpenGameFile, MessageIcon::Stop},
        {"old.kvn", Message::NotAGameFile, MessageIcon::Exclamation},
        {"short.kvn", Message::NotAGameFile, MessageIcon::Exclamation},
        {"kings.kvn", Message::NotAGameFile, MessageIcon::Exclamation},
    };
    const GameState before = dealtGame(2);
    // With Beep off the messages must come silently; the failed save further down checks the
    // default, which beeps.
    settings.Beep = 0;
    for (const Case& c : cases) {
        host.messages.clear();
        GameState state = before;
        Settings now = settings;
        EXPECT_FALSE(loadGame(host, state, now, file(c.name))) << c.name;
        ASSERT_EQ(host.messages.size(), 1u) << c.name;
        EXPECT_EQ(host.messages[0].message, c.message) << c.name;
        EXPECT_EQ(host.messages[0].icon, c.icon) << c.name;
        EXPECT_FALSE(host.messages[0].beep) << c.name;
        // Compares the whole state, so a loader that filled it in before finding the fault would
        // be caught.
        EXPECT_EQ(state, before) << c.name;
        EXPECT_EQ(now.TimedGame, settings.TimedGame) << c.name;
    }
    EXPECT_TRUE(fs::is_fifo(file("pipe.kvn")));
}

// Saves from old disks come in capitals: a name in any letter case finds
// the one file, and saving over it keeps its spelling.
TEST_F(SavedGameTest, NamesMatchInAnyLetterCaseAndKeepTheirSpelling)
{
    testsupport::writeSavedGame(file("FRIDAY.KVN"), dealtGame(1));
    GameState state;
    ASSERT_TRUE(loadGame(host, state, settings, file("friday.kvn")));
    EXPECT_EQ(state.dealtCount, 40);

    ASSERT_TRUE(saveGame(host, dealtGame(4), settings, file("Friday.kvn")));
    // Still one entry: a save that took the new spelling literally would have added a second file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
    // Four deals after the opening 30 cards make 70, which fits in one byte, so looking at the
    // byte at the field's offset is enough.
    EXPECT_EQ(testsupport::readBytes(file("FRIDAY.KVN"))[Layout::dealtCount.offset], 70);

    testsupport::writeSavedGame(file("friday.KVN"), dealtGame(2));
    EXPECT_FALSE(loadGame(host, state, settings, file("FriDay.kvn"))) << "two candidates: no guess";
    // Exactly one message, so the earlier load and save in this test said nothing.
    EXPECT_EQ(messages(), std::vector<Message>{Message::CannotOpenGameFile});
}

TEST_F(SavedGameTest, AFailedSaveLeavesTheOldSaveAndSaysSo)
{
    testsupport::writeSavedGame(file("keep.kvn"), dealtGame(1));
    const Bytes old = testsupport::readBytes(file("keep.kvn"));
    fs::create_symlink("keep.kvn", file("link.kvn"));
    {
        // 100 bytes are less than the 1144 of a save, so the write breaks off part way. The braces
        // lift the limit again before the save that has to succeed.
        const test::FileSizeLimit limit(100);
        EXPECT_FALSE(saveGame(host, dealtGame(5), settings, file("link.kvn")));
    }
    EXPECT_FALSE(saveGame(host, dealtGame(5), settings, file("no-such-folder/x.kvn")));
    EXPECT_EQ(messages(), (std::vector<Message>{Message::CannotCreateGameFile, Message::CannotCreateGameFile}));
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(host.messages[0].beep);
    EXPECT_EQ(testsupport::readBytes(file("keep.kvn")), old);
    EXPECT_TRUE(fs::is_symlink(file("link.kvn")));
    // Just keep.kvn and its link: the failed saves left no half-written file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 2);

    ASSERT_TRUE(saveGame(host, dealtGame(5), settings, file("link.kvn")));
    EXPECT_TRUE(fs::is_symlink(file("link.kvn"))) << "a link stays a link";
    EXPECT_EQ(testsupport::readBytes(file("keep.kvn"))[Layout::dealtCount.offset], 80);
}

TEST(MakeWindowTitle, TheNameOfThePathAtMostEightCharacters)
{
    // Ten Å are cut to eight characters, 16 bytes. Six four-byte signs are fewer than eight
    // characters, yet five remain: the prefix takes 9 bytes, five signs make 29 and a sixth would
    // make 33. So room in bytes counts too, and the cut falls between characters. A leading dot
    // starts a name, not an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/games/FRIDAY.KVN", "Kovani - FRIDAY"},
        {"friday.kvn", "Kovani - friday"},
        {"/a.b/longfilename.kvn", "Kovani - longfile"},
        {"/games/.kvn", "Kovani - .kvn"},
        {"/games/", "Kovani - "},
        {"/games/ÅÅÅÅÅÅÅÅÅÅ.kvn", "Kovani - ÅÅÅÅÅÅÅÅ"},
        {"/games/\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1.kvn",
         "Kovani - \xF0\x9F\x82\xA1\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1"},
    };
    for (const auto& [path, caption] : cases) {
        GameState state;
        // Filled with a visible letter, so that a missing terminator shows up instead of being
        // hidden by zeros already there.
        state.windowTitle.fill('x');
        makeWindowTitle(state, path);
        EXPECT_EQ(std::string(state.windowTitle.data()), caption) << path;
        EXPECT_EQ(state.windowTitle.back(), '\0') << path;
    }
}

}  // namespace
}  // namespace kovani
