// SPDX-License-Identifier: GPL-3.0-or-later
// The board in words: the keyboard's place, what a step did, why a drop
// was refused and the game's figures, on small boards laid out by hand.

#include "shell/Narration.h"

#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovani {
namespace {

using testsupport::boardOf;

// Faces: 1-13 red, 14-26 blue, 27-39 green, 40-52 purple.
constexpr int red(int value) { return value; }
// Faces run on from colour to colour with no range check: blue(9) is 22, while blue(14) would give
// 27, which is green 1.
constexpr int blue(int value) { return 13 + value; }
constexpr int green(int value) { return 26 + value; }

// Takes the state by value, so one board can serve many cases unchanged. Places count from 0,
// though the words count from 1. Outside the columns, the low places are foundations, 8 is the
// empty place and 9 the stock. Slots count from 1 at the bottom, face-down cards included.
GameState cursorAt(GameState state, bool inColumns, int place, int slot = 0)
{
    state.cursorInColumns = inColumns ? 1 : 0;
    state.cursorColumn = static_cast<std::uint16_t>(place);
    state.cursorSlot = static_cast<std::uint16_t>(slot);
    return state;
}

TEST(Narration, TheKeyboardsPlaceSaysWhatLiesThere)
{
    // Column 1: two face down, blue 9, red 8, green 7 on top; column 2 face
    // down only; column 3 a long run of face-up cards.
    GameState board = boardOf({{}, {-40, -41, blue(9), red(8), green(7)}, {-42, -43}, {
                                   red(13), green(12), red(11), green(10), red(9), green(8), red(7)}});
    // With 104 cards, 74 are still in the stock; at ten a deal that is 8 deals, the last one
    // short.
    board.dealtCount = 30;
    board.foundationCounts[1] = 5;
    // Foundation cards are stored from index 1, so the count is also the index of the top card.
    for (int v = 1; v <= 5; ++v) {
        board.foundations[1].cards[v] = static_cast<std::uint16_t>(red(v));
    }
    board.foundationCounts[3] = 13;
    // The top card alone is filled in: the words expected here need just that card and the count
    // of 13.
    board.foundations[3].cards[13] = static_cast<std::uint16_t>(blue(13));
    const struct {
        GameState state;
        std::string words;
    } cases[] = {
        {cursorAt(board, true, 0), "Column 1: empty."},
        {cursorAt(board, true, 1, 5), "Column 2: green 7. Under it red 8, blue 9; 2 cards face down."},
        // A slot that names no card speaks of the top card.
        {cursorAt(board, true, 1, 0), "Column 2: green 7. Under it red 8, blue 9; 2 cards face down."},
        {cursorAt(board, true, 1, 3), "Column 2: blue 9 and 2 more on it. Under it 2 cards face down."},
        {cursorAt(board, true, 2, 2), "Column 3: 2 cards face down."},
        {cursorAt(board, true, 3, 7), "Column 4: red 7. Under it green 8, red 9, green 10, red 11, and more."},
        {cursorAt(board, true, 3, 1), "Column 4: red 13 and 6 more on it."},
        {cursorAt(board, false, 0), "Foundation 1: empty."},
        {cursorAt(board, false, 1), "Foundation 2: red 5."},
        {cursorAt(board, false, 3), "Foundation 4: blue 13, complete."},
        {cursorAt(board, false, 8), "Empty place beside the stock."},
        {cursorAt(board, false, 9), "Stock: 8 deals left."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placeWords(c.state), c.words);
    }
    GameState dealtOut = board;
    dealtOut.dealtCount = kCardCount;
    EXPECT_EQ(placeWords(cursorAt(dealtOut, false, 9)), "Stock: empty.");
}

// The state is set up by hand as a lift would leave it, and the cursor then moves while the card
// is carried. Green 9 and blue 9 are both one higher than red 8, so it is the colour that decides
// between them.
TEST(Narration, CardsCarriedByTheKeyboardHearWhetherTheyGoWhereItIs)
{
    // Red 8 lifted from column 1 by the keyboard; green 9 on column 2 takes
    // it, blue 9 on column 3 does not, foundation 1 does not.
    GameState state = boardOf({{red(8)}, {green(9)}, {blue(9)}});
    // A card's index, not its face.
    state.dragCard = state.columns[0].top();
    state.sourceColumn = 0;
    state.runLength = 1;
    state.dragHeight = kCardSize;
    state.keyCarry = 1;
    EXPECT_EQ(placeWords(cursorAt(state, true, 1)), "Column 2: green 9. Red 8 goes here.");
    EXPECT_EQ(placeWords(cursorAt(state, true, 2)), "Column 3: blue 9. Red 8 does not go here.");
    // The carried card still lies in its source column in the state, so it is read out there as
    // the top card.
    EXPECT_EQ(placeWords(cursorAt(state, true, 0)), "Column 1: red 8. Put back here.");
    EXPECT_EQ(placeWords(cursorAt(state, false, 0)), "Foundation 1: empty. Red 8 does not go here.");
    EXPECT_EQ(liftWords(state), "Lifted red 8.");
    // Column 1 still holds a single card; the "2 more" comes from runLength, less the card named.
    state.runLength = 3;
    EXPECT_EQ(liftWords(state), "Lifted red 8 and 2 more.");
}

// stepWords is given no record of the move: it finds the step by comparing the two states.
TEST(Narration, AStepIsSaidByWhatItChanged)
{
    GameState start = boardOf({{green(9)}, {-40, red(8)}, {}, {-41, red(13), green(12)}, {-42}});
    start.dealtCount = 30;
    // Adds cards to the foundations in turn, without taking them from the columns. One card is
    // named in the words, several are counted.
    const auto home = [&](int faces) {
        GameState after = start;
        for (int f = 0; f < faces; ++f) {
            // The count goes up first, because the new card belongs at the index equal to the new
            // count.
            after.foundationCounts[f % kFoundationCount] += 1;
            after.foundations[f % kFoundationCount].cards[after.foundationCounts[f % kFoundationCount]] =
                static_cast<std::uint16_t>(red(1));
        }
        return after;
    };
    GameState dealt40 = start;
    dealt40.dealtCount = 40;
    GameState dealt100 = dealt40;
    // 100 of 104 cards dealt leaves a last deal of 4 instead of 10.
    dealt100.dealtCount = 100;
    GameState dealtOut = dealt40;
    dealtOut.dealtCount = kCardCount;
    const struct {
        GameState before;
        GameState after;
        std::string words;
    } cases[] = {
        {start, boardOf({{green(9), red(8)}, {-40}, {}, {-41, red(13), green(12)}, {-42}}),
         "Red 8 onto green 9, column 1."},
        {start, boardOf({{green(9)}, {-40, red(8)}, {red(13), green(12)}, {-41}, {-42}}),
         "Red 13 and 1 more into the empty column 3."},
        {start, boardOf({{green(9)}, {-40, red(8)}, {}, {-41, red(13), green(12)}, {blue(10)}}), "Turned up: blue 10."},
        {start, dealt40, "Dealt 10 cards; 7 deals left."},
        {dealt100, dealtOut, "Dealt 4 cards; the stock is empty."},
        {start, home(1), "Red 1 sent home."},
        {start, home(13), "13 cards sent home."},
        {start, start, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stepWords(c.before, c.after), c.words);
    }
}

// The first argument is the state before the undo, the second the state after it. A move is told
// as it was first made, so the direction is the reverse of stepWords.
TEST(Narration, UndoSaysWhatItTookBack)
{
    GameState laid = boardOf({{green(9), red(8)}, {-40}, {blue(10)}});
    laid.dealtCount = 40;
    GameState before = laid;
    GameState now = boardOf({{green(9)}, {-40, red(8)}, {blue(10)}});
    now.dealtCount = 40;
    EXPECT_EQ(undoneWords(before, now), "Undone: red 8 onto green 9, column 1.");
    GameState dealtBack = laid;
    // The 10 cards are 40 less 30; the deals left are counted after the undo, with 74 cards back
    // in the stock.
    dealtBack.dealtCount = 30;
    EXPECT_EQ(undoneWords(laid, dealtBack), "Undone: the deal of 10 cards; 8 deals left.");
    GameState turnedDown = boardOf({{green(9), red(8)}, {-40}, {-41}});
    // Kept equal to the count in laid, so that the turned card is the one difference to report.
    turnedDown.dealtCount = 40;
    EXPECT_EQ(undoneWords(laid, turnedDown), "Undone: blue 10 turned face down.");
    // Two equal states still give a word here, where stepWords gives an empty string.
    EXPECT_EQ(undoneWords(laid, laid), "Undone.");
}

TEST(Narration, ARefusalSaysWhereTheCardsDidNotGo)
{
    GameState state = boardOf({{red(8)}, {blue(9)}, {}});
    state.dragCard = state.columns[0].top();
    state.sourceColumn = 0;
    state.runLength = 1;
    state.dropColumn = 1;
    EXPECT_EQ(refusalWords(state, false), "Red 8 does not go on blue 9.");
    state.dropColumn = 2;
    EXPECT_EQ(refusalWords(state, false), "Red 8 does not go into the empty column 3.");
    // True means the drop was refused at the foundations; dropColumn still names column 3 but has
    // no part in the words.
    EXPECT_EQ(refusalWords(state, true), "Red 8 does not go home.");
    state.runLength = 2;
    EXPECT_EQ(refusalWords(state, true), "Red 8 and the cards on it do not go home.");
    // Card 0 stands for no card, so nothing is said even though a run length and a drop column are
    // still set.
    state.dragCard = 0;
    EXPECT_EQ(refusalWords(state, false), "");
}

TEST(Narration, TheFiguresNameTheTimeOnlyOfATimedGameAndTheDealOnlyWhenNumbered)
{
    GameState state;
    state.score = 500;
    state.moveCount = 12;
    // 185 seconds is 3 times 60 and 5 over.
    state.elapsedTime = 185;
    EXPECT_EQ(figuresWords(state, true, 1234), "Score 500, 12 moves, 3 minutes 5 seconds. Deal 1234.");
    // The elapsed time is still 185, but an untimed game leaves it out, and deal number 0 means
    // the deal has no number.
    EXPECT_EQ(figuresWords(state, false, 0), "Score 500, 12 moves.");
    // One of each checks the singular forms, and that minutes are left out below 60 seconds.
    state.moveCount = 1;
    state.elapsedTime = 1;
    state.score = -3;
    EXPECT_EQ(figuresWords(state, true, 0), "Score -3, 1 move, 1 second.");
}

}  // namespace
}  // namespace kovani
