// SPDX-License-Identifier: GPL-3.0-or-later
// The history of steps: every kind of step the engine makes is taken back
// to the very state before it and played again to the state after it, the
// clock's points stay taken, and a history is read back only onto the
// board it leads to.

#include "engine/History.h"

#include "engine/Foundations.h"
#include "engine/Moves.h"
#include "engine/Score.h"
#include "engine/Stock.h"
#include "tests/engine/FakeHost.h"
#include "tests/engine/Player.h"
#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kovani {
namespace {

constexpr std::uint16_t kBack = 101;

using test::i16;
using test::Player;

// What a step may change, and nothing else: the board, the score and the
// move count.
struct Played {
    GameState state;
    bool operator==(const Played& other) const
    {
        const GameState& a = state;
        const GameState& b = other.state;
        return a.cards == b.cards && a.columns == b.columns && a.foundations == b.foundations
            && a.foundationCounts == b.foundationCounts && a.topY == b.topY && a.dealtCount == b.dealtCount
            && a.stockEmpty == b.stockEmpty && a.removeAvailable == b.removeAvailable && a.score == b.score
            && a.moveCount == b.moveCount;
    }
};

// Plays a numbered deal with random steps of every kind, each recorded in
// the history, then takes them all back one by one and plays them again:
// every undo gives the state before its step exactly, every redo the state
// after it.
TEST(History, EveryStepIsTakenBackAndPlayedAgainExactly)
{
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        GameState state = testsupport::dealtGame();
        Player player(state);
        History history;
        std::vector<Played> states{{state}};
        std::mt19937 random(seed);
        int kinds[4] = {};
        int sinceStep = 0;
        for (int tries = 0; tries < 4000 && history.steps() < 160; ++tries) {
            const int column = static_cast<int>(random() % kColumnCount);
            const int other = static_cast<int>(random() % kColumnCount);
            history.begin(state);
            bool did = false;
            // Deals only when stuck, so that the face-down cards come to
            // light.
            const unsigned kind = random() % 40;
            switch (sinceStep > 200 ? 0 : kind < 10 ? 1 : 2) {
            case 0:
                did = state.stockEmpty == 0 && player.deal();
                kinds[0] += did;
                break;
            case 1:
                did = player.home(column);
                kinds[1] += did;
                break;
            default: {
                // The lowest card of the longest run the column ends with.
                const Column& c = state.columns[column];
                int slot = c.count;
                while (slot > 1 && !isFaceDown(state.cards[c.slots[slot - 1]].face)
                       && fitsOn(state.cards[c.slots[slot]].face, state.cards[c.slots[slot - 1]].face)) {
                    --slot;
                }
                const bool faceDown = c.count > 0 && isFaceDown(state.topCard(column).face);
                did = player.press(column, faceDown ? 0 : slot) ? player.drop(other) : faceDown;
                kinds[faceDown ? 2 : 3] += did;
                break;
            }
            }
            if (history.end(state)) {
                ASSERT_TRUE(did) << "a step was kept that did nothing";
                states.push_back({state});
                sinceStep = 0;
            } else {
                ++sinceStep;
                ASSERT_EQ(Played{state}, states.back()) << "a step that changed the board was lost";
            }
        }
        for (const int count : kinds) {
            EXPECT_GT(count, 0) << "deals, cards home, turn-ups and moves between columns all came: " << kinds[0]
                                << " " << kinds[1] << " " << kinds[2] << " " << kinds[3];
        }
        const std::size_t steps = history.steps();
        for (std::size_t i = steps; i > 0; --i) {
            ASSERT_NE(history.undo(state, kBack), nullptr);
            ASSERT_EQ(Played{state}, states[i - 1]) << "undo of step " << i;
        }
        EXPECT_FALSE(history.canUndo());
        EXPECT_EQ(history.undo(state, kBack), nullptr);
        for (std::size_t i = 1; i <= steps; ++i) {
            ASSERT_NE(history.redo(state, kBack), nullptr);
            ASSERT_EQ(Played{state}, states[i]) << "redo of step " << i;
        }
        EXPECT_FALSE(history.canRedo());
    }
}

// A step takes back its own points (a turn-up's 10, a card home's 1) and
// its move; what the clock took stays taken. A card turned down again
// shows the back of the deck in play. A Remove sweep is one step.
TEST(History, AStepTakesBackItsOwnPointsAndMovesButNotTheClocks)
{
    // Column 0: a red 2 on a face-down card; column 1: the red ace; a red 3
    // alone in column 2.
    GameState state = testsupport::boardOf({{-40, 2}, {1}, {3}, {13}});
    Player player(state);
    History history;
    const std::int16_t score = state.score;

    history.begin(state);
    ASSERT_TRUE(player.home(1));
    ASSERT_TRUE(history.end(state));
    history.begin(state);
    ASSERT_TRUE(player.home(0));
    ASSERT_TRUE(history.end(state));
    history.begin(state);
    ASSERT_FALSE(player.press(0)) << "the face-down card is turned up";
    ASSERT_TRUE(history.end(state));
    EXPECT_EQ(state.score, score + 12);
    // The clock takes points between the steps, from a game of many moves.
    state.moveCount = 60;
    for (int tick = 0; tick < 40; ++tick) {
        clockTick(state);
    }
    const std::int16_t taken = i16(score + 12 - state.score);
    ASSERT_GT(taken, 0);
    // The card turned down again shows the back of the deck in play now.
    ASSERT_NE(history.undo(state, 204), nullptr);
    EXPECT_EQ(state.score, score + 2 - taken);
    EXPECT_EQ(state.topCard(0).face, 204);
    EXPECT_EQ(state.moveCount, 60);
    ASSERT_NE(history.undo(state, kBack), nullptr);
    ASSERT_NE(history.undo(state, kBack), nullptr);
    EXPECT_EQ(state.score, score - taken);
    EXPECT_EQ(state.foundationCounts[0], 0);

    // Three cards home in one sweep are one step.
    history.begin(state);
    ASSERT_TRUE(player.home(1));
    ASSERT_TRUE(player.home(0));
    ASSERT_TRUE(player.home(2));
    ASSERT_TRUE(history.end(state));
    EXPECT_EQ(history.steps(), 1u) << "a new step drops the steps undone";
    EXPECT_FALSE(history.canRedo());
    ASSERT_NE(history.undo(state, kBack), nullptr);
    EXPECT_EQ(state.foundationCounts[0], 0);
    EXPECT_EQ(state.columns[2].count, 1);
}

// Restart takes every step back as one: one redo plays them all again.
// A step that changed nothing is none.
TEST(History, RestartIsOneStepBackAndOneRedoBringsTheGameBack)
{
    GameState state = testsupport::dealtGame();
    Player player(state);
    History history;
    const Played start{state};
    EXPECT_FALSE(history.restart(state, kBack));
    for (int column = 0; column < kColumnCount; ++column) {
        history.begin(state);
        (void)player.deal();
        (void)history.end(state);
    }
    history.begin(state);
    EXPECT_FALSE(history.end(state)) << "nothing changed";
    const Played played{state};
    const std::size_t steps = history.steps();
    ASSERT_GT(steps, 1u);
    ASSERT_TRUE(history.restart(state, kBack));
    EXPECT_EQ(Played{state}, start);
    EXPECT_FALSE(history.canUndo());
    ASSERT_NE(history.redo(state, kBack), nullptr);
    EXPECT_EQ(Played{state}, played);
    EXPECT_EQ(history.steps(), steps);
    ASSERT_NE(history.undo(state, kBack), nullptr);
    EXPECT_EQ(history.steps(), steps - 1) << "after the redo, one step at a time again";
}

// The cards a step moved, for the glide.
TEST(History, TheCardsAStepMovedAreNamed)
{
    GameState state = testsupport::boardOf({{-40, 7}, {8}});
    Player player(state);
    History history;
    history.begin(state);
    ASSERT_TRUE(player.press(0));
    ASSERT_TRUE(player.drop(1));
    ASSERT_TRUE(history.end(state));
    ASSERT_NE(history.undo(state, kBack), nullptr);
    ASSERT_NE(history.redo(state, kBack), nullptr);
    const History::Step* step = history.undo(state, kBack);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(History::movedCards(*step), (std::vector<std::uint16_t>{state.columns[0].top()}));
}

// The history as bytes is read back only onto the board it leads to.
TEST(History, AHistoryIsReadBackOnlyOntoTheBoardItLeadsTo)
{
    GameState state = testsupport::dealtGame();
    Player player(state);
    History history;
    for (int i = 0; i < 3; ++i) {
        history.begin(state);
        (void)player.deal();
        (void)history.end(state);
    }
    (void)history.undo(state, kBack);
    const std::vector<std::uint8_t> bytes = history.encode();
    const std::optional<History> read = History::decode(bytes, state);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(*read == history);

    GameState other = state;
    (void)player.deal();  // the board moved on without the history
    EXPECT_FALSE(History::decode(bytes, state).has_value());
    for (const std::size_t cut : {std::size_t{0}, std::size_t{3}, bytes.size() - 1}) {
        EXPECT_FALSE(History::decode(std::span(bytes).first(cut), other).has_value()) << cut;
    }
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(History::decode(longer, other).has_value());
    std::vector<std::uint8_t> wrongPlace = bytes;
    wrongPlace[12] = 0xFF;  // the first change's place, out of the board
    wrongPlace[13] = 0xFF;
    EXPECT_FALSE(History::decode(wrongPlace, other).has_value());
    EXPECT_TRUE(History::decode(bytes, other).has_value());

    // A step that would put a value no board can hold (column 0 with 200
    // cards) is refused, though it leads to the board.
    const std::size_t countPlace = (kCardCount + 1) * History::kCardPlaces;
    const std::uint16_t count = other.columns[0].count;
    const std::vector<std::uint8_t> overfull = {1, 0, 0, 0, 0, 0,  // one step done
                                                0, 0, 0, 0, 1, 0,  // no points, no moves, one change
                                                static_cast<std::uint8_t>(countPlace & 0xFF),
                                                static_cast<std::uint8_t>(countPlace >> 8), 200, 0,
                                                static_cast<std::uint8_t>(count), 0};
    EXPECT_FALSE(History::decode(overfull, other).has_value());
    std::vector<std::uint8_t> fitting = overfull;
    fitting[14] = static_cast<std::uint8_t>(count - 1);
    EXPECT_TRUE(History::decode(fitting, other).has_value()) << "the same step with a count that fits";
}

}  // namespace
}  // namespace kovani
