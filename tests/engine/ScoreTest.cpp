// SPDX-License-Identifier: GPL-3.0-or-later
// The clock, the penalty of a slow game and the end of a won game with its
// bonuses and its place in the high-score table.

#include "engine/Score.h"

#include "tests/engine/FakeHost.h"

#include <gtest/gtest.h>

namespace kovani {
namespace {

// Feeds hand-made game states to the clock and to the end-of-game check and compares the scores
// that come out. Each clock tick advances two counters kept in the state, one for the seconds and
// one for the penalty, so tests set them or tick in loops to reach a chosen point. The end tests
// start from a board that counts as won and change one thing at a time. A fake host records the
// menu changes and messages that the check causes.
TEST(ScoreClock, EveryTenthTickTakesThePenaltyOfTheMoveCount)
{
    // Both edges of each penalty step, then the largest 16-bit count. A limit belongs to the lower
    // step: 100 moves cost 1, 101 cost 5 and bring the score from 100 to 95.
    const std::pair<int, int> tiers[] = {{0, 0},   {50, 0},  {51, 1},   {100, 1},
                                         {101, 5}, {150, 5}, {151, 10}, {65535, 10}};
    for (const auto& [moves, penalty] : tiers) {
        GameState state;
        state.moveCount = static_cast<std::uint16_t>(moves);
        state.score = 100;
        for (int tick = 1; tick <= 9; ++tick) {
            clockTick(state);
        }
        EXPECT_EQ(state.score, 100) << moves << " moves: nothing before the tenth tick";
        clockTick(state);
        EXPECT_EQ(state.score, 100 - penalty) << moves << " moves";
        EXPECT_EQ(state.penaltyTicks, 0);
        EXPECT_EQ(state.elapsedTime, 5) << "ten ticks are five seconds";
    }
}

// The penalty is worked out from the move count at the moment of the check. 51 moves cost 1 at the
// first check; after the undo 50 moves cost nothing at the second. The point already lost is not
// given back.
TEST(ScoreClock, AMoveTakenBackBringsTheSmallerPenaltyAtTheNextCheck)
{
    GameState state;
    state.moveCount = 51;
    for (int tick = 0; tick < 10; ++tick) {
        clockTick(state);
    }
    EXPECT_EQ(state.score, -1);
    --state.moveCount;  // an undo
    for (int tick = 0; tick < 10; ++tick) {
        clockTick(state);
    }
    EXPECT_EQ(state.score, -1);
}

// The penalty never turns the 16-bit score round: it stops at its floor.
TEST(ScoreClock, ThePenaltyStopsAtTheLowestScore)
{
    // 160 moves cost 10 at each check, and 20 ticks make two checks. -32758 lands exactly on the
    // floor at the first and must stay there at the second; -32765 would pass it at once.
    const std::pair<int, int> cases[] = {{-32758, -32768}, {-32765, -32768}, {-32768, -32768}};
    for (const auto& [score, after] : cases) {
        GameState state;
        state.moveCount = 160;
        state.score = static_cast<std::int16_t>(score);
        for (int tick = 0; tick < 20; ++tick) {
            clockTick(state);
        }
        EXPECT_EQ(state.score, after) << score;
    }
}

TEST(ScoreClock, TheClockStopsAt32767AndTheCountersRunOnWhereTheyStood)
{
    GameState state;
    // Ten ticks are worth five seconds, which would make 32771, more than a signed 16-bit value
    // can hold.
    state.elapsedTime = 32766;
    for (int tick = 0; tick < 10; ++tick) {
        clockTick(state);
    }
    EXPECT_EQ(state.elapsedTime, 32767);

    // The counters are never reset: a game begun after 7 ticks of another
    // takes its first penalty after 3.
    GameState next;
    next.penaltyTicks = 7;
    // A second takes two ticks, so with one already counted the next tick completes it.
    next.secondTicks = 1;
    next.moveCount = 60;
    clockTick(next);
    EXPECT_EQ(next.elapsedTime, 1) << "the first second after one tick";
    clockTick(next);
    clockTick(next);
    EXPECT_EQ(next.score, -1) << "the first penalty after three";
}

// Each limit still earns the better bonus: 300 seconds give 1000, 301 give 750. A negative time
// falls into the first band.
TEST(ScoreEnd, BonusTablesAtTheirEdges)
{
    const std::pair<int, int> moves[] = {{0, 1000}, {50, 1000}, {51, 100}, {100, 100},
                                         {101, 50}, {150, 50},  {151, 10}, {65535, 10}};
    for (const auto& [count, bonus] : moves) {
        EXPECT_EQ(moveBonus(static_cast<std::uint16_t>(count)), bonus) << count << " moves";
    }
    const std::pair<int, int> seconds[] = {{0, 1000},   {300, 1000}, {301, 750}, {400, 750}, {401, 500}, {500, 500},
                                           {501, 250},  {600, 250},  {601, 125}, {700, 125}, {701, 50},  {32767, 50},
                                           {-5, 1000}};
    for (const auto& [time, bonus] : seconds) {
        EXPECT_EQ(timeBonus(static_cast<std::int16_t>(time)), bonus) << time << " seconds";
    }
}

// A board just won: the stock dealt out, every card home, the clock stopped.
GameState wonGame(int score, int moves, int seconds)
{
    // A new state has no cards in its columns, which the end check needs to see a win.
    GameState state;
    state.stockEmpty = 1;
    // Set to 1 so that tests can tell whether the check switched it off or left it alone.
    state.removeAvailable = 1;
    state.gameRunning = 0;
    state.score = static_cast<std::int16_t>(score);
    state.moveCount = static_cast<std::uint16_t>(moves);
    state.elapsedTime = static_cast<std::int16_t>(seconds);
    return state;
}

TEST(ScoreEnd, ATimedWinAddsTheBonusesAndEarnsAPlaceAgainstTheTable)
{
    Settings timed;
    test::FakeHost host;
    GameState a = wonGame(304, 45, 250);
    EXPECT_EQ(checkGameEnd(a, timed, host, 0, 0), GameEnd::EarnsAPlace);
    // 304 points, 1000 for 45 moves and 1000 for 250 seconds make 2304.
    EXPECT_EQ(a.finalScore, 2304);
    EXPECT_EQ(a.removeAvailable, 0);
    EXPECT_EQ(host.menu[command::Pause], false);
    EXPECT_EQ(host.menu[command::Save], false);
    EXPECT_EQ(host.menu[command::Remove], false);
    EXPECT_TRUE(host.messages.empty());

    struct Case {
        int entries;
        int lowest;
        GameEnd end;
    };
    // Ten entries fill the table. With nine, the result earns a place even below the lowest score;
    // with ten it must beat that score.
    const Case cases[] = {
        {9, 10, GameEnd::EarnsAPlace},    // room in the table
        {10, 10, GameEnd::EarnsNoPlace},  // -25 is below the lowest
        {10, -25, GameEnd::EarnsNoPlace}, // an equal score earns nothing
        {10, -26, GameEnd::EarnsAPlace},
    };
    for (const Case& c : cases) {
        // The state is built anew for each case because the check writes to it. -200 + 50 for 120
        // moves + 125 for 650 seconds is -25.
        GameState b = wonGame(-200, 120, 650);
        EXPECT_EQ(checkGameEnd(b, timed, host, c.entries, static_cast<std::int16_t>(c.lowest)), c.end)
            << c.entries << " entries, lowest " << c.lowest;
        EXPECT_EQ(b.finalScore, -25);
    }
}

TEST(ScoreEnd, AnUntimedWinIsCongratulatedWithABeepWhateverTheSetting)
{
    Settings untimed;
    untimed.TimedGame = 0;
    // The beep setting is off, yet the message below must still ask for a beep.
    untimed.Beep = 0;
    test::FakeHost host;
    GameState state = wonGame(50, 10, 10);
    EXPECT_EQ(checkGameEnd(state, untimed, host, 0, 0), GameEnd::Congratulated);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].message, Message::Won);
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(host.messages[0].beep);
    // Without timing no bonus is worked out, so the final score keeps its initial 0 despite 50
    // points on the board.
    EXPECT_EQ(state.finalScore, 0);
}

TEST(ScoreEnd, NoWinWhileTheGameRunsTheStockHoldsCardsOrCardsRemain)
{
    Settings timed;
    test::FakeHost host;
    // Each of the three states breaks a single condition of a win, so each condition is shown to
    // block the end by itself.
    GameState running = wonGame(0, 0, 0);
    running.gameRunning = 1;
    GameState stock = wonGame(0, 0, 0);
    stock.stockEmpty = 0;
    // A game stopped with cards still in a column (saved during a pause by
    // an older version) is no win.
    GameState cardsLeft = wonGame(0, 0, 0);
    cardsLeft.columns[3].count = 1;
    cardsLeft.columns[3].slots[1] = 40;
    for (GameState* state : {&running, &stock, &cardsLeft}) {
        EXPECT_EQ(checkGameEnd(*state, timed, host, 0, 0), GameEnd::NotOver);
        EXPECT_EQ(state->removeAvailable, 1);
    }
    // The host is shared by the three calls, so this shows that none of them touched the menu.
    EXPECT_TRUE(host.menu.empty());
}

}  // namespace
}  // namespace kovani
