// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace kovani {
namespace {

using Action = CommandLine::Action;

// Checks what parseCommandLine makes of a list of arguments, and what parseScale accepts as a
// number. The first test runs a table of argument lists against the expected action and argument;
// the others look at the scale, the data folder, the deal number and the text of an error. Words
// from the saved game's name on, or after a double dash, are joined with single spaces, so options
// that come later become part of the name.
TEST(CommandLineTest, OptionsEndAtDoubleDashOrAtTheSavedGame)
{
    struct Case {
        std::vector<const char*> args;
        Action action;
        const char* argument;  // null: not looked at
    };
    const Case cases[] = {
        {{}, Action::Play, ""},
        {{"friday.kvn"}, Action::Play, "friday.kvn"},
        {{"my", "games/friday.kvn"}, Action::Play, "my games/friday.kvn"},
        {{"--", "--help"}, Action::Play, "--help"},
        {{"--", "-friday.kvn"}, Action::Play, "-friday.kvn"},
        {{"--", "--", "x"}, Action::Play, "-- x"},
        {{"friday.kvn", "--version"}, Action::Play, "friday.kvn --version"},
        {{"-"}, Action::Play, "-"},
        {{"--help"}, Action::Help, nullptr},
        {{"-h", "x"}, Action::Help, nullptr},
        {{"--version"}, Action::Version, nullptr},
        {{"--picture", "board.png"}, Action::Picture, "board.png"},
        {{"--picture", "--"}, Action::Picture, "--"},
        {{"--picture"}, Action::Error, nullptr},
        {{"-friday.kvn"}, Action::Error, nullptr},
        {{"--scale", "2", "friday.kvn"}, Action::Play, "friday.kvn"},
        {{"--data-folder", "--", "-x"}, Action::Play, "-x"},
        {{"--scale"}, Action::Error, nullptr},
        {{"--scale", "0"}, Action::Error, nullptr},
        {{"--scale", "9"}, Action::Error, nullptr},
        {{"--scale", "2x"}, Action::Error, nullptr},
        {{"--scale", "-1"}, Action::Error, nullptr},
        {{"--deal", "1234"}, Action::Play, ""},
        {{"--deal"}, Action::Error, nullptr},
        {{"--deal", "0"}, Action::Error, nullptr},
        {{"--deal", "2147483648"}, Action::Error, nullptr},
        {{"--deal", "7", "friday.kvn"}, Action::Error, nullptr},
        {{"--deal", "7", "--", "friday.kvn"}, Action::Error, nullptr},
        {{"friday.kvn", "--deal", "7"}, Action::Play, "friday.kvn --deal 7"},
    };
    for (const Case& c : cases) {
        const CommandLine parsed = parseCommandLine(c.args);
        std::string shown;
        for (const char* a : c.args) {
            shown += std::string(a) + " ";
        }
        EXPECT_EQ(parsed.action, c.action) << shown;
        if (c.argument != nullptr) {
            EXPECT_EQ(parsed.argument, c.argument) << shown;
        }
    }
}

TEST(CommandLineTest, ScaleAndDataFolderAreTaken)
{
    // The data folder option takes no value: the word after it is still read as an option, which
    // is why the scale comes out as 3.
    const std::vector<const char*> args{"--data-folder", "--scale", "3"};
    const CommandLine parsed = parseCommandLine(args);
    EXPECT_EQ(parsed.action, Action::Play);
    EXPECT_EQ(parsed.scale, 3);
    EXPECT_TRUE(parsed.dataFolder);
    EXPECT_EQ(parseCommandLine(std::vector<const char*>{}).scale, 0) << "the display decides";
    EXPECT_EQ(parseCommandLine(std::vector<const char*>{"--deal", "1234", "--scale", "2"}).dealNumber, 1234u);
    EXPECT_EQ(parseCommandLine(std::vector<const char*>{}).dealNumber, 0u) << "no numbered deal";
    // A leading zero is allowed and the number stays decimal, so "08" counts as 8.
    for (const char* text : {"1", "8", "08"}) {
        EXPECT_TRUE(parseScale(text).has_value()) << text;
    }
    // 0 and 9 lie just outside the range of 1 to 8. Spaces and a plus sign, which strtol would let
    // through, are refused as well.
    for (const char* text : {"", "0", "9", "10", " 2", "2 ", "+2", "x"}) {
        EXPECT_FALSE(parseScale(text).has_value()) << text;
    }
}

TEST(CommandLineTest, AnUnknownOptionIsNamedPrintably)
{
    const std::vector<const char*> args{"-\x1b[2Jx"};
    const CommandLine parsed = parseCommandLine(args);
    // Stops the test here on another action, because the checks below read the argument as an
    // error text.
    ASSERT_EQ(parsed.action, Action::Error);
    EXPECT_EQ(parsed.argument.find('\x1b'), std::string::npos);
    // The escape byte has to appear as the four visible characters \x1b, so that printing the
    // message cannot control a terminal.
    EXPECT_NE(parsed.argument.find("-\\x1b[2Jx"), std::string::npos) << parsed.argument;
}

}  // namespace
}  // namespace kovani
