// SPDX-License-Identifier: GPL-3.0-or-later
// kvnsolve as its users meet it: the built program in a fresh folder, its
// first line, its moves, its messages and its exit status.

#include "engine/NewGame.h"
#include "engine/Settings.h"
#include "records/SavedGameFile.h"
#include "tests/support/SavedGames.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kovani {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
    [[nodiscard]] std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
        return result;
    }
};

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class KvnsolveTest : public ::testing::Test {
protected:
    // Runs kvnsolve in the test's folder; the arguments are the test's own
    // and need no quoting beyond single quotes. Standard output goes to
    // out.txt, or where `output` sends it.
    ToolRun run(const std::vector<std::string>& arguments, const std::string& output = ">out.txt") const
    {
        std::string command = "cd '" + folder_.path().string() + "' && : >out.txt && timeout 60 '" + KVNSOLVE_PATH + "'";
        for (const std::string& argument : arguments) {
            command += " '" + argument + "'";
        }
        command += " " + output + " 2>err.txt";
        const int raw = std::system(command.c_str());
        ToolRun result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = readText(folder_.path() / "out.txt");
        result.err = readText(folder_.path() / "err.txt");
        return result;
    }

    [[nodiscard]] fs::path at(const std::string& name) const { return folder_.path() / name; }

    test::TemporaryFolder folder_{"kvnsolve-test"};
};

TEST_F(KvnsolveTest, BadInputIsRefusedWithStatus3AndAClearMessage)
{
    std::ofstream(at("junk.kvn")) << "not a game";
    std::ofstream(at("short.kvn")) << "KVN";
    // Games the reader refuses for breaking the game's rules, which the
    // solver once searched: a red pile that claims the red king while both
    // red kings lie in the columns (the blue pile one card short, so that
    // the counts add up), and a king at y 0, where no press finds it.
    GameState near = testsupport::nearTheEnd({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}, {}, {}}, 12);
    GameState threeKings = near;
    threeKings.foundations[0].cards[++threeKings.foundationCounts[0]] = 13;
    threeKings.foundations[2].cards[threeKings.foundationCounts[2]--] = 0;
    testsupport::writeSavedGame(at("three-kings.kvn"), threeKings);
    GameState atY0 = near;
    atY0.cards[atY0.columns[1].top()].y = 0;
    testsupport::writeSavedGame(at("y0.kvn"), atY0);
    struct Case {
        std::vector<std::string> arguments;
        const char* said;  // a part of the message on standard error
    };
    const Case cases[] = {
        {{}, "nothing to solve"},
        {{"--deal"}, "--deal needs a deal number"},
        {{"--deal", "0"}, "--deal needs a deal number"},
        {{"--deal", "2147483648"}, "--deal needs a deal number"},
        {{"--deal", "x"}, "--deal needs a deal number"},
        {{"--limit", "0", "--deal", "1"}, "--limit needs"},
        {{"--limit", "-1", "--deal", "1"}, "--limit needs"},
        {{"--limit", "ten", "--deal", "1"}, "--limit needs"},
        {{"--limit", "86401", "--deal", "1"}, "--limit needs"},
        {{"--limit", "999999999999", "--deal", "1"}, "--limit needs"},
        {{"--positions", "0", "--deal", "1"}, "--positions needs"},
        {{"--positions", "1000000000001", "--deal", "1"}, "--positions needs"},
        {{"--positions", "1e6", "--deal", "1"}, "--positions needs"},
        {{"--positions", "-5", "--deal", "1"}, "--positions needs"},
        {{"--deal", "1", "--positions"}, "--positions needs"},
        {{"--memory", "1", "--deal", "1"}, "--memory needs"},
        {{"--threads", "0", "--deal", "1"}, "--threads needs"},
        {{"--threads", "65", "--deal", "1"}, "--threads needs"},
        {{"--threads", "two", "--deal", "1"}, "--threads needs"},
        {{"--threads", "-2", "--deal", "1"}, "--threads needs"},
        {{"--deal", "1", "--threads"}, "--threads needs"},
        {{"--threads", "1", "--deal", "1", "--threads", "2"}, "\"--threads\" is given twice"},
        {{"--memory", "1.5", "--deal", "1"}, "--memory needs"},
        {{"--deal", "5", "--deal", "6"}, "\"--deal\" is given twice"},
        {{"--limit", "5", "--deal", "6", "--limit", "5"}, "\"--limit\" is given twice"},
        {{"--hint", "--deal", "6", "--hint"}, "\"--hint\" is given twice"},
        {{"--bench", "5"}, "--bench needs"},
        {{"--bench", "9", "5"}, "--bench needs"},
        {{"--write-deal", "5"}, "needs the name of the file"},
        {{"--deal", "1", "junk.kvn"}, "give one of"},
        {{"a.kvn", "b.kvn"}, "one saved game at a time"},
        {{"--frobnicate"}, "unknown option"},
        {{"missing.kvn"}, "Unable to open game file specified"},
        {{"junk.kvn"}, "Incompatible or not a KOVANI file"},
        {{"short.kvn"}, "Incompatible or not a KOVANI file"},
        {{"three-kings.kvn"}, "Incompatible or not a KOVANI file"},
        {{"y0.kvn"}, "Incompatible or not a KOVANI file"},
        {{"."}, "Unable to open game file specified"},
        {{"--hint", "--bench", "1", "2"}, "--hint goes with"},
        {{"--write-deal", "3", "no-such-folder/x.kvn"}, "cannot write"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) {
            shown += a + " ";
        }
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.status, 3) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err.rfind("kvnsolve: ", 0), 0u) << shown << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << shown << ": " << r.err;
    }
}

// A deal written by kvnsolve is the game's own save right after that deal;
// solved from the file or by number, it gives the same answer, and the
// hint is the first move of the line.
TEST_F(KvnsolveTest, AWrittenDealIsTheGameAndItsHintIsTheLinesFirstMove)
{
    ASSERT_EQ(run({"--write-deal", "7", "deal7.kvn"}).status, 0);
    GameState read;
    const testsupport::Bytes bytes = testsupport::readBytes(at("deal7.kvn"));
    ASSERT_TRUE(decodeSavedGame(bytes, Settings{}.backId(), read).has_value());
    GameState expected;
    shuffleNumberedDeal(expected, 7);
    EXPECT_EQ(read.deckOrder, expected.deckOrder);
    EXPECT_EQ(read.dealtCount, 30);
    EXPECT_EQ(read.score, 0);
    EXPECT_EQ(read.moveCount, 0);
    EXPECT_EQ(bytes[4], Settings{}.TimedGame) << "the default settings";

    const ToolRun byNumber = run({"--deal", "7"});
    const ToolRun byFile = run({"deal7.kvn"});
    ASSERT_EQ(byNumber.status, 0) << byNumber.out;
    EXPECT_EQ(byFile.out, byNumber.out);
    const std::vector<std::string> lines = byNumber.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "winnable");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        EXPECT_TRUE(l == "deal" || l.rfind("turn ", 0) == 0 || l.rfind("home ", 0) == 0 || l.rfind("move ", 0) == 0)
            << l;
    }

    const ToolRun hint = run({"--hint", "deal7.kvn"});
    EXPECT_EQ(hint.status, 0);
    const std::vector<std::string> hinted = hint.lines();
    ASSERT_EQ(hinted.size(), 2u) << hint.out;
    EXPECT_EQ(hinted[0], lines[1]);
    EXPECT_NE(hinted[1].find("column"), std::string::npos) << hinted[1];
}

// The name of the file to write is taken as given: a saved game whose name
// differs only in letter case is another file and stays as it was.
TEST_F(KvnsolveTest, AWrittenDealTakesItsNameAsGiven)
{
    ASSERT_EQ(run({"--write-deal", "3", "game.kvn"}).status, 0);
    const testsupport::Bytes three = testsupport::readBytes(at("game.kvn"));
    ASSERT_EQ(run({"--write-deal", "4", "GAME.KVN"}).status, 0);
    EXPECT_EQ(testsupport::readBytes(at("game.kvn")), three);
    ASSERT_TRUE(fs::exists(at("GAME.KVN")));
    GameState four;
    ASSERT_TRUE(decodeSavedGame(testsupport::readBytes(at("GAME.KVN")), Settings{}.backId(), four).has_value());
    GameState expected;
    shuffleNumberedDeal(expected, 4);
    EXPECT_EQ(four.deckOrder, expected.deckOrder);
}

// An answer that does not reach standard output is no answer: status 3 and
// the reason on standard error, whatever the answer would have been.
TEST_F(KvnsolveTest, AnAnswerThatCannotBeWrittenIsStatus3)
{
    for (const char* output : {">/dev/full", ">&-"}) {
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"--deal", "7"}, {"--hint", "--deal", "7"}, {"--help"}, {"--bench", "7", "7"}}) {
            const ToolRun r = run(arguments, output);
            EXPECT_EQ(r.status, 3) << output << " " << arguments.front();
            EXPECT_NE(r.err.find("kvnsolve: cannot write the answer"), std::string::npos)
                << output << " " << arguments.front() << ": " << r.err;
        }
    }
}

TEST_F(KvnsolveTest, ALimitReachedIsUnknownWithStatus2AndNamed)
{
    const ToolRun r = run({"--limit", "0.001", "--deal", "33"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "unknown (time limit of 0.001 s reached)\n");
    const ToolRun hint = run({"--limit", "0.001", "--hint", "--deal", "33"});
    EXPECT_EQ(hint.status, 2);
    EXPECT_EQ(hint.out.rfind("unknown", 0), 0u);
}

// A budget in positions stops the search at the same place on every
// machine, however loaded, and on any number of threads: deal 131 is won
// within 50,000 positions, by the same line, and not within 40,000, run
// after run. Only the default time limit gives way to the budget: a limit
// the player asked for still holds, given before the budget or after it
// (deal 33 takes far longer than a millisecond to reach 200,000 positions).
TEST_F(KvnsolveTest, ABudgetInPositionsGivesTheSameAnswerEverywhere)
{
    const ToolRun oneThread = run({"--threads", "1", "--positions", "50000", "--deal", "131"});
    EXPECT_EQ(oneThread.status, 0);
    EXPECT_EQ(oneThread.lines().front(), "winnable");
    for (const char* threads : {"2", "3", "64"}) {
        const ToolRun tight = run({"--positions", "40000", "--threads", threads, "--deal", "131"});
        EXPECT_EQ(tight.status, 2) << threads << " threads";
        EXPECT_EQ(tight.out, "unknown (position limit of 40000 positions reached)\n") << threads << " threads";
        const ToolRun enough = run({"--positions", "50000", "--threads", threads, "--deal", "131"});
        EXPECT_EQ(enough.out, oneThread.out) << threads << " threads";
    }
    EXPECT_EQ(run({"--positions", "50000", "--deal", "131"}).out, oneThread.out) << "the default";
    const std::vector<std::vector<std::string>> bothLimits = {{"--limit", "0.001", "--positions", "200000"},
                                                              {"--positions", "200000", "--limit", "0.001"}};
    for (std::vector<std::string> arguments : bothLimits) {
        const std::string first = arguments.front();
        arguments.insert(arguments.end(), {"--deal", "33"});
        const ToolRun r = run(arguments);
        EXPECT_EQ(r.status, 2) << first << " first";
        EXPECT_EQ(r.out, "unknown (time limit of 0.001 s reached)\n") << first << " first";
    }
}

TEST_F(KvnsolveTest, AGameThatCannotBeWonIsSaidWithStatus1)
{
    testsupport::writeSavedGame(at("stuck.kvn"), testsupport::stuckGame(), 1);
    const ToolRun r = run({"stuck.kvn"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.out, "not winnable\n");
}

TEST_F(KvnsolveTest, TheBenchmarkReportsSharesTimesAndMemory)
{
    const ToolRun r = run({"--bench", "1", "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* part : {"deals 1 to 3: 3", "winnable", "median", "99th percentile", "slowest", "peak memory"}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    }
    // A range of one deal.
    const ToolRun one = run({"--bench", "7", "7"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("deals 7 to 7: 1\n"), std::string::npos) << one.out;
}

}  // namespace
}  // namespace kovani
