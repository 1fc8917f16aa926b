// SPDX-License-Identifier: GPL-3.0-or-later
// Cards going home and the game ending, as the player meets it: the
// double-click, a release over the top row, Remove, the clock across a
// pause, and the end of a game.

#include "tests/shell/ShellFixture.h"

#include "engine/Foundations.h"
#include "tests/support/SavedGames.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace kovani {
namespace {

using namespace platform;

// The foundations of a nearly finished game: each pile holds its colour
// from the ace up to `upTo` (two piles a colour).
void piles(GameState& state, int upTo)
{
    for (int f = 0; f < kFoundationCount; ++f) {
        const int colour = f / 2;
        for (int value = 1; value <= upTo; ++value) {
            state.foundations[f].cards[++state.foundationCounts[f]] = static_cast<std::uint16_t>(colour * 13 + value);
        }
    }
}

// An opening deal's worth of cards: ten columns of two face-down cards and
// a face-up one.
const std::vector<std::vector<int>> kThirty = {
    {-3, -3, 22}, {-4, -4, 22}, {-5, -5, 35}, {-6, -6, 35}, {-7, -7, 21},
    {-8, -8, 21}, {-9, -9, 34}, {-10, -10, 34}, {-11, -11, 20}, {-12, -12, 20},
};

class WinningTest : public test::ShellFixture {
protected:
    void startAt(const GameState& position, const std::string& ini = "")
    {
        const auto path = folder_.path() / "position.kvn";
        testsupport::writeSavedGame(path, position, static_cast<std::uint16_t>(ini.find("TimedGame=0") == std::string::npos));
        startGame(ini, path.string());
        ASSERT_EQ(main->text(), "Kovani - position") << "the position is one the game restores";
    }

    // A game with the stock dealt out: `columns` on the board and the rest
    // of the 104 cards on the foundations, each pile up to `upTo`.
    static GameState exhausted(const std::vector<std::vector<int>>& columns, int upTo)
    {
        GameState state = testsupport::boardOf(columns);
        piles(state, upTo);
        state.dealtCount = kCardCount;
        state.stockEmpty = 1;
        state.removeAvailable = 1;
        return state;
    }

    [[nodiscard]] Point frame(int x, int y) const { return Point{x, y} + main->clientArea().topLeft(); }
    // A point 10 pixels into the top card of a column.
    [[nodiscard]] Point onTop(int column) const
    {
        return frame(columnXOf(column) + 20, shell->state().topCard(column).y + 10);
    }
    [[nodiscard]] static Point place(int f) { return {columnXOf(f) + 20, 30}; }

    // Drags from a point to a point of the frame in two moves, and lets the
    // double-click time pass after it.
    void drag(Point from, Point to)
    {
        const Point middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
        device->move(main, from).press(main, from).move(main, middle).move(main, to).release(main, to);
        run();
        device->advance(1000);
    }

    void doubleClick(int column)
    {
        const Point at = onTop(column);
        device->click(main, at).click(main, at);
        run();
        device->advance(1000);
    }

    // Lets `count` ticks of the game's timer pass.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            device->wait(500);
            run();
        }
    }

    void remove()
    {
        device->key(main, VK_F10);
        run();
    }

    test::TemporaryFolder folder_{"kovani-winning"};
};

TEST_F(WinningTest, ADoubleClickSendsACardToTheFirstFoundationThatTakesIt)
{
    startAt(testsupport::boardOf({{-3, -3, 1}, {-4, -4, 1}, {-5, -5, 2}, {-6, -6, 28}, {-7, -7, 22}, {-8, -8, 22},
                                  {-9, -9, 35}, {-10, -10, 35}, {-11, -11, 21}, {-12, -12, 21}}));
    doubleClick(0);
    EXPECT_EQ(shell->state().foundationTop(0), 1);
    EXPECT_TRUE(showsFace(columnXOf(0), 10, 1)) << "the ace glided home";
    EXPECT_EQ(shell->state().score, 1);
    doubleClick(1);
    EXPECT_EQ(shell->state().foundationTop(1), 1) << "the second red ace: the next empty foundation";
    doubleClick(2);
    EXPECT_EQ(shell->state().foundationTop(0), 2) << "the red 2 on the first red ace";
    doubleClick(3);
    EXPECT_EQ(shell->state().columns[3].count, 3) << "no green ace: the green 2 stays";
    EXPECT_EQ(shell->state().score, 3);
    EXPECT_EQ(shell->state().moveCount, 0);
    EXPECT_FALSE(grayed(command::Undo)) << "a card sent home can be taken back";
}

// The glide of a double-clicked card starts where the card lay in its
// column, so it leaves nothing behind over the column of the foundation it
// goes to.
TEST_F(WinningTest, ADoubleClickedCardGlidesHomeFromItsColumn)
{
    startAt(testsupport::boardOf({{-3, -3, 1}, {-4, -4, 22}, {-5, -5, 2}, {-6, -6, 22}, {-7, -7, 35}, {-8, -8, 35},
                                  {-9, -9, 21}, {-10, -10, 21}, {-11, -11, 34}, {-12, -12, 34}}),
            "[Defaults]\nDeck=2\n");
    doubleClick(0);
    doubleClick(2);
    ASSERT_EQ(shell->state().foundationTop(0), 2) << "the red 2 of column 2 went to foundation 0";
    expectTheScreenOfAFullRepaint("after the red 2 went home");
}

TEST_F(WinningTest, AReleaseOverTheTopRowGoesUpOnlyWhereTheRulesAllow)
{
    startAt(testsupport::boardOf({{-16, -16, 1}, {-4, -4, 2}, {-5, 3, 2}, {-6, -6, 22}, {-7, -7, 22}, {-18, -18, 35},
                                  {-17, -17, 35}, {-10, -10, 21}, {-11, -11, 21}, {-12, 9, 8}}));
    drag(onTop(1), frame(place(0).x, place(0).y));
    EXPECT_EQ(shell->state().foundationCounts[0], 0) << "a 2 on an empty foundation";
    EXPECT_TRUE(showsFace(columnXOf(1), 85, 2)) << "glided back";
    drag(onTop(0), frame(place(8).x, place(8).y));
    EXPECT_EQ(shell->state().columns[0].count, 3) << "place 8 takes nothing";
    drag(onTop(0), frame(place(9).x, place(9).y));
    EXPECT_EQ(shell->state().columns[0].count, 3) << "nor does the stock";
    drag(onTop(0), frame(place(5).x, place(5).y));
    EXPECT_EQ(shell->state().foundationTop(5), 1);
    EXPECT_TRUE(showsFace(columnXOf(5), 10, 1));
    // Red 3 and red 2 lifted as a run glide back even over the ace's pile.
    drag(frame(columnXOf(2) + 20, 82), frame(place(5).x, place(5).y));
    EXPECT_EQ(shell->state().foundationCounts[5], 1);
    EXPECT_EQ(shell->state().columns[2].count, 3);
    drag(onTop(2), frame(place(5).x, place(5).y));
    EXPECT_EQ(shell->state().foundationTop(5), 2);
    EXPECT_EQ(shell->state().score, 2);
}

TEST_F(WinningTest, ADoubleClickAfterADragThatMovedTheCardDoesNothing)
{
    startAt(testsupport::boardOf({{-3, -3, 8}, {-4, -4, 9}, {-5, -5, 22}, {-6, -6, 22}, {-7, -7, 35}, {-18, -18, 35},
                                  {-17, -17, 21}, {-10, -10, 21}, {-11, -11, 34}, {-12, -12, 1}}));
    // The red 8 is dragged onto the 9 of column 1 and the pointer comes back
    // in time for its second press to make a double-click where the 8 was:
    // the 8 must not go up from a column it has left (it could not anyway,
    // so the ace of column 9 is the card that shows a wrong lift).
    const Point eight = onTop(0);
    device->move(main, eight).press(main, eight).move(main, onTop(1)).release(main, onTop(1));
    device->move(main, eight).press(main, eight).release(main, eight);
    run();
    EXPECT_EQ(shell->state().columns[1].count, 4) << "the 8 lies on the 9";
    EXPECT_EQ(shell->state().columns[0].count, 2);
    device->advance(1000);

    // The ace of column 9 is dragged onto column 8 (refused, it glides back)
    // and then double-clicked at once: that first half moved nothing, so
    // the double-click sends it home.
    const Point ace = onTop(9);
    device->move(main, ace).press(main, ace).move(main, onTop(8)).release(main, onTop(8));
    device->move(main, ace).press(main, ace).release(main, ace);
    run();
    EXPECT_EQ(shell->state().foundationCounts[0], 1);
    EXPECT_EQ(shell->state().columns[9].count, 2);
}

TEST_F(WinningTest, RemoveSweepsColumnZeroFirstAndEachColumnFromItsTop)
{
    // Every pile up to its queen; on the board the eight kings: column 0
    // holds the blue king under a red one, column 2 a face-down blue king.
    startAt(exhausted({{26, 13}, {13}, {-26}, {39}, {39}, {52}, {52}, {}, {}, {}}, 12));
    EXPECT_FALSE(grayed(command::Remove));
    remove();
    const GameState& s = shell->state();
    EXPECT_EQ(s.cards[2].x, columnXOf(0)) << "column 0's red king went first, to the first red pile";
    EXPECT_EQ(s.cards[3].x, columnXOf(1)) << "column 1's to the second";
    EXPECT_EQ(s.cards[1].x, columnXOf(2)) << "then the blue king that lay under it";
    EXPECT_EQ(s.columns[2].count, 1) << "a face-down card stops its column, pass after pass";
    EXPECT_EQ(s.foundationCounts[3], 12);
    EXPECT_EQ(s.gameRunning, 1) << "a card is left: no win";
    EXPECT_EQ(s.score, 7);
    EXPECT_TRUE(device->messageBoxes().empty());
    EXPECT_EQ(device->cursorShape(), CursorShape::Arrow) << "the wait cursor went";
}

// The sweep shows the wait cursor for its length and then puts back the
// cursor it replaced, whatever that was, not always the arrow.
TEST_F(WinningTest, RemovePutsBackTheCursorItReplaced)
{
    startAt(exhausted({{26, 13}, {13}, {-26}, {39}, {39}, {52}, {52}, {}, {}, {}}, 12));
    for (const CursorShape shape : {CursorShape::IBeam, CursorShape::Wait, CursorShape::Arrow}) {
        system->setCursor(shape);
        remove();
        EXPECT_EQ(device->cursorShape(), shape) << "shape " << static_cast<int>(shape);
    }
    EXPECT_EQ(shell->state().score, 7) << "the first sweep moved the cards, the others found nothing to move";
}

// A press lifts the red king from on top of the blue one; before its
// release the keyboard's Enter presses on the top row, which lifts nothing.
// Remove then draws only the cards going home: nothing of the king that was
// lifted shows on the face-down king its sweep meets first.
TEST_F(WinningTest, RemoveAfterAPressThatLiftedNothingShowsTheBoardAsItIs)
{
    startAt(exhausted({{-26}, {26, 13}, {13}, {39}, {39}, {52}, {52}, {}, {}, {}}, 12));
    device->move(main, onTop(1)).press(main, onTop(1));
    run();
    ASSERT_NE(shell->state().dragCard, 0) << "the red king is lifted";
    device->key(main, VK_RETURN);
    run();
    ASSERT_EQ(shell->state().dragCard, 0) << "the press on the top row lifted nothing";
    remove();
    EXPECT_EQ(shell->state().columns[0].count, 1);
    EXPECT_EQ(offRepaint(), "");
    EXPECT_TRUE(showsBitmap(columnXOf(0), 75, 101)) << "the face-down king";
}

// Remove makes at most 11 passes over the columns. The red cards below go
// up one a pass (each lies in a column the pass has already left when its
// predecessor goes up), except the jack, which follows the ten in the same
// pass: the king would need a twelfth pass and stays.
TEST_F(WinningTest, RemoveStopsAfterElevenPasses)
{
    GameState position = testsupport::boardOf(
        {{10}, {9}, {8}, {7}, {6}, {5}, {4}, {13, 3}, {12, 2}, {11, 1}});
    for (int f = 1; f < kFoundationCount; ++f) {
        const int colour = f / 2;
        for (int value = 1; value <= 13; ++value) {
            position.foundations[f].cards[++position.foundationCounts[f]] =
                static_cast<std::uint16_t>(colour * 13 + value);
        }
    }
    position.dealtCount = kCardCount;
    position.stockEmpty = 1;
    position.removeAvailable = 1;
    startAt(position);
    remove();
    EXPECT_EQ(shell->state().foundationCounts[0], 12) << "the ace to the queen";
    ASSERT_EQ(shell->state().columns[7].count, 1);
    EXPECT_EQ(shell->state().topCard(7).face, 13) << "the king waits for a twelfth pass";
    EXPECT_EQ(shell->state().gameRunning, 1);
}

TEST_F(WinningTest, RemoveIsGrayedBeforeTheLastDealAndDoesNothingWhilePaused)
{
    startAt(testsupport::boardOf({{-3, -3, 1}, {-4, -4, 22}, {-5, -5, 22}, {-6, -6, 35}, {-7, -7, 35}, {-8, -8, 21},
                                  {-9, -9, 21}, {-10, -10, 34}, {-11, -11, 34}, {-12, -12, 20}}));
    EXPECT_TRUE(grayed(command::Remove));
    system->postMessage(main, WM_COMMAND, command::Remove, 0);
    run();
    EXPECT_EQ(shell->state().foundationCounts[0], 0) << "before the stock is dealt out";

    startAt(exhausted({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}, {}, {}}, 12));
    device->key(main, VK_F3);
    remove();
    EXPECT_EQ(shell->state().foundationCounts[0], 12) << "paused";
}

TEST_F(WinningTest, TheLastCardHomeWinsAnUntimedGameWithTheCongratulation)
{
    startAt(exhausted({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}, {}, {}}, 12),
            "[Defaults]\nTimedGame=0\nBeep=0\n");
    device->key(main, VK_F10);
    device->call([this] { device->key(system->activeWindow(), VK_RETURN); });
    run();
    EXPECT_TRUE(columnsEmpty(shell->state()));
    EXPECT_EQ(shell->state().gameRunning, 0);
    ASSERT_EQ(device->messageBoxes().size(), 1u);
    EXPECT_EQ(device->messageBoxes()[0].text, "Congratulations, you've won!!");
    EXPECT_EQ(device->beeps(), 1) << "the win beeps whatever the setting";
    for (const int id : {command::Pause, command::Save, command::Remove}) {
        EXPECT_TRUE(grayed(id)) << id;
    }
    EXPECT_EQ(shell->note(), "Won! Score " + std::to_string(shell->state().score) + " in "
                                 + std::to_string(shell->state().moveCount) + " moves.");
}

// A timed win whose final score earns a place: the Winner dialog takes the
// name and enters it, and the High Scores dialog follows, also when the
// Winner dialog is closed from its system menu.
TEST_F(WinningTest, ATimedWinTakesTheWinnersNameIntoTheHallOfFame)
{
    for (const bool named : {true, false}) {
        GameState near = exhausted({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}, {}, {}}, 12);
        near.score = 300;
        near.moveCount = 45;
        near.elapsedTime = 250;
        startAt(near);
        std::vector<std::string> captions;
        device->key(main, VK_F10);
        device->call([&, named] {
            Window* winner = system->activeWindow();
            captions.push_back(winner->text());
            if (named) {
                device->type(winner, "Ada").key(winner, VK_RETURN);
            } else {
                device->close(winner);
            }
            device->call([&] {
                Window* scores = system->activeWindow();
                captions.push_back(scores->text());
                device->key(scores, VK_ESCAPE);
            });
        });
        run();
        EXPECT_EQ(captions, (std::vector<std::string>{"Winner", "High Scores"})) << named;
        EXPECT_EQ(shell->state().finalScore, 2308) << "300, 8 kings home, 1000 and 1000";
        // The status line says the final score and its parts until the
        // next action; the clock's ticks leave it.
        const std::string won = "Won! Final score 2308: score 308, moves bonus 1000, time bonus 1000.";
        EXPECT_EQ(shell->note(), won);
        device->wait(1500);
        run();
        EXPECT_EQ(shell->note(), won);
        device->key(main, 'Q');
        run();
        EXPECT_TRUE(shell->note().empty());
        // The second round starts from the file the first one wrote; its
        // Close enters nothing.
        ASSERT_EQ(shell->highScores().count(), 1) << named;
        EXPECT_EQ(winnerName(shell->highScores().entry(0)), "Ada");
        EXPECT_EQ(shell->highScores().entry(0).points, 2308);
    }
}

TEST_F(WinningTest, AGameSavedStoppedWithCardsLeftIsNeverWonByAReleaseOverTheTopRow)
{
    GameState saved = exhausted({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}, {}, {}}, 12);
    saved.gameRunning = 0;  // as a save made during a pause stored it
    startAt(saved);
    EXPECT_EQ(shell->state().gameRunning, 1) << "a game that is not over runs";
    drag(onTop(0), frame(place(0).x, place(0).y));
    EXPECT_EQ(shell->state().foundationCounts[0], 13);
    EXPECT_FALSE(grayed(command::Save)) << "not won: seven kings are left";
    EXPECT_TRUE(device->messageBoxes().empty());
}

TEST_F(WinningTest, PausingStopsTheClockAndThePenaltyWithoutResettingTheirTicks)
{
    GameState slow = testsupport::boardOf(kThirty);
    slow.moveCount = 160;
    startAt(slow);
    const GameState& s = shell->state();
    ticks(3);
    EXPECT_EQ(s.elapsedTime, 1);
    EXPECT_EQ(s.secondTicks, 1);
    device->key(main, VK_F3);
    ticks(12);
    EXPECT_EQ(s.elapsedTime, 1) << "stopped while paused";
    EXPECT_EQ(s.score, 0);
    device->key(main, VK_F3);
    ticks(1);
    EXPECT_EQ(s.elapsedTime, 2) << "the tick standing at one made the second";
    ticks(5);
    EXPECT_EQ(s.score, 0);
    ticks(1);
    EXPECT_EQ(s.score, -10) << "the tenth tick of play: more than 150 moves";
}

TEST_F(WinningTest, ThePauseBlinkRunsOnAcrossPauses)
{
    startAt(testsupport::boardOf(kThirty));
    const Rect client = main->clientArea();
    const int third = client.height() / 3;
    const auto ink = [&] {
        int count = 0;
        for (int y = client.top + third; y < client.bottom - third; y += 2) {
            for (int x = 0; x < client.width(); x += 2) {
                count += main->surface().pixel(x, y) != pixelRgb(0, 128, 0) ? 1 : 0;
            }
        }
        return count;
    };
    device->key(main, VK_F3);
    device->wait(500);
    run();
    EXPECT_GT(ink(), 0) << "the first tick of the first pause shows the word";
    device->key(main, VK_F3).key(main, VK_F3);
    device->wait(500);
    run();
    EXPECT_EQ(ink(), 0) << "the next pause goes on from the phase where the last one stopped";
}

}  // namespace
}  // namespace kovani
