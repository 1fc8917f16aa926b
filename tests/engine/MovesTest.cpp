// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Moves.h"

#include "engine/Stock.h"
#include "tests/engine/FakeHost.h"
#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kovani {
namespace {

using testsupport::boardOf;
using namespace testsupport::cards;

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// A press in `column` at height y, 20 pixels into the card, as the input
// handling makes it. Returns the lifted card, or 0.
std::uint16_t press(GameState& state, GameHost& host, int column, int y)
{
    state.sourceColumn = static_cast<std::uint16_t>(column);
    state.pointer = {i16(state.columnX[column] + 20), i16(y)};
    pressColumn(state, host);
    return state.dragCard;
}

// A release over `column` at height y: the card under the pointer there, if
// any, is the one the lifted cards are put on.
int drop(GameState& state, int column, int y)
{
    state.dropColumn = static_cast<std::uint16_t>(column);
    state.pointer = {i16(state.columnX[column] + 30), i16(y)};
    return moveToColumn(state, cardAtPointer(state, column));
}

// The board itself, without the selection and the counters: every card's
// record, every column and where each column takes its next card. The
// sentinel record is left out: an emptied column marks it as its top.
bool sameBoard(const GameState& a, const GameState& b)
{
    for (int k = 1; k <= kCardCount; ++k) {
        if (!(a.cards[k] == b.cards[k])) {
            return false;
        }
    }
    return a.columns == b.columns && a.topY == b.topY;
}

// --- Which card may lie on which ------------------------------------------------

TEST(FitsOn, CardsOfTheRules)
{
    struct Case {
        int a, b;
        bool fits;
        const char* why;
    };
    const Case cases[] = {
        {red(5), red(6), true, "same colour"},
        {red(5), green(6), true, "partner colour"},
        {red(5), blue(6), false, "other pair"},
        {red(5), purple(6), false, "other pair"},
        {green(5), red(6), true, "partner colour"},
        {blue(5), purple(6), true, "partner colour"},
        {purple(5), blue(6), true, "partner colour"},
        {blue(5), green(6), false, "other pair"},
        {red(5), red(7), false, "two lower"},
        {red(6), red(5), false, "higher"},
        {red(5), red(5), false, "equal"},
        {green(12), red(13), true, "a queen on its partner king"},
        {red(12), green(13), true, "a queen on its partner king"},
        {blue(12), purple(13), true, "a queen on its partner king"},
        {red(1), green(2), true, "an ace on a partner two"},
        {green(1), red(2), true, "an ace on a partner two"},
        {blue(1), red(2), false, "an ace of the other pair"},
        {red(13), blue(1), false, "face one lower, but nothing goes on an ace"},
        {blue(13), red(1), false, "partner's face plus 25, but nothing goes on an ace"},
        {red(13), purple(1), false, "partner's face minus 27, but nothing goes on an ace"},
        {57, green(6), false, "green 6 plus 25 is a back"},
        {purple(13), 53, false, "one lower than a back"},
        {red(5), 101, false, "onto a face-down card"},
        {101, red(6), false, "a face-down card"},
        {204, 205, false, "two backs"},
        {0, red(1), false, "no card"},
        {red(5), 0, false, "no card"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitsOn(static_cast<std::uint16_t>(c.a), static_cast<std::uint16_t>(c.b)), c.fits)
            << c.a << " on " << c.b << ": " << c.why;
    }
}

// The rule in words, held against every pair of faces: one value lower, of
// the same colour or its partner, on anything but an ace. It follows that a
// king fits on nothing.
TEST(FitsOn, EveryPairOfFacesFollowsColourAndValue)
{
    const auto partner = [](int colour) { return colour ^ 2; };  // red 0 with green 2, blue 1 with purple 3
    const std::uint16_t backs[] = {53, 101, 102, 103, 104, 201, 202, 203, 204, 301, 302};
    for (int a = 1; a <= kFaceCount; ++a) {
        const int ca = (a - 1) / 13;
        const int va = (a - 1) % 13 + 1;
        for (int b = 1; b <= kFaceCount; ++b) {
            const int cb = (b - 1) / 13;
            const int vb = (b - 1) % 13 + 1;
            const bool expected = vb != 1 && va == vb - 1 && (ca == cb || ca == partner(cb));
            ASSERT_EQ(fitsOn(static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b)), expected)
                << a << " on " << b;
        }
        for (const std::uint16_t back : backs) {
            EXPECT_FALSE(fitsOn(static_cast<std::uint16_t>(a), back)) << a << " on back " << back;
            EXPECT_FALSE(fitsOn(back, static_cast<std::uint16_t>(a))) << "back " << back << " on " << a;
        }
        EXPECT_EQ(isKing(static_cast<std::uint16_t>(a)), a == 13 || a == 26 || a == 39 || a == 52) << a;
    }
    for (const std::uint16_t back : backs) {
        EXPECT_FALSE(isKing(back)) << back;
    }
    EXPECT_FALSE(isKing(65)) << "a back whose number counts as a king's";
    EXPECT_FALSE(isKing(0));
}

// --- Pressing a column ----------------------------------------------------------

// A press hits a card from its top edge down its band: 56 pixels for the top
// card, 15 for a face-up card under another, 5 for a face-down one, which is
// never taken. Where across the column the press lies does not matter.
TEST(CardAtPointer, BandsOfEachCard)
{
    // Column 0: two face-down cards at 75 and 80, face-up cards at 85 and 100.
    // Column 1: a face-down top card at 75. Column 2 is empty.
    GameState state = boardOf({{down(blue(3)), down(red(4)), green(9), red(8)}, {down(red(2))}, {}});
    struct Case {
        int column, y;
        int slot;  // 0: no card
    };
    const Case cases[] = {
        {0, 74, 0},  {0, 75, 0},  {0, 79, 0},  {0, 80, 0},  {0, 84, 0},   {0, 85, 3},  {0, 99, 3},
        {0, 100, 4}, {0, 155, 4}, {0, 156, 0}, {1, 74, 0},  {1, 75, 1},   {1, 130, 1}, {1, 131, 0},
        {2, 60, 0},  {2, 75, 0},  {2, 200, 0},
    };
    for (const Case& c : cases) {
        for (const int x : {-300, 0, 3000}) {
            state.pointer = {i16(x), i16(c.y)};
            state.sourceSlot = 77;
            const std::uint16_t expected = c.slot == 0 ? 0 : state.columns[c.column].slots[c.slot];
            EXPECT_EQ(cardAtPointer(state, c.column), expected) << "column " << c.column << " y " << c.y;
            EXPECT_EQ(state.sourceSlot, c.slot == 0 ? 77 : c.slot) << "column " << c.column << " y " << c.y;
        }
    }
}

TEST(PressColumn, LiftsTheCardUnderThePointerWithTheRunOnIt)
{
    struct Case {
        Layout columns;
        int y;
        int slot;  // the lifted card's slot; 0: nothing is lifted
        int runLength;
        int dragHeight;
    };
    const Layout run3 = {{green(9), red(8), red(7)}};
    const Layout brokenAtTop = {{green(9), red(8), blue(7)}};
    const Case cases[] = {
        {run3, 75, 1, 3, 86},
        {run3, 89, 1, 3, 86},
        {run3, 90, 2, 2, 71},
        {run3, 105, 3, 1, 56},
        {run3, 160, 3, 1, 56},
        {run3, 161, 0, 0, 0},
        {{{blue(9), red(8)}}, 75, 0, 0, 0},
        {{{blue(9), red(8)}}, 90, 2, 1, 56},
        // Every card above the pressed one must continue the run.
        {brokenAtTop, 75, 0, 0, 0},
        {brokenAtTop, 90, 0, 0, 0},
        {brokenAtTop, 105, 3, 1, 56},
        // Partner colours alternate through a run of five.
        {{{purple(9), blue(8), purple(7), blue(6), purple(5)}}, 75, 1, 5, 116},
        // A face-down card under a run.
        {{{down(red(10)), green(9), red(8)}}, 75, 0, 0, 0},
        {{{down(red(10)), green(9), red(8)}}, 80, 2, 2, 71},
        {{}, 75, 0, 0, 0},
    };
    for (const Case& c : cases) {
        GameState state = boardOf(c.columns);
        test::FakeHost host;
        const GameState before = state;
        const std::uint16_t lifted = press(state, host, 0, c.y);
        const std::string where = "press at y " + std::to_string(c.y) + " on a column of " +
                                  std::to_string(state.columns[0].count);
        EXPECT_TRUE(sameBoard(state, before)) << where << ": a press lifts, it moves nothing";
        EXPECT_EQ(state.score, before.score) << where;
        EXPECT_TRUE(host.drawn.empty()) << where;
        if (c.slot == 0) {
            EXPECT_EQ(lifted, 0) << where;
            continue;
        }
        const std::uint16_t card = state.columns[0].slots[c.slot];
        EXPECT_EQ(lifted, card) << where;
        EXPECT_EQ(state.pickedSlot, c.slot) << where;
        EXPECT_EQ(state.runLength, c.runLength) << where;
        EXPECT_EQ(state.dragHeight, c.dragHeight) << where;
        EXPECT_EQ(state.grabOffset, (Point16{20, i16(c.y - state.cards[card].y)})) << where;
    }
}

TEST(PressColumn, AfterTheOpeningDealOnlyTheTopCardsLift)
{
    GameState state = testsupport::dealtGame();
    test::FakeHost host;
    for (int i = 0; i < kColumnCount; ++i) {
        for (const int y : {75, 79, 80, 84, 141}) {
            EXPECT_EQ(press(state, host, i, y), 0) << "column " << i << " y " << y;
        }
        for (const int y : {85, 140}) {
            EXPECT_EQ(press(state, host, i, y), state.columns[i].top()) << "column " << i << " y " << y;
            EXPECT_EQ(state.dragHeight, 56);
            EXPECT_EQ(state.runLength, 1);
        }
    }
    EXPECT_TRUE(host.drawn.empty()) << "nothing was turned up";
}

// Turning up a face-down top card is no move and ends the chance to undo;
// the card turned up then takes the next card 15 pixels below its own top.
TEST(PressColumn, TurnsAFaceDownTopCardUp)
{
    GameState state = boardOf({{down(blue(10)), down(red(3)), red(8)}, {red(9)}, {green(2)}});
    test::FakeHost host;
    ASSERT_NE(press(state, host, 0, 85), 0);
    ASSERT_EQ(drop(state, 1, 100), 1);
    ASSERT_EQ(state.undoAvailable, 1);
    state.score = 40;
    const std::uint16_t turned = state.columns[0].top();
    ASSERT_EQ(state.cards[turned].y, 80);

    EXPECT_EQ(press(state, host, 0, 80), 0) << "nothing is lifted";
    EXPECT_EQ(state.cards[turned].face, red(3));
    EXPECT_EQ(state.cards[turned].covered, 0);
    EXPECT_EQ(state.cards[turned].strip, 56);
    EXPECT_EQ(host.drawn, (std::vector<test::DrawnImage>{{red(3), 15, 80}}));
    EXPECT_EQ(state.topY[0], 80);
    EXPECT_EQ(state.score, 50);
    EXPECT_EQ(state.moveCount, 1);
    EXPECT_EQ(state.undoAvailable, 0);
    EXPECT_EQ(host.menu.at(command::Undo), false);

    const std::uint16_t two = press(state, host, 2, 75);
    ASSERT_NE(two, 0);
    ASSERT_EQ(drop(state, 0, 100), 1);
    EXPECT_EQ(state.cards[two].y, 95);
    EXPECT_EQ(state.topY[0], 95);
}

// --- Putting cards down -----------------------------------------------------------

// One card onto the top card of another column; the only move that can be
// undone. Column 0 gives, column 1 takes.
TEST(MoveToColumn, OneCardOntoATopCard)
{
    struct Case {
        Layout columns;
        int pressY;
        int dropY;
        int landsAt;    // y of the moved card
        int fromTopY;   // topY of column 0 afterwards
        int fromCount;  // cards left in column 0
    };
    const Case cases[] = {
        {{{blue(12), red(8)}, {red(9)}}, 90, 75, 90, 75, 1},
        {{{blue(12), red(8)}, {red(9)}}, 90, 130, 90, 75, 1},
        {{{down(blue(12)), red(8)}, {red(9)}}, 80, 100, 90, 65, 1},
        {{{down(blue(12)), down(blue(2)), red(8)}, {red(9)}}, 85, 100, 90, 70, 2},
        {{{red(8)}, {red(9)}}, 75, 100, 90, 60, 0},
        {{{red(8)}, {purple(3), down(blue(10)), green(9)}}, 75, 95, 110, 60, 0},
    };
    for (const Case& c : cases) {
        GameState state = boardOf(c.columns);
        test::FakeHost host;
        state.moveCount = 7;
        const std::uint16_t moved = press(state, host, 0, c.pressY);
        ASSERT_NE(moved, 0);
        const std::uint16_t target = state.columns[1].top();
        const int toCount = state.columns[1].count;
        const int toTopY = state.topY[1];
        const std::string where = "move onto a card at y " + std::to_string(state.cards[target].y) +
                                  " from a column of " + std::to_string(state.columns[0].count);

        ASSERT_EQ(drop(state, 1, c.dropY), 1) << where;
        EXPECT_EQ(state.cards[moved].x, 80) << where;
        EXPECT_EQ(state.cards[moved].y, c.landsAt) << where;
        EXPECT_EQ(state.columns[1].count, toCount + 1) << where;
        EXPECT_EQ(state.columns[1].top(), moved) << where;
        EXPECT_EQ(state.cards[target].strip, 15) << where;
        EXPECT_EQ(state.cards[target].covered, 1) << where;
        EXPECT_EQ(state.topY[1], toTopY + 15) << where;

        EXPECT_EQ(state.columns[0].count, c.fromCount) << where;
        EXPECT_EQ(state.columns[0].slots[c.fromCount + 1], 0) << where;
        EXPECT_EQ(state.topCard(0).strip, 56) << where;
        EXPECT_EQ(state.topCard(0).covered, 0) << where;
        EXPECT_EQ(state.topY[0], c.fromTopY) << where;

        EXPECT_EQ(state.moveCount, 8) << where;
        EXPECT_EQ(state.undo, (UndoRecord{0, static_cast<std::uint16_t>(c.fromCount), 1,
                                          static_cast<std::uint16_t>(toCount + 1)}))
            << where;
        EXPECT_EQ(state.undoAvailable, 1) << where;
    }
}

// The top of a column never lies above the line over its first card: a
// column whose top falls below 65 takes its next card at 75.
TEST(MoveToColumn, ColumnTopStopsAtTheLineAboveTheFirstCard)
{
    for (const auto& [topY, expected] : {std::pair{80, 65}, std::pair{79, 60}, std::pair{75, 60}}) {
        GameState state = boardOf({{down(blue(12)), red(8)}, {red(9)}});
        test::FakeHost host;
        ASSERT_NE(press(state, host, 0, 80), 0);
        state.topY[0] = i16(topY);
        ASSERT_EQ(drop(state, 1, 100), 1);
        EXPECT_EQ(state.topY[0], expected) << "top at " << topY;
    }
}

TEST(MoveToColumn, KingAloneIntoAnEmptyColumn)
{
    struct Case {
        Layout columns;
        int pressY;
        int dropY;
        int fromTopY;
    };
    const Case cases[] = {
        {{{blue(12), red(13)}, {}}, 90, 75, 75},
        {{{down(blue(12)), purple(13)}, {}}, 80, 300, 65},
        {{{green(13)}, {}}, 75, 60, 60},
    };
    for (const Case& c : cases) {
        GameState state = boardOf(c.columns);
        test::FakeHost host;
        state.undoAvailable = 1;
        const std::uint16_t king = press(state, host, 0, c.pressY);
        ASSERT_NE(king, 0);
        const int fromCount = state.columns[0].count - 1;
        const std::string where = "king from y " + std::to_string(c.pressY);

        ASSERT_EQ(drop(state, 1, c.dropY), 1) << where;
        EXPECT_EQ(state.cards[king].x, 80) << where;
        EXPECT_EQ(state.cards[king].y, 75) << where;
        EXPECT_EQ(state.columns[1].count, 1) << where;
        EXPECT_EQ(state.columns[1].top(), king) << where;
        EXPECT_EQ(state.topY[1], 75) << where;
        EXPECT_EQ(state.columns[0].count, fromCount) << where;
        EXPECT_EQ(state.topCard(0).strip, 56) << where;
        EXPECT_EQ(state.topCard(0).covered, 0) << where;
        EXPECT_EQ(state.topY[0], c.fromTopY) << where;
        EXPECT_EQ(state.moveCount, 1) << where;
        EXPECT_EQ(state.undoAvailable, 0) << where;
    }
}

// A run goes as one move onto a top card its first card fits, or, headed by
// a king, into an empty column; its cards keep their bands.
TEST(MoveToColumn, RunOntoATopCardOrKingRunIntoAnEmptyColumn)
{
    struct Case {
        Layout columns;
        int pressY;
        int dropY;
        int baseY;  // the run's first card lands 15 below
        int fromTopY;
        int toTopY;
    };
    const Case cases[] = {
        // Three cards from over a face-down card onto a red 10 at y 90.
        {{{down(blue(3)), green(9), red(8), red(7)}, {purple(2), red(10)}}, 80, 100, 90, 65, 135},
        // A whole column of two onto the partner colour.
        {{{red(9), red(8)}, {green(10)}}, 75, 75, 75, 60, 105},
        // Five cards.
        {{{purple(9), blue(8), purple(7), blue(6), purple(5)}, {down(red(1)), blue(10)}}, 75, 80, 80, 60, 155},
        // Headed by a king into an empty column.
        {{{red(4), blue(13), purple(12), blue(11)}, {}}, 90, 200, 60, 75, 105},
    };
    for (const Case& c : cases) {
        GameState state = boardOf(c.columns);
        test::FakeHost host;
        state.undoAvailable = 1;
        ASSERT_NE(press(state, host, 0, c.pressY), 0);
        const int n = state.runLength;
        ASSERT_GT(n, 1);
        const int fromCount = state.columns[0].count - n;
        const int toCount = state.columns[1].count;
        const std::uint16_t target = state.columns[1].top();
        std::vector<std::uint16_t> run;
        for (int k = 0; k < n; ++k) {
            run.push_back(state.columns[0].slots[fromCount + 1 + k]);
        }
        const GameState before = state;
        const std::string where = "run of " + std::to_string(n) + " from y " + std::to_string(c.pressY);

        ASSERT_EQ(drop(state, 1, c.dropY), 1) << where;
        ASSERT_EQ(state.columns[1].count, toCount + n) << where;
        for (int k = 0; k < n; ++k) {
            const CardRecord& card = state.cards[run[k]];
            EXPECT_EQ(state.columns[1].slots[toCount + 1 + k], run[k]) << where << " card " << k;
            EXPECT_EQ(card.x, 80) << where << " card " << k;
            EXPECT_EQ(card.y, c.baseY + 15 * (k + 1)) << where << " card " << k;
            EXPECT_EQ(card.strip, before.cards[run[k]].strip) << where << " card " << k;
            EXPECT_EQ(card.covered, before.cards[run[k]].covered) << where << " card " << k;
        }
        if (target != 0) {
            EXPECT_EQ(state.cards[target].strip, 15) << where;
            EXPECT_EQ(state.cards[target].covered, 1) << where;
        } else {
            EXPECT_EQ(state.cards[0].y, 60) << where;
            EXPECT_EQ(state.cards[0].strip, 15) << where;
            EXPECT_EQ(state.cards[0].covered, 0) << where << ": an empty column's sentinel is never covered";
        }
        EXPECT_EQ(state.columns[0].count, fromCount) << where;
        EXPECT_EQ(state.columns[0].slots[fromCount + 1], 0) << where;
        if (fromCount > 0) {
            EXPECT_EQ(state.topCard(0).strip, 56) << where;
            EXPECT_EQ(state.topCard(0).covered, 0) << where;
        }
        EXPECT_EQ(state.topY[0], c.fromTopY) << where;
        EXPECT_EQ(state.topY[1], c.toTopY) << where;
        EXPECT_EQ(state.moveCount, 1) << where << ": a run is one move";
        EXPECT_EQ(state.undoAvailable, 0) << where;
    }
}

// Every release the rules refuse leaves the game exactly as it was, the
// lifted cards included.
TEST(MoveToColumn, RefusedDropsChangeNothing)
{
    struct Case {
        const char* what;
        Layout columns;
        int pressY;
        int dropColumn;
        int dropY;
    };
    const Layout single = {{red(5)}, {blue(6)}, {purple(6)}, {red(6), blue(12)}, {down(red(6))},
                           {down(red(6)), blue(12)}, {}, {blue(1)}, {green(5)}};
    const Layout run = {{red(9), green(8), red(7)}, {red(9), blue(12)}, {down(purple(9))}, {blue(10)}};
    const Layout own = {{red(10), green(9), red(8), red(7)}};
    const Case cases[] = {
        {"red 5 onto blue 6", single, 75, 1, 100},
        {"red 5 onto purple 6", single, 75, 2, 100},
        {"red 5 onto a covered red 6", single, 75, 3, 80},
        {"red 5 onto a face-down top card", single, 75, 4, 100},
        {"red 5 onto a face-down card's band", single, 75, 5, 77},
        {"red 5 below the last card", single, 75, 1, 131},
        {"red 5 into an empty column", single, 75, 6, 75},
        {"a red king onto a blue ace, one higher", {{red(13)}, {blue(1)}}, 75, 1, 100},
        {"a blue king onto a red ace, 25 higher", {{blue(13)}, {red(1)}}, 75, 1, 100},
        {"a king onto a card", {{red(13)}, {green(5)}}, 75, 1, 100},
        {"a run onto a covered card its head fits", run, 90, 1, 80},
        {"a run onto a face-down card", run, 90, 2, 100},
        {"a run onto a card its head does not fit", run, 90, 3, 100},
        {"a queen-headed run into an empty column", {{purple(12), blue(11)}, {}}, 75, 1, 75},
        {"a king-headed run onto a card", {{blue(13), purple(12)}, {green(5)}}, 75, 1, 100},
        {"a king-headed run onto an ace", {{blue(13), purple(12)}, {red(1)}}, 75, 1, 100},
        {"the top card onto itself", own, 120, 0, 125},
        {"the top card onto a covered card of its column", own, 120, 0, 110},
        {"the top card below its column", own, 120, 0, 200},
        {"a run onto its own head", own, 90, 0, 95},
        {"a run onto its own top card", own, 90, 0, 150},
        {"a run onto the card it lies on", own, 90, 0, 80},
        {"a run below its column", own, 90, 0, 300},
    };
    for (const Case& c : cases) {
        GameState state = boardOf(c.columns);
        test::FakeHost host;
        state.moveCount = 4;
        state.undoAvailable = 1;
        state.undo = {3, 2, 5, 6};
        ASSERT_NE(press(state, host, 0, c.pressY), 0) << c.what;
        state.dropColumn = static_cast<std::uint16_t>(c.dropColumn);
        state.pointer = {i16(state.columnX[c.dropColumn] + 30), i16(c.dropY)};
        const std::uint16_t target = cardAtPointer(state, c.dropColumn);
        const GameState before = state;
        EXPECT_EQ(moveToColumn(state, target), 0) << c.what;
        EXPECT_TRUE(state == before) << c.what;
    }
}

// --- Undo -------------------------------------------------------------------------

// The last move onto a card is taken back: the card glides home and the
// board is as it was before the move.
TEST(UndoMove, PutsTheCardBackWhereItLay)
{
    struct Case {
        Layout columns;
        int pressY;
        int homeY;  // where the card lies again
    };
    const Case cases[] = {
        {{{blue(12), red(8)}, {red(9)}}, 90, 90},
        {{{down(blue(12)), red(8)}, {down(blue(4)), purple(6), red(9)}}, 80, 80},
        {{{down(blue(12)), down(red(1)), red(8)}, {red(9)}}, 85, 85},
        {{{red(8)}, {purple(3), green(9)}}, 75, 75},
    };
    for (const Case& c : cases) {
        GameState state = boardOf(c.columns);
        test::FakeHost host;
        state.moveCount = 5;
        const GameState before = state;
        const std::uint16_t moved = press(state, host, 0, c.pressY);
        ASSERT_NE(moved, 0);
        ASSERT_EQ(drop(state, 1, state.topY[1] + 10), 1);
        const CardRecord away = state.cards[moved];
        const std::string where = "card from y " + std::to_string(c.pressY);

        EXPECT_EQ(undoMove(state, host), 1) << where;
        EXPECT_TRUE(sameBoard(state, before)) << where;
        EXPECT_EQ(state.cards[moved].x, 15) << where;
        EXPECT_EQ(state.cards[moved].y, c.homeY) << where;
        EXPECT_EQ(state.topY[0], c.homeY) << where;
        EXPECT_EQ(state.cards[0].covered, 0) << where << ": an emptied column's sentinel stays uncovered";
        EXPECT_EQ(state.moveCount, 5) << where;
        EXPECT_EQ(state.undoAvailable, 0) << where;
        EXPECT_EQ(host.menu.at(command::Undo), false) << where;
        EXPECT_EQ(state.dragCard, 0) << where;
        EXPECT_EQ(host.sprite, (std::vector<std::string>{"create 56",
                                                         "glide " + std::to_string(away.x) + "," +
                                                             std::to_string(away.y),
                                                         "release", "release capture"}))
            << where;
    }
}

// Undo belongs to the last move onto a card only: anything else that
// changes the board takes it away.
TEST(UndoMove, UnavailableAfterAnyOtherChange)
{
    enum class Then { RunMove, KingMove, TurnUp, Undo, StockDeal };
    struct Case {
        Then then;
        const char* what;
        bool grays;  // the rules gray the Undo item themselves
    };
    const Case cases[] = {
        {Then::RunMove, "a run move", false},  {Then::KingMove, "a king move", false},
        {Then::TurnUp, "a turn-up", true},     {Then::Undo, "an undo", true},
        {Then::StockDeal, "a deal from the stock", true},
    };
    for (const Case& c : cases) {
        GameState state = boardOf({{down(blue(3)), red(8)},
                                   {red(9)},
                                   {green(7), red(6), red(5)},
                                   {red(8)},
                                   {blue(4), red(13)},
                                   {}});
        test::FakeHost host;
        Settings settings;
        ASSERT_NE(press(state, host, 0, 80), 0);
        ASSERT_EQ(drop(state, 1, 100), 1);
        ASSERT_EQ(state.undoAvailable, 1);
        host.menu[command::Undo] = true;
        switch (c.then) {
        case Then::RunMove:
            ASSERT_NE(press(state, host, 2, 75), 0);
            ASSERT_EQ(drop(state, 3, 100), 1);
            break;
        case Then::KingMove:
            ASSERT_NE(press(state, host, 4, 90), 0);
            ASSERT_EQ(drop(state, 5, 75), 1);
            break;
        case Then::TurnUp:
            ASSERT_EQ(press(state, host, 0, 75), 0);
            ASSERT_EQ(state.topCard(0).face, blue(3));
            break;
        case Then::Undo:
            ASSERT_EQ(undoMove(state, host), 1);
            break;
        case Then::StockDeal:
            ASSERT_EQ(dealFromStock(state, settings, host), 1);
            break;
        }
        EXPECT_EQ(state.undoAvailable, 0) << c.what;
        EXPECT_EQ(host.menu.at(command::Undo), !c.grays) << c.what;
    }
}

}  // namespace
}  // namespace kovani
