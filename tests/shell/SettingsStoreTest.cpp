#include "shell/SettingsStore.h"

#include "platform/profile/ProfileFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kovani {
namespace {

void writeIni(const std::string& text)
{
    const auto path = platform::profilePath("kovani.ini");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove(platform::profilePath("kovani.ini")); }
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
    EXPECT_FALSE(std::filesystem::exists(platform::profilePath("kovani.ini")));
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
    struct Case {
        const char* ini;
        int colour;
        int deck;
        int beep = 1;  // a flag is on for any nonzero value
    };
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
        EXPECT_LT(s.backId(), 205) << c.ini;
    }
}

TEST_F(SettingsStoreTest, WritingKeepsTheRestOfTheFile)
{
    writeIni("; my notes\n[Window]\nleft=3\n\n[Defaults]\nDeck=5\nBeep=1\n\n[Extra]\nkeep=yes\n");
    ASSERT_TRUE(writeSetting("Beep", 0));
    ASSERT_TRUE(writeSetting("AutoDeal", 0));
    std::ifstream in(platform::profilePath("kovani.ini"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "; my notes\n[Window]\nleft=3\n\n[Defaults]\nDeck=5\nBeep=0\nAutoDeal=0\n\n[Extra]\nkeep=yes\n");
    const Settings s = loadSettings();
    EXPECT_EQ(s.Beep, 0);
    EXPECT_EQ(s.AutoDeal, 0);
    EXPECT_EQ(s.Deck, 5);
}

TEST_F(SettingsStoreTest, WritingCreatesTheFolderAndTheSection)
{
    std::filesystem::remove_all(platform::profilePath("kovani.ini").parent_path());
    ASSERT_TRUE(writeSetting("Deck", 6));
    EXPECT_EQ(loadSettings().Deck, 6);
}

}  // namespace
}  // namespace kovani
