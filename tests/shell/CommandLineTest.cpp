#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace kovani {
namespace {

using Action = CommandLine::Action;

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

TEST(CommandLineTest, AnUnknownOptionIsNamedPrintably)
{
    const std::vector<const char*> args{"-\x1b[2Jx"};
    const CommandLine parsed = parseCommandLine(args);
    ASSERT_EQ(parsed.action, Action::Error);
    EXPECT_EQ(parsed.argument.find('\x1b'), std::string::npos);
    EXPECT_NE(parsed.argument.find("-\\x1b[2Jx"), std::string::npos) << parsed.argument;
}

}  // namespace
}  // namespace kovani
