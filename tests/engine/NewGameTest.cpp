// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/NewGame.h"

#include "engine/Settings.h"
#include "tests/engine/FakeHost.h"
#include "tests/support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kovani {
namespace {

using test::FixedClock;

// Drives the set-up functions of a new game against a fixed clock and checks the board they leave.
// The fixture owns the state, the generator and the clock that these functions share. Its
// constructor stops at the start-up state, and newGame() takes it on through clear, shuffle, reset
// and opening deal. Tests that must know exact draws pass a scripted generator instead, which also
// records its seeds. Numbered deals use neither clock nor generator, so their orders are compared
// with fixed lists.
struct Started {
    GameState state;
    GameRandom random;
    FixedClock clock{1'700'000'000};

    Started()
    {
        initColumnX(state);
        resetGame(state, random, clock);
    }

    // The deal has to come last: it reads the shuffled deck, and a board that was just reset has
    // an empty stock and no dealt cards, while a dealt one has 30 cards out and a stock to draw
    // on.
    void newGame(std::uint16_t backId = 101)
    {
        clearGame(state);
        shuffleDeck(state, random, clock);
        resetGame(state, random, clock);
        dealOpening(state, backId);
    }
};

TEST(NewGame, StateRightAfterStartUp)
{
    Started s;
    EXPECT_EQ(s.state.stockEmpty, 1);
    EXPECT_EQ(s.state.dealtCount, 0);
    // The real generator picks the delay here, so only its range can be checked; the exact scaling
    // is tested with scripted draws below.
    EXPECT_GE(s.state.animationDelay, 1);
    EXPECT_LE(s.state.animationDelay, 20);
    for (int i = 0; i < kColumnCount; ++i) {
        EXPECT_EQ(s.state.columns[i].count, 0);
        EXPECT_EQ(s.state.columns[i].top(), 0);
        // Columns stand 65 apart from x 15, so column 0 is at 15 and column 9 at 600.
        EXPECT_EQ(s.state.columnX[i], 15 + 65 * i);
    }
    for (int f = 0; f < kFoundationCount; ++f) {
        // 301 is what a foundation without cards reports as its top.
        EXPECT_EQ(s.state.foundationTop(f), 301);
    }
}

TEST(NewGame, ShuffleGivesEveryFaceTwiceAndKeepsEntryZero)
{
    Started s;
    // The last value lies above the signed 32-bit limit of 2147483647 but still fits 32 unsigned
    // bits.
    for (std::int64_t seconds : {0LL, 1LL, 1'700'000'000LL, 4'000'000'000LL}) {
        s.clock.set(seconds);
        shuffleDeck(s.state, s.random, s.clock);
        EXPECT_EQ(s.state.deckOrder[0], 0);
        for (int face = 1; face <= kFaceCount; ++face) {
            // Counting starts at entry 1 because card numbers run from 1; entry 0 belongs to no
            // card. 52 faces twice fill the 104 entries that remain.
            EXPECT_EQ(std::count(s.state.deckOrder.begin() + 1, s.state.deckOrder.end(), face), 2)
                << "face " << face << " at " << seconds;
        }
    }
}

TEST(NewGame, ShuffleTakesEachNewValueAndDrawsOverRepeats)
{
    GameState state;
    testsupport::ScriptedRandom random(testsupport::highestFirstDeckDraws());
    // Only the low 32 bits of the seconds seed the generator.
    const FixedClock clock(4'294'967'298);
    shuffleDeck(state, random, clock);

    EXPECT_EQ(random.drawn(), 106u) << "104 values and the two repeats drawn over";
    // A list of one seed also shows that the shuffle seeds once, not again for each card or
    // repeat.
    EXPECT_EQ(random.seeds, std::vector<std::uint32_t>{2});
    EXPECT_EQ(state.deckOrder[0], 0);
    const std::vector<std::uint16_t> deck(state.deckOrder.begin() + 1, state.deckOrder.end());
    EXPECT_EQ(deck, testsupport::highestFirstDeck());
}

// The expected delays fit draw * 20 / 32768 + 1 in whole numbers. A draw of 1638 gives 32760 /
// 32768 = 0 and so 1, while 1639 gives 32780 / 32768 = 1 and so 2. The highest draw, 32767, still
// gives 19 + 1 = 20, so the delay never leaves its range.
TEST(NewGame, AnimationDelayScalesItsDrawToOneToTwenty)
{
    struct Case {
        int draw;
        int delay;
    };
    // Each band's edges, the ends of the range included.
    const Case cases[] = {
        {0, 1}, {1638, 1}, {1639, 2}, {16383, 10}, {16384, 11}, {31129, 19}, {31130, 20}, {32767, 20},
    };
    const FixedClock clock(86'401);
    for (const Case& c : cases) {
        GameState state;
        // A new generator for each case keeps the draw count and the seed list below to this one
        // reset.
        testsupport::ScriptedRandom random({c.draw});
        resetGame(state, random, clock);
        EXPECT_EQ(state.animationDelay, c.delay) << "draw " << c.draw;
        EXPECT_EQ(random.drawn(), 1u);
        EXPECT_EQ(random.seeds, std::vector<std::uint32_t>{86'401});
    }
}

// The two fixtures have separate generators, so equal decks show that the second on the clock
// alone decides the deal. Then only b moves on by one second and deals again, while a keeps the
// first deal for comparison.
TEST(NewGame, SameSecondGivesSameDealAndAnotherSecondAnother)
{
    Started a;
    Started b;
    a.newGame();
    b.newGame();
    EXPECT_EQ(a.state.deckOrder, b.state.deckOrder);
    EXPECT_EQ(a.state.animationDelay, b.state.animationDelay);
    b.clock.set(1'700'000'001);
    b.newGame();
    EXPECT_NE(a.state.deckOrder, b.state.deckOrder);
}

TEST(NewGame, OpeningDealLayout)
{
    Started s;
    // A back other than the default 101 shows that the id passed in reaches the face-down cards.
    s.newGame(202);
    const GameState& g = s.state;
    EXPECT_EQ(g.dealtCount, 30);
    EXPECT_EQ(g.stockEmpty, 0);
    EXPECT_EQ(g.gameRunning, 0) << "the caller starts the clock";
    for (int i = 0; i < kColumnCount; ++i) {
        const Column& column = g.columns[i];
        ASSERT_EQ(column.count, 3);
        EXPECT_EQ(column.slots[0], 0);
        // Two face-down cards go to each column first, then cards 21 to 30 go face up across the
        // row. Column 3 thus holds cards 7, 8 and 24. Slots count from 1, and the slot past the
        // top card stays 0.
        EXPECT_EQ(column.slots[1], 2 * i + 1);
        EXPECT_EQ(column.slots[2], 2 * i + 2);
        EXPECT_EQ(column.slots[3], 21 + i);
        EXPECT_EQ(column.slots[4], 0);
        EXPECT_EQ(g.topY[i], 85);
        EXPECT_EQ(g.columnX[i], 15 + 65 * i);

        struct Expected {
            int card, y, face, strip, covered;
        };
        // A face-down card's record carries the back id as its face, and only the top card shows
        // its value from the deck. The strip is the part left visible: 5 under another card, which
        // gives the steps 75, 80, 85, and 56 for the uncovered top card.
        const Expected expected[] = {
            {2 * i + 1, 75, 202, 5, 1},
            {2 * i + 2, 80, 202, 5, 1},
            {21 + i, 85, g.deckOrder[21 + i], 56, 0},
        };
        for (const Expected& e : expected) {
            const CardRecord& card = g.cards[e.card];
            EXPECT_EQ(card.x, 15 + 65 * i) << "card " << e.card;
            EXPECT_EQ(card.y, e.y) << "card " << e.card;
            EXPECT_EQ(card.face, e.face) << "card " << e.card;
            EXPECT_EQ(card.strip, e.strip) << "card " << e.card;
            EXPECT_EQ(card.covered, e.covered) << "card " << e.card;
        }
    }
    // Face 0 marks a record not yet dealt; a card gets its face only when it leaves the stock.
    for (int k = 31; k <= kCardCount; ++k) {
        EXPECT_EQ(g.cards[k].face, 0) << "card " << k << " is still in the stock";
    }
    EXPECT_EQ(g.cards[0].face, 0);
}

TEST(NewGame, ClearKeepsScoreAndUndoRecordButResetClearsScore)
{
    Started s;
    s.newGame();
    s.state.score = 120;
    s.state.finalScore = 300;
    s.state.undo = {1, 2, 3, 4};
    s.state.moveCount = 9;
    s.state.paused = 1;
    s.state.carrying = 1;
    s.state.windowTitle[0] = 'K';

    // The results of the clear are checked before the reset runs, since the reset wipes the scores
    // that the clear must keep.
    clearGame(s.state);
    EXPECT_EQ(s.state.score, 120);
    EXPECT_EQ(s.state.finalScore, 300);
    EXPECT_EQ(s.state.undo.toCount, 4);
    EXPECT_EQ(s.state.moveCount, 0);
    EXPECT_EQ(s.state.paused, 0);
    EXPECT_EQ(s.state.carrying, 0);
    EXPECT_EQ(s.state.windowTitle[0], '\0');
    EXPECT_EQ(s.state.dealtCount, 0);

    resetGame(s.state, s.random, s.clock);
    EXPECT_EQ(s.state.score, 0);
    EXPECT_EQ(s.state.finalScore, 0);
    EXPECT_EQ(s.state.stockEmpty, 1);
    EXPECT_EQ(s.state.foundationTop(0), 301);
}

}  // namespace
}  // namespace kovani

namespace kovani {
namespace {

// A numbered deal is the same on every machine and in every build, forever:
// players and saved hints name deals by these numbers. The orders below
// must never change.
TEST(NumberedDeal, TheDeckOrderOfAFewNumbersIsPinned)
{
    struct Case {
        std::uint32_t number;
        // A case may list just the beginning of its deck: deal 1 gives all 104 entries, the others
        // the first 20.
        std::vector<std::uint16_t> start;  // DeckOrder[1], [2], ...
    };
    const Case cases[] = {
        {1, {2,  19, 33, 4,  47, 18, 22, 24, 52, 13, 9,  41, 29, 39, 51, 28, 16, 30, 34, 16, 14, 37, 44, 3,  42, 12,
             45, 39, 19, 27, 9,  21, 44, 49, 50, 14, 23, 48, 25, 43, 3,  34, 26, 10, 5,  7,  46, 8,  27, 25, 50, 45,
             38, 40, 17, 21, 11, 29, 36, 31, 32, 41, 4,  46, 36, 49, 33, 30, 15, 38, 22, 32, 7,  23, 42, 48, 11, 31,
             26, 47, 10, 6,  15, 20, 20, 51, 12, 35, 5,  17, 28, 1,  18, 8,  43, 13, 24, 2,  35, 6,  40, 37, 1,  52}},
        {2, {3, 21, 33, 41, 31, 34, 44, 37, 13, 52, 48, 40, 46, 34, 30, 5, 52, 8, 6, 43}},
        {1234, {12, 7, 5, 41, 24, 51, 31, 7, 42, 46, 18, 40, 14, 52, 10, 4, 15, 23, 24, 31}},
        {2147483647, {51, 14, 32, 33, 28, 38, 29, 50, 26, 41, 18, 8, 24, 5, 22, 48, 17, 31, 45, 37}},
    };
    for (const Case& c : cases) {
        GameState state;
        // Whatever the board held before, the number alone decides.
        state.deckOrder.fill(99);
        shuffleNumberedDeal(state, c.number);
        EXPECT_EQ(state.deckOrder[0], 0) << c.number;
        const std::vector<std::uint16_t> start(state.deckOrder.begin() + 1,
                                               state.deckOrder.begin() + 1 + static_cast<std::ptrdiff_t>(c.start.size()));
        EXPECT_EQ(start, c.start) << "deal " << c.number;
        std::vector<int> seen(kFaceCount + 1);
        for (int k = 1; k <= kCardCount; ++k) {
            ++seen[state.deckOrder[k]];
        }
        // This covers the part of the deck beyond a short list: each face must still occur twice
        // in all 104 entries.
        EXPECT_TRUE(std::all_of(seen.begin() + 1, seen.end(), [](int n) { return n == 2; })) << c.number;
    }
}

// Accepted numbers run from 1 to 2147483647 and consist of digits only. Leading zeros are skipped
// and do not mean octal, so "0001234" is 1234. Signs, blanks, exponents and hex prefixes refuse
// the whole text rather than ending the number early.
TEST(NumberedDeal, NumbersAreReadAsWrittenAndOnlyInRange)
{
    EXPECT_EQ(parseDealNumber("1"), 1u);
    EXPECT_EQ(parseDealNumber("0001234"), 1234u);
    EXPECT_EQ(parseDealNumber("2147483647"), 2147483647u);
    for (const char* text : {"", "0", "2147483648", "99999999999", "-1", "+1", "12a", " 1", "1 ", "1e3", "0x10"}) {
        EXPECT_FALSE(parseDealNumber(text).has_value()) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace kovani
