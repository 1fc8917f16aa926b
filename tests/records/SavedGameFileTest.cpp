// SPDX-License-Identifier: GPL-3.0-or-later
// The saved-game file byte by byte: where each field lies, what a game
// reads back as, and every file that is refused whole with the game in play
// left exactly as it was.

#include "records/SavedGameFile.h"
#include "records/SavedGameLayout.h"
#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kovani {
namespace {

using testsupport::Bytes;
using testsupport::dealtGame;
using Layout = SavedGameLayout;

unsigned wordAt(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::size_t recordAt(int card) { return Layout::cardTable.offset + Layout::CardRecord::size * card; }
void setWord(Bytes& b, std::size_t at, unsigned value)
{
    b[at] = static_cast<std::uint8_t>(value & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

TEST(SavedGameFile, AnOpeningDealLiesWhereEachFieldBelongs)
{
    GameState game = dealtGame();
    game.elapsedTime = 300;
    game.moveCount = 258;
    game.score = -10;
    const Bytes b = encodeSavedGame(game, 1);

    ASSERT_EQ(b.size(), 1070u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "KVN\x0B");
    EXPECT_EQ((Bytes(b.begin() + 4, b.begin() + 10)), (Bytes{1, 30, 0, 0, 0, 1}));  // timed .. gameRunning
    EXPECT_EQ(wordAt(b, 10), 300u);
    EXPECT_EQ(wordAt(b, 12), 258u);
    EXPECT_EQ(b[14], 0xF6);  // -10, low byte first
    EXPECT_EQ(b[15], 0xFF);
    EXPECT_EQ(Bytes(b.begin() + 16, b.begin() + 32), Bytes(16, 0));
    for (int k = 1; k <= kCardCount; ++k) {
        EXPECT_EQ(b[Layout::deckOrder.offset + k - 1], game.deckOrder[k]) << k;
    }
    EXPECT_EQ(Bytes(b.begin() + recordAt(0), b.begin() + recordAt(1)), Bytes(8, 0)) << "record 0, the sentinel";
    // Card 1 lies face down at the bottom of column 0; card 21 face up on top.
    EXPECT_EQ((Bytes(b.begin() + recordAt(1), b.begin() + recordAt(2))), (Bytes{101, 15, 0, 75, 0, 5, 0, 1}));
    EXPECT_EQ(b[recordAt(21)], game.deckOrder[21]);
    EXPECT_EQ(wordAt(b, recordAt(21) + 3), 85u);
    EXPECT_EQ(wordAt(b, recordAt(21) + 5), 56u);
    EXPECT_EQ(b[recordAt(21) + 7], 0);
    for (int column = 0; column < kColumnCount; ++column) {
        EXPECT_EQ(wordAt(b, Layout::topY.offset + 2 * column), 85u);
    }
    for (int f = 0; f < kFoundationCount; ++f) {
        EXPECT_EQ(b[Layout::foundationCounts.offset + f], 0);
        EXPECT_EQ(wordAt(b, Layout::foundationTops.offset + 2 * f), 301u) << "an empty foundation stores its marker";
    }
    // Column 0: count 3, slot 0, then cards 1, 2 and 21 from the bottom up.
    EXPECT_EQ((Bytes(b.begin() + 1020, b.begin() + 1025)), (Bytes{3, 0, 1, 2, 21}));
}

TEST(SavedGameFile, LengthFollowsTheCardsInTheColumns)
{
    GameState game = dealtGame(2);  // 50 cards dealt
    testsupport::sendHome(game, 4, 2, 5);
    EXPECT_EQ(encodeSavedGame(game, 1).size(), 1085u) << "45 cards in the columns";

    // An empty column is its count and slot 0: two zero bytes.
    GameState empty = dealtGame();
    testsupport::sendHome(empty, 0, 0, 3);
    const Bytes b = encodeSavedGame(empty, 1);
    ASSERT_EQ(b.size(), 1067u);
    EXPECT_EQ(b[1020], 0);
    EXPECT_EQ(b[1021], 0);
    EXPECT_EQ(b[1022], 3) << "column 1 follows at once";
    EXPECT_EQ(b[Layout::foundationCounts.offset], 3);
}

TEST(SavedGameFile, ReadsBackWhatWasWrittenWithTheDecisionsOfTheReader)
{
    GameState saved = dealtGame(3);
    testsupport::sendHome(saved, 7, 5, 2);
    saved.score = -10;
    saved.elapsedTime = 1234;
    saved.moveCount = 40'000;
    saved.undoAvailable = 1;
    saved.undo = {3, 4, 5, 6};
    saved.paused = 1;  // saved while paused: stored as the running game it is
    saved.gameRunning = 0;
    const Bytes first = encodeSavedGame(saved, 0);
    EXPECT_EQ(first[Layout::gameRunning.offset], 1);

    GameState restored = dealtGame(0, 42);
    restored.paused = 0;
    ASSERT_EQ(decodeSavedGame(first, 101, restored), std::optional<std::uint16_t>(0));
    EXPECT_EQ(restored.score, -10);
    EXPECT_EQ(restored.elapsedTime, 1234);
    EXPECT_EQ(restored.moveCount, 40'000);
    EXPECT_EQ(restored.cards, saved.cards);
    EXPECT_EQ(restored.columns, saved.columns);
    EXPECT_EQ(restored.deckOrder, saved.deckOrder);
    EXPECT_EQ(restored.topY, saved.topY);
    EXPECT_EQ(restored.foundationCounts, saved.foundationCounts);
    EXPECT_EQ(restored.foundationTop(5), saved.foundationTop(5));
    EXPECT_EQ(restored.gameRunning, 1);
    // Undo waits for the restored game's own next move.
    EXPECT_EQ(restored.undoAvailable, 0);
    EXPECT_EQ(restored.undo, UndoRecord{});

    // Saved again, the file is the same but for the undo flag.
    Bytes again = encodeSavedGame(restored, 0);
    EXPECT_EQ(again[Layout::undoAvailable.offset], 0);
    again[Layout::undoAvailable.offset] = 1;
    EXPECT_EQ(again, first);
}

// A restore over a game with longer columns and fuller piles keeps nothing
// of it: the slots above each column's count are empty again, and each pile
// holds its own colour from the ace to the top the file names.
TEST(SavedGameFile, NothingOfTheGameInPlayStaysBehindARestore)
{
    const auto pile = [](GameState& game, int column, int f, int firstFace, int count) {
        testsupport::sendHome(game, column, f, count);
        for (int j = 1; j <= count; ++j) {
            game.foundations[f].cards[j] = static_cast<std::uint16_t>(firstFace + j - 1);
        }
    };
    GameState saved = dealtGame(3);
    pile(saved, 0, 2, 14, 3);  // blue ace to 3
    GameState restored = dealtGame(8, 4242);
    pile(restored, 1, 2, 1, 5);  // red ace to 5
    ASSERT_TRUE(decodeSavedGame(encodeSavedGame(saved, 1), 101, restored));
    EXPECT_EQ(restored.columns, saved.columns);
    EXPECT_EQ(restored.foundations, saved.foundations);
}

TEST(SavedGameFile, FaceDownCardsTakeTheBackOfTheDeckChosenNow)
{
    const Bytes b = encodeSavedGame(dealtGame(0, 777'777, 2), 1);  // deck 2: back 103
    EXPECT_EQ(b[recordAt(1)], 103);
    GameState restored;
    ASSERT_TRUE(decodeSavedGame(b, deckBackIds[6], restored));
    for (int card = 1; card <= 20; ++card) {
        EXPECT_EQ(restored.cards[card].face, 203) << card;
    }
    EXPECT_EQ(restored.cards[21].face, b[recordAt(21)]);
}

TEST(SavedGameFile, FlagBytesOtherThanZeroCountAsOne)
{
    Bytes b = encodeSavedGame(dealtGame(), 1);
    b[Layout::timedGame.offset] = 7;
    b[Layout::removeAvailable.offset] = 0x80;
    b[recordAt(1) + 7] = 2;  // covered
    GameState restored;
    ASSERT_EQ(decodeSavedGame(b, 101, restored), std::optional<std::uint16_t>(1));
    EXPECT_EQ(restored.removeAvailable, 1);
    EXPECT_EQ(restored.cards[1].covered, 1);
}

TEST(SavedGameFile, EveryLengthOfACutFileIsRefusedAndChangesNothing)
{
    const Bytes whole = encodeSavedGame(dealtGame(2), 1);
    const GameState before = dealtGame(0, 55);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        GameState state = before;
        EXPECT_FALSE(decodeSavedGame(Bytes(whole.begin(), whole.begin() + length), 101, state)) << length;
        ASSERT_EQ(state, before) << length;
    }
}

// Each of these would make a later deal, move, undo or paint reach outside
// the game's tables: refused whole, the game in play untouched.
TEST(SavedGameFile, FilesThatCouldNotComeFromTheGameAreRefused)
{
    const GameState base = dealtGame(2);  // 50 dealt, 5 in each column
    const auto column = [](std::size_t k) {
        std::size_t at = Layout::columns;
        for (std::size_t i = 0; i < k; ++i) {
            at += 2 + 5;
        }
        return at;
    };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"version 10", [](Bytes& b) { b[3] = 10; }},
        {"another magic", [](Bytes& b) { b[0] = 'k'; }},
        {"a dealt count between deals", [](Bytes& b) { b[Layout::dealtCount.offset] = 45; }},
        {"all dealt with cards in the stock", [](Bytes& b) { b[Layout::dealtCount.offset] = 104; }},
        {"a full deal with an empty stock", [](Bytes& b) { b[Layout::stockEmpty.offset] = 1; }},
        {"a foundation of 14", [](Bytes& b) { b[Layout::foundationCounts.offset + 3] = 14; }},
        {"slot 0 not 0", [c = column(2)](Bytes& b) { b[c + 1] = 9; }},
        {"a card not yet dealt", [c = column(2)](Bytes& b) { b[c + 3] = 51; }},
        {"card 0 in a column", [c = column(2)](Bytes& b) { b[c + 3] = 0; }},
        {"a card standing twice", [c = column(2)](Bytes& b) { b[c + 3] = b[c + 4]; }},
        {"counts that do not add up", [](Bytes& b) { b[Layout::foundationCounts.offset] = 1; }},
        {"a column longer than the deck", [c = column(0)](Bytes& b) { b[c] = 200; }},
        {"a face 0 in the shuffle", [](Bytes& b) { b[Layout::deckOrder.offset + 60] = 0; }},
        {"a face 53 in the shuffle", [](Bytes& b) { b[Layout::deckOrder.offset + 103] = 53; }},
        // Column 2 holds cards 5 and 6 face down, 23 and 33 face up and
        // covered, and 43 on top. A covered card's band decides whether a
        // press lifts it alone or with the cards on it: a band taller than a
        // card made its cards a "run" that, dropped back on its own column,
        // left the column with card 0 in two slots and two cards gone.
        {"a covered card with a band taller than a card", [](Bytes& b) { setWord(b, recordAt(33) + 5, 11544); }},
        {"a covered card with a top card's band", [](Bytes& b) { setWord(b, recordAt(33) + 5, 56); }},
        {"a face-down card with a face-up card's band", [](Bytes& b) { setWord(b, recordAt(5) + 5, 15); }},
        {"a covered card not marked covered", [](Bytes& b) { b[recordAt(23) + 7] = 0; }},
        {"the top card marked covered", [](Bytes& b) { b[recordAt(43) + 7] = 1; }},
    };
    const Bytes sound = encodeSavedGame(base, 1);
    const GameState before = dealtGame(0, 99);
    {
        GameState check = before;
        ASSERT_TRUE(decodeSavedGame(sound, 101, check)) << "the undamaged file is sound";
    }
    for (const Case& c : cases) {
        Bytes b = sound;
        c.damage(b);
        GameState state = before;
        EXPECT_FALSE(decodeSavedGame(b, 101, state)) << c.what;
        EXPECT_EQ(state, before) << c.what;
    }
    GameState state = before;
    EXPECT_FALSE(decodeSavedGame(Bytes{'K', 'V', 'N'}, 101, state)) << "only the magic";
}

// A file that has lost a card is in order everywhere else: the column that
// lost it ends in a proper top card, the pile in a proper top entry. Only
// the count of the cards tells it from a sound file, and one card short is
// as wrong as one too many.
TEST(SavedGameFile, AFileThatHasLostACardIsRefused)
{
    GameState base = dealtGame(2);
    testsupport::sendHome(base, 0, 0, 1);  // 49 cards in the columns, 1 on foundation 0
    struct Case {
        const char* what;
        std::function<void(GameState&)> lose;
    };
    const Case cases[] = {
        {"a card lost from a column",
         [](GameState& s) {
             Column& column = s.columns[9];
             column.slots[column.count--] = 0;
             s.cards[column.top()].strip = kCardSize;
             s.cards[column.top()].covered = 0;
             s.topY[9] = s.cards[column.top()].y;
         }},
        {"a card lost from a foundation",
         [](GameState& s) { s.foundations[0].cards[s.foundationCounts[0]--] = 0; }},
    };
    const GameState before = dealtGame(0, 99);
    {
        GameState check = before;
        ASSERT_TRUE(decodeSavedGame(encodeSavedGame(base, 1), 101, check)) << "the whole game is sound";
    }
    for (const Case& c : cases) {
        GameState damaged = base;
        c.lose(damaged);
        GameState state = before;
        EXPECT_FALSE(decodeSavedGame(encodeSavedGame(damaged, 1), 101, state)) << c.what;
        EXPECT_EQ(state, before) << c.what;
    }
}

// Files in which every table is in order but the game's own rules are
// broken: the game, and kvnsolve with its reader, would play a game that no
// deal can make. A pile that claims a king whose cards still lie in the
// columns made the solver call a game lost that the game wins; a card at y
// 0 made every press aimed at it miss. Each is refused whole.
TEST(SavedGameFile, GamesThatBreakTheRulesOfTheGameAreRefused)
{
    // Three deals; red ace to 3 on foundation 0 from column 0, blue ace to 4
    // on foundation 2 from column 1, which is left with its two face-down
    // cards, the top one at y 80.
    GameState base = dealtGame(3);
    testsupport::sendHome(base, 0, 0, 3);
    testsupport::sendHome(base, 1, 2, 4);
    const auto topOf = [](const GameState& s, int column) -> std::uint16_t { return s.columns[column].top(); };
    const auto stockCardOtherThan = [](const GameState& s, int face) {
        int k = s.dealtCount + 1;
        while (s.deckOrder[k] == face) {
            ++k;
        }
        return k;
    };
    struct Case {
        const char* what;
        std::function<void(GameState&)> damage;
    };
    const Case cases[] = {
        {"a pile that claims the red 4 to 7 while they are in play, the blue pile's four cards given to it",
         [](GameState& s) {
             s.foundationCounts[0] = 7;
             s.foundations[0].cards[7] = 7;
             s.foundationCounts[2] = 0;
         }},
        {"a face three times in the shuffle", [](GameState& s) { s.deckOrder[kCardCount] = s.deckOrder[1]; }},
        {"faces on a pile other than those of the cards that went home",
         [&](GameState& s) {
             const std::uint16_t ace = s.foundationTop(0) - 2;
             for (int k = 1; k <= s.dealtCount; ++k) {
                 if (s.deckOrder[k] == ace && s.cards[k].y == kTopRowY) {
                     std::swap(s.deckOrder[k], s.deckOrder[stockCardOtherThan(s, ace)]);
                     return;
                 }
             }
         }},
        {"a pile whose top is not the card of its count", [](GameState& s) { s.foundations[0].cards[3] = 4; }},
        // The piles still hold the faces of the cards that went home, and
        // no more: only the top against its count, or the red 4 on a pile
        // and in play at once, tells these from a sound game.
        {"a red 3 alone on a pile, the red ace and 2 on the other",
         [](GameState& s) {
             s.foundationCounts[0] = 2;
             s.foundationCounts[1] = 1;
             s.foundations[1].cards[1] = 3;
         }},
        {"a pile that claims the red 4 while it is in play",
         [](GameState& s) {
             s.foundationCounts[0] = 4;
             s.foundations[0].cards[4] = 4;
         }},
        {"an empty pile without its marker", [](GameState& s) { s.foundations[7].cards[0] = 0; }},
        {"a face-up card showing another card's face",
         [&](GameState& s) {
             CardRecord& card = s.cards[topOf(s, 5)];
             card.face = static_cast<std::uint16_t>(card.face % kFaceCount + 1);
         }},
        {"a face-down card on a face-up card", [&](GameState& s) { s.cards[topOf(s, 5)].face = 101; }},
        {"a face-down card on a face-up card, its column's top as a face-down card's",
         [&](GameState& s) {
             s.cards[topOf(s, 5)].face = 101;
             s.topY[5] = static_cast<std::int16_t>(s.topY[5] - (kFaceUpStep - kFaceDownStep));
         }},
        {"a card at y 0", [&](GameState& s) { s.cards[topOf(s, 4)].y = 0; }},
        {"a card in another column's place", [&](GameState& s) { s.cards[topOf(s, 4)].x += kColumnPitch; }},
        {"a card apart from the card beneath, its column's top with it",
         [&](GameState& s) {
             s.cards[topOf(s, 4)].y += kFaceUpStep;
             s.topY[4] += kFaceUpStep;
         }},
        {"a column's top apart from its top card", [](GameState& s) { s.topY[6] += kFaceUpStep; }},
        {"a face-down top card's column top without the 10 its turn adds",
         [&](GameState& s) { s.topY[1] = s.cards[topOf(s, 1)].y; }},
    };
    const GameState before = dealtGame(0, 99);
    {
        GameState check = before;
        ASSERT_TRUE(decodeSavedGame(encodeSavedGame(base, 1), 101, check)) << "the game before the damage is sound";
        ASSERT_EQ(check.topY[1], 70);
        bool redFourInPlay = false;
        for (const Column& column : base.columns) {
            for (int slot = 1; slot <= column.count; ++slot) {
                redFourInPlay = redFourInPlay || base.deckOrder[column.slots[slot]] == 4;
            }
        }
        ASSERT_TRUE(redFourInPlay);
    }
    for (const Case& c : cases) {
        GameState damaged = base;
        c.damage(damaged);
        ASSERT_NE(encodeSavedGame(damaged, 1), encodeSavedGame(base, 1)) << c.what;
        GameState state = before;
        EXPECT_FALSE(decodeSavedGame(encodeSavedGame(damaged, 1), 101, state)) << c.what;
        EXPECT_EQ(state, before) << c.what;
    }
}

TEST(SavedGameFile, EveryDealTheGameMakesIsRestored)
{
    for (int deals = 0; deals <= 8; ++deals) {
        const GameState game = dealtGame(deals);
        GameState restored;
        EXPECT_TRUE(decodeSavedGame(encodeSavedGame(game, 1), 101, restored)) << deals << " deals";
        EXPECT_EQ(restored.stockEmpty, deals == 8 ? 1 : 0);
    }
}

}  // namespace
}  // namespace kovani
