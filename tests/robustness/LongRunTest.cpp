// SPDX-License-Identifier: GPL-3.0-or-later
// Long runs in virtual time: a game left running for more than nine hours,
// a paused game over hours of ticks, and a thousand deals in a row, each
// through the game's real message loop with the rules checked on the way.

#include "tests/shell/ShellFixture.h"

#include "tests/robustness/GameInvariants.h"
#include "tests/support/SavedGames.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <string>
#include <vector>

namespace kovani {
namespace {

using namespace platform;

class LongRunTest : public test::ShellFixture {
protected:
    void startAt(const GameState& position)
    {
        const auto path = folder_.path() / "position.kvn";
        testsupport::writeSavedGame(path, position);
        startGame("", path.string());
        ASSERT_EQ(main->text(), "Kovani - position");
    }

    // Lets `count` ticks of the game's timer pass, each one handled.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            device->wait(Shell::kTimerPeriodMs);
        }
        run();
    }

    [[nodiscard]] std::vector<std::string> broken() const
    {
        return test::brokenInvariants(shell->state(), shell->settings().backId());
    }

    test::TemporaryFolder folder_{"kovani-long"};
};

// Two ticks are a second: after 32767 seconds the clock stands, and the
// penalty of a slow game goes on without ever turning the score round.
TEST_F(LongRunTest, AGameLeftRunningPastTheLastSecondKeepsItsClockAndScoreAtTheirEnds)
{
    struct Case {
        int moves;
        int score;  // after more than nine hours
    };
    const Case cases[] = {{0, 0}, {160, -32768}};
    for (const Case& c : cases) {
        GameState position = testsupport::dealtGame();
        position.moveCount = static_cast<std::uint16_t>(c.moves);
        startAt(position);
        const GameState& s = shell->state();
        int lowest = s.score;
        for (int hour = 1; hour <= 10; ++hour) {
            ticks(2 * 3600);
            EXPECT_LE(s.score, lowest) << c.moves << " moves, hour " << hour << ": the score only falls";
            lowest = s.score;
            EXPECT_EQ(s.elapsedTime, std::min(hour * 3600, 32767)) << c.moves << " moves, hour " << hour;
        }
        EXPECT_EQ(s.elapsedTime, 32767);
        EXPECT_EQ(s.score, c.score) << c.moves << " moves";
        EXPECT_EQ(s.gameRunning, 1);
        EXPECT_EQ(broken(), std::vector<std::string>{});
    }
}

// A paused game is the same game after three hours of ticks, and its clock
// goes on from where it stood.
TEST_F(LongRunTest, APausedGameStandsStillForHours)
{
    GameState position = testsupport::dealtGame();
    position.moveCount = 160;
    position.elapsedTime = 100;
    startAt(position);
    ticks(7);
    device->key(main, VK_F3);
    run();
    ASSERT_EQ(shell->state().paused, 1);
    const GameState paused = shell->state();
    for (int hour = 0; hour < 3; ++hour) {
        ticks(2 * 3600);
        EXPECT_TRUE(shell->state() == paused) << "hour " << hour;
    }
    EXPECT_EQ(main->text(), "Kovani (Paused...)");
    device->key(main, VK_F3);
    run();
    ticks(3);
    EXPECT_EQ(shell->state().elapsedTime, paused.elapsedTime + 2) << "the tick that stood at one made a second";
    EXPECT_EQ(shell->state().score, paused.score - 10) << "the tenth tick of play took the penalty";
}

// Every deal replaces the last game in the same tables: after a warm-up,
// a thousand more deals leave the heap as large as it was.
TEST_F(LongRunTest, AThousandDealsInARowDoNotGrowTheHeap)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own books; the leak check covers this build";
#else
    startWith("[Defaults]\nBeep=0\n");
    const auto deals = [this](int count) {
        for (int i = 0; i < count; ++i) {
            // A game with moves is given up after a question: Yes.
            device->key(main, VK_F2).call([this] { answerYes(); }).key(main, VK_SPACE);
            run();
            device->forgetPresented();
            device->forgetMessageBoxes();
            ASSERT_EQ(shell->state().dealtCount, 40) << "deal " << i;
        }
    };
    deals(50);
    const std::size_t before = mallinfo2().uordblks;
    deals(1000);
    const std::size_t after = mallinfo2().uordblks;
    EXPECT_LE(after, before + 16 * 1024) << "bytes in use: " << before << " before, " << after << " after";
    EXPECT_EQ(broken(), std::vector<std::string>{});
#endif
}

}  // namespace
}  // namespace kovani
