// SPDX-License-Identifier: GPL-3.0-or-later
// The foundations: which one takes a card, and a column's top card going up.

#include "engine/Foundations.h"

#include "tests/engine/FakeHost.h"
#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>

namespace kovani {
namespace {

// Lifts the top card of `column` as a press does, so that it can go up.
void liftTop(GameState& state, int column)
{
    state.sourceColumn = static_cast<std::uint16_t>(column);
    state.dragCard = state.columns[column].top();
    state.sourceSlot = state.columns[column].count;
    state.dragHeight = kCardSize;
}

// Puts faces on foundation f from the bottom up.
void pile(GameState& state, int f, std::initializer_list<int> faces)
{
    for (const int face : faces) {
        state.foundations[f].cards[++state.foundationCounts[f]] = static_cast<std::uint16_t>(face);
    }
}

TEST(Foundations, WhichFoundationTakesACard)
{
    GameState state = testsupport::boardOf({});
    pile(state, 2, {1});                                      // red ace on 2
    pile(state, 4, {27});                                     // green ace on 4
    pile(state, 5, {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26});  // blue, complete
    struct Case {
        int f;
        int face;
        bool takes;
    };
    const Case cases[] = {
        {0, 1, true},    {0, 40, true},  {0, 2, false},  // empty: any ace, nothing else
        {2, 2, true},    {2, 28, false}, {2, 3, false},  // red 2 on the red ace, not green 2, not 3
        {4, 28, true},   {4, 2, false},                  // green 2 on the green ace
        {5, 14, false},  {5, 27, false},                 // a complete pile takes nothing
        {0, 101, false},                                 // a back
    };
    for (const Case& c : cases) {
        EXPECT_EQ(foundationTakes(state, c.f, static_cast<std::uint16_t>(c.face)), c.takes)
            << "face " << c.face << " on foundation " << c.f;
    }
}

TEST(Foundations, AcesGoToTheFirstEmptyFoundationAndTwosFollowTheirAce)
{
    GameState state = testsupport::boardOf({{1}, {1}, {2}, {28}, {-5, 40}});
    test::FakeHost host;
    liftTop(state, 0);
    EXPECT_EQ(findFoundation(state, state.dragCard), 0);
    ASSERT_EQ(moveToFoundation(state, 0, host), 1);
    liftTop(state, 1);
    EXPECT_EQ(findFoundation(state, state.dragCard), 1) << "the second red ace: the next empty one";
    ASSERT_EQ(moveToFoundation(state, 1, host), 1);
    liftTop(state, 2);
    EXPECT_EQ(findFoundation(state, state.dragCard), 0) << "the red 2 on the first red ace";
    liftTop(state, 3);
    const GameState before = state;
    EXPECT_EQ(moveToFoundation(state, findFoundation(state, state.dragCard), host), 0) << "no green ace yet";
    EXPECT_EQ(state, before);
}

TEST(Foundations, ACardGoingUpScoresOneCountsNoMoveAndTakesUndoAway)
{
    GameState state = testsupport::boardOf({{-5, 1}});
    state.undoAvailable = 1;
    state.moveCount = 7;
    test::FakeHost host;
    liftTop(state, 0);
    const std::uint16_t ace = state.dragCard;
    ASSERT_EQ(moveToFoundation(state, 3, host), 1);
    EXPECT_EQ(state.foundationCounts[3], 1);
    EXPECT_EQ(state.foundationTop(3), 1);
    EXPECT_EQ(state.cards[ace].x, columnXOf(3));
    EXPECT_EQ(state.cards[ace].y, kStockY);
    EXPECT_EQ(state.cards[ace].covered, 1);
    EXPECT_EQ(state.columns[0].count, 1);
    EXPECT_EQ(state.cards[state.columns[0].top()].strip, kCardSize);
    EXPECT_EQ(state.cards[state.columns[0].top()].covered, 0);
    EXPECT_EQ(state.topY[0], 65) << "the ace lay at 80";
    EXPECT_EQ(state.score, 1);
    EXPECT_EQ(state.moveCount, 7);
    EXPECT_EQ(state.undoAvailable, 0);
    EXPECT_EQ(host.menu[command::Undo], false);
}

TEST(Foundations, RefusedWhenARunIsLiftedOrTheCardIsNoLongerOnTop)
{
    GameState state = testsupport::boardOf({{2, 1}, {5}});
    test::FakeHost host;
    liftTop(state, 0);
    state.dragHeight = 71;  // a run of two
    GameState before = state;
    EXPECT_EQ(moveToFoundation(state, 0, host), 0);
    EXPECT_EQ(state, before);

    // The card a double-click names has meanwhile gone to another column.
    liftTop(state, 0);
    state.sourceColumn = 1;
    before = state;
    EXPECT_EQ(moveToFoundation(state, 0, host), 0);
    EXPECT_EQ(state, before);
}

TEST(Foundations, TheLastCardEndsTheGameOnlyWithTheStockDealtOut)
{
    for (const int stockEmpty : {0, 1}) {
        GameState state = testsupport::boardOf({{1}});
        state.stockEmpty = static_cast<std::uint16_t>(stockEmpty);
        test::FakeHost host;
        liftTop(state, 0);
        ASSERT_EQ(moveToFoundation(state, 0, host), 1);
        EXPECT_TRUE(columnsEmpty(state));
        EXPECT_EQ(state.gameRunning, stockEmpty == 1 ? 0 : 1) << "stock empty: " << stockEmpty;
    }
}

}  // namespace
}  // namespace kovani
