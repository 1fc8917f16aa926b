// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Stock.h"

#include "engine/NewGame.h"
#include "tests/engine/FakeHost.h"

#include <gtest/gtest.h>


namespace kovani {
namespace {

// Deals from the stock onto a board prepared as for a real game and checks cards, columns, menu
// and drawing together. The set-up runs before each test and leaves 30 cards dealt, so the first
// deal hands out cards 31 to 40. Tests then bend the state or the settings and call deal(), which
// gives 1 when cards were dealt and 0 when the stock had none. The fake host keeps the images,
// messages and menu changes for comparison.
class StockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initColumnX(state);
        clearGame(state);
        shuffleDeck(state, random, clock);
        resetGame(state, random, clock);
        dealOpening(state, settings.backId());
        // Nothing paints in these tests, so the position is set by hand; the last deal draws the
        // empty-stock marker there.
        state.stockX = kStockX;  // set by every paint of the top row
        state.stockY = kStockY;
    }

    int deal() { return dealFromStock(state, settings, host); }

    GameState state;
    Settings settings;
    GameRandom random;
    test::FixedClock clock{86'400};
    test::FakeHost host;
};

TEST_F(StockTest, FirstDealCoversTheOpeningCards)
{
    state.score = 25;
    state.moveCount = 3;
    ASSERT_EQ(deal(), 1);
    EXPECT_EQ(state.dealtCount, 40);
    for (int i = 0; i < kColumnCount; ++i) {
        const int k = 31 + i;
        EXPECT_EQ(state.columns[i].count, 4);
        EXPECT_EQ(state.columns[i].top(), k);
        EXPECT_EQ(state.cards[k].face, state.deckOrder[k]);
        // The card below is face up and keeps a strip of 15, so the new one lies at 85 + 15 = 100.
        // Column 2 gets card 33 at x 145.
        EXPECT_EQ(state.cards[k].y, 100);
        EXPECT_EQ(state.cards[k].strip, 56);
        EXPECT_EQ(state.cards[k].covered, 0);
        EXPECT_EQ(state.cards[21 + i].strip, 15);
        EXPECT_EQ(state.cards[21 + i].covered, 1);
        EXPECT_EQ(state.topY[i], 100);
        EXPECT_EQ(host.drawn[i], (test::DrawnImage{state.deckOrder[k], 15 + 65 * i, 100}));
    }
    EXPECT_EQ(state.score, 25) << "a deal is not a move";
    EXPECT_EQ(state.moveCount, 3);
}

// A restored game's cards still in the stock hold whatever its file held:
// the deal makes each dealt card's record whole, a top card uncovered.
TEST_F(StockTest, ADealtCardsRecordIsTheDealsWhateverItHeld)
{
    for (int k = 31; k <= 40; ++k) {
        // Each field gets a value that the deal must replace, so one left over would fail the
        // comparison of the whole record.
        state.cards[k] = CardRecord{7, -5, 999, 3, 1};
    }
    ASSERT_EQ(deal(), 1);
    for (int i = 0; i < kColumnCount; ++i) {
        const int k = 31 + i;
        EXPECT_EQ(state.cards[k], (CardRecord{state.deckOrder[k], static_cast<std::int16_t>(15 + 65 * i), 100, 56, 0}))
            << k;
    }
}

TEST_F(StockTest, EightDealsThenNoMoreCards)
{
    for (int d = 1; d <= 7; ++d) {
        ASSERT_EQ(deal(), 1);
        EXPECT_EQ(state.stockEmpty, 0);
    }
    // Drops the images of the first seven deals, so the five counted below are the marker and the
    // last four cards.
    host.drawn.clear();
    ASSERT_EQ(deal(), 1);
    EXPECT_EQ(state.dealtCount, 104);
    EXPECT_EQ(state.stockEmpty, 1);
    EXPECT_EQ(state.removeAvailable, 1);
    EXPECT_TRUE(host.menu.at(command::Remove));
    ASSERT_EQ(host.drawn.size(), 5u);
    EXPECT_EQ(host.drawn[0], (test::DrawnImage{302, kStockX, kStockY})) << "the marker comes first";
    for (int i = 0; i < kColumnCount; ++i) {
        // Seven deals of ten bring the 30 cards to 100, and the last four go to columns 0 to 3: 3
        // + 8 = 11 cards there, 3 + 7 = 10 elsewhere.
        EXPECT_EQ(state.columns[i].count, i < 4 ? 11 : 10);
    }
    EXPECT_EQ(state.columns[3].top(), 104);

    const GameState before = state;
    EXPECT_EQ(deal(), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].message, Message::NoMoreCards);
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(host.messages[0].beep);
    EXPECT_TRUE(before == state) << "nothing changes";
}

TEST_F(StockTest, BeforeAnyGameTheStockSaysNoMoreCardsWithoutBeepWhenBeepIsOff)
{
    // Clearing and resetting without an opening deal gives the start-up board, whose stock counts
    // as empty.
    clearGame(state);
    resetGame(state, random, clock);
    settings.Beep = 0;
    EXPECT_EQ(deal(), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(host.messages[0].beep);
    EXPECT_EQ(state.dealtCount, 0);
}

TEST_F(StockTest, DealOntoEmptyAndUncoveredFaceDownColumns)
{
    // Column 0 emptied; column 1 down to its face-down card at y 80.
    Column& empty = state.columns[0];
    for (int s = 1; s <= 3; ++s) {
        state.cards[empty.slots[s]] = {};
        empty.slots[s] = 0;
    }
    empty.count = 0;
    // The expected heights agree with topY + 15: 60 puts the new card at 75, where a column
    // begins, and 70 in column 1 puts it at 85, just 5 below the face-down card.
    state.topY[0] = 60;
    Column& bare = state.columns[1];
    bare.slots[3] = 0;
    bare.count = 2;
    // As the uncovered top card, card 4 shows its full strip. Once covered it must go back to 5,
    // not to the 15 of a face-up card.
    state.cards[4].strip = 56;
    state.cards[4].covered = 0;
    state.topY[1] = 70;
    // Set beforehand so that the deal is seen to withdraw the undo.
    state.undoAvailable = 1;

    ASSERT_EQ(deal(), 1);
    EXPECT_EQ(state.cards[31].y, 75);
    EXPECT_EQ(empty.count, 1);
    EXPECT_EQ(state.cards[32].y, 85);
    EXPECT_EQ(state.cards[4].strip, 5);
    EXPECT_EQ(state.cards[4].covered, 1);
    EXPECT_EQ(state.undoAvailable, 0);
    EXPECT_FALSE(host.menu.at(command::Undo));
}

}  // namespace
}  // namespace kovani
