// SPDX-License-Identifier: GPL-3.0-or-later
// The solver at the player's side as the player meets it: the hint marked
// on the board and said in the status line until the next action, a lost
// game said once, by the watch after a move and by the hint, and none of it
// in the classic game.

#include "tests/shell/ShellFixture.h"

#include "engine/Foundations.h"
#include "solver/MoveText.h"
#include "solver/Replay.h"
#include "solver/Solver.h"
#include "tests/support/SavedGames.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kovani {
namespace {

using namespace platform;

// A back that does not animate, so that the screen can be held against a
// repaint.
constexpr const char* kIni = "[Defaults]\nDeck=2\nKeepGame=0\nTimedGame=0\n";
constexpr const char* kLooking = "Looking for a winning line...";
constexpr const char* kLost = "This game can no longer be won.";

class HintTest : public test::ShellFixture {
protected:
    void pressH()
    {
        device->key(main, 'H');
        run();
    }

    // Handles messages until the solver's search has reported.
    void waitForTheSolver()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (shell->searching() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            run();
        }
        ASSERT_FALSE(shell->searching()) << "the solver never reported";
    }

    // The frame of a mark shows: black outside, yellow inside.
    [[nodiscard]] bool marked(const Rect& cards) const
    {
        const Bitmap* frame = device->frame(main);
        const Point at = main->clientArea().topLeft();
        const Rect outline = markedArea(cards);
        return frame != nullptr && frame->pixel(at.x + outline.left, at.y + cards.top + 10) == toPixel(rgb(0, 0, 0))
            && frame->pixel(at.x + outline.left + 1, at.y + cards.top + 10) == toPixel(rgb(255, 230, 0))
            && frame->pixel(at.x + cards.left - 1, at.y + cards.top + 10) == toPixel(rgb(255, 230, 0));
    }

    void startDeal(std::uint32_t number, const std::string& ini = kIni)
    {
        startGame(ini, "", nullptr, [this, number] { shell->startWithDeal(number); });
    }

    test::TemporaryFolder folder_{"kovani-hint"};
};

TEST_F(HintTest, AHintIsMarkedAndSaidUntilTheNextActionAndChangesNothing)
{
    startDeal(7);
    const solver::Result line = solver::solve(shell->state(), {});
    ASSERT_EQ(line.verdict, solver::Verdict::Winnable);
    const solver::Move first = line.moves.front();
    ASSERT_EQ(first.kind, solver::Move::Kind::Run);

    const GameState before = shell->state();
    pressH();
    if (shell->searching()) {
        EXPECT_EQ(shell->note(), kLooking) << "said at once while the solver looks";
    }
    waitForTheSolver();
    ASSERT_TRUE(shell->shownHint().has_value()) << "the hint came by itself";
    const solver::Move shown = *shell->shownHint();
    EXPECT_EQ(shell->note(), solver::hintWords(before, shown));
    EXPECT_TRUE(shell->state() == before) << "the hint changed the game";
    ASSERT_TRUE(shell->hintMarks().has_value());
    EXPECT_TRUE(marked(shell->hintMarks()->from));
    ASSERT_TRUE(shell->hintMarks()->to.has_value());
    EXPECT_TRUE(marked(*shell->hintMarks()->to));
    expectTheScreenOfAFullRepaint("the marks are part of the board");
    device->advance(2000);
    run();
    EXPECT_EQ(shell->note(), solver::hintWords(before, shown)) << "the clock's ticks leave the words";

    // The next action, a key, ends it: the marks go and the status line
    // shows the score and moves again.
    device->key(main, VK_LEFT);
    run();
    EXPECT_TRUE(shell->note().empty());
    EXPECT_FALSE(shell->hintMarks().has_value());
    EXPECT_FALSE(marked(Rect::ofSize(shell->state().columnX[shown.from], kTableauTop, kCardSize, kCardSize)));
    expectTheScreenOfAFullRepaint("the marks are gone");

    // Asked again on the same board: the line is kept, no search.
    pressH();
    EXPECT_FALSE(shell->searching());
    EXPECT_EQ(shell->shownHint(), shown);
}

// A player who follows the hints wins: from a deal, each hint's move is
// made with the mouse, a press on the stock, a click, a double-click or a
// drag, until the game congratulates. From deal 4 a fresh solve after every
// move sends a run back and forth between the two red jacks for ever; the
// hints keep to one line.
TEST_F(HintTest, FollowingTheHintsWithTheMouseWinsTheGame)
{
    for (const std::uint32_t deal : {1234u, 4u}) {
        SCOPED_TRACE("deal " + std::to_string(deal));
        startDeal(deal, "[Defaults]\nDeck=2\nBeep=0\nTimedGame=0\nKeepGame=0\n");
        const auto frame = [this](int x, int y) { return Point{x, y} + main->clientArea().topLeft(); };
        const auto onCard = [&](int column, int slot, int into) {
            const CardRecord& card = shell->state().cards[shell->state().columns[column].slots[slot]];
            return frame(card.x + 20, card.y + into);
        };
        int moves = 0;
        for (; moves < 400 && !columnsEmpty(shell->state()); ++moves) {
            pressH();
            waitForTheSolver();
            ASSERT_TRUE(shell->shownHint().has_value()) << "after " << moves << " moves: " << shell->note();
            const solver::Move move = *shell->shownHint();
            const Column& from = shell->state().columns[move.from];
            int inColumns = 0;
            for (const Column& column : shell->state().columns) {
                inColumns += column.count;
            }
            const bool lastCard = move.kind == solver::Move::Kind::Home && shell->state().stockEmpty == 1 && inColumns == 1;
            switch (move.kind) {
            case solver::Move::Kind::Deal:
                device->click(main, frame(kStockX + 20, kStockY + 20));
                break;
            case solver::Move::Kind::Turn:
                device->click(main, onCard(move.from, from.count, 10));
                break;
            case solver::Move::Kind::Home:
                device->click(main, onCard(move.from, from.count, 10)).click(main, onCard(move.from, from.count, 10));
                break;
            case solver::Move::Kind::Run: {
                const Point start = onCard(move.from, from.count - move.count + 1, 5);
                const Column& to = shell->state().columns[move.to];
                const Point goal = to.count == 0 ? frame(columnXOf(move.to) + 20, 100) : onCard(move.to, to.count, 20);
                device->move(main, start).press(main, start).move(main, goal).release(main, goal);
                break;
            }
            }
            if (lastCard) {
                // The last card home: the congratulation waits for Enter.
                device->call([this] { device->key(system->activeWindow(), VK_RETURN); });
            }
            run();
            EXPECT_FALSE(shell->hintMarks().has_value()) << "the move ended the hint";
            device->advance(1000);  // no click is taken for half of a double-click
        }
        EXPECT_TRUE(columnsEmpty(shell->state()));
        EXPECT_EQ(shell->state().stockEmpty, 1);
        EXPECT_GT(moves, 104) << "every card went home, one at a time";
        ASSERT_EQ(device->messageBoxes().size(), 1u) << "after " << moves << " moves";
        EXPECT_EQ(device->messageBoxes()[0].text, "Congratulations, you've won!!");
        EXPECT_EQ(shell->note(), "Won! Score " + std::to_string(shell->state().score) + " in "
                                     + std::to_string(shell->state().moveCount) + " moves.")
            << "a won game is said lost or hinted at";
    }
}

// Deal 1 with its whole stock dealt at once cannot be won. Nothing is looked
// at while the stock lasts; the deal that empties it is said lost by the
// watch, once: after the next action the board is not looked at again, and
// H says it at once. A new deal starts afresh.
TEST_F(HintTest, ALostGameIsSaidOnceByTheWatchAndByTheHint)
{
    startDeal(1);
    for (int i = 0; i < 7; ++i) {
        space();
        EXPECT_FALSE(shell->searching()) << "the stock is not out";
    }
    space();
    ASSERT_EQ(shell->state().stockEmpty, 1);
    waitForTheSolver();
    EXPECT_EQ(shell->note(), kLost) << "said by itself after the deal";
    EXPECT_EQ(offRepaint(), "") << "the line shows the note alone";
    device->key(main, VK_LEFT);
    run();
    EXPECT_TRUE(shell->note().empty());
    EXPECT_FALSE(shell->searching());
    pressH();
    EXPECT_FALSE(shell->searching()) << "known already";
    EXPECT_EQ(shell->note(), kLost);
    EXPECT_FALSE(shell->hintMarks().has_value());

    device->key(main, VK_F2).call([this] { answerYes(); });
    run();
    EXPECT_TRUE(shell->note().empty());
    EXPECT_FALSE(shell->searching()) << "a new deal has its stock";
}

// With the stock out and the game still won by a line, the watch says
// nothing (a verdict is only given for a lost game); at start-up it looks
// at the game restored.
TEST_F(HintTest, AGameThatCanStillBeWonIsNotCommentedOn)
{
    GameState game;
    initColumnX(game);
    shuffleNumberedDeal(game, 4);
    dealOpening(game, Settings{}.backId());
    game.gameRunning = 1;
    const solver::Result line = solver::solve(game, {});
    ASSERT_EQ(line.verdict, solver::Verdict::Winnable);
    solver::QuietHost host;
    std::size_t played = 0;
    while (game.stockEmpty == 0) {
        ASSERT_LT(played, line.moves.size());
        ASSERT_TRUE(solver::playMove(game, host, Settings{}, line.moves[played++]));
    }
    const auto path = folder_.path() / "late.kvn";
    testsupport::writeSavedGame(path, game, 0);
    startGame(kIni, path.string());
    EXPECT_TRUE(shell->searching()) << "the restored game is looked at";
    waitForTheSolver();
    EXPECT_TRUE(shell->note().empty()) << shell->note();
}

// A search that uses its whole budget without a line says so, and the same
// board asks no second search.
TEST_F(HintTest, NoLineWithinTheBudgetIsSaidAndNotSearchedAgain)
{
    startDeal(59);  // won only after some 360,000 positions
    shell->setHintBudget(1000);
    pressH();
    waitForTheSolver();
    EXPECT_EQ(shell->note(), "No winning line found in 10 seconds.");
    EXPECT_FALSE(shell->hintMarks().has_value());
    device->key(main, VK_LEFT);
    run();
    pressH();
    EXPECT_FALSE(shell->searching());
    EXPECT_EQ(shell->note(), "No winning line found in 10 seconds.");
}

// The words of a hint fit the status line at the classic size, the longest
// a move can take too (a purple 12 carrying eleven cards from column 10
// onto the other purple 13 in column 9).
TEST_F(HintTest, TheWordsOfAHintFitTheClassicStatusLine)
{
    startDeal(7);
    GameState game = shell->state();
    Column& from = game.columns[9];
    Column& to = game.columns[8];
    from.count = 12;
    to.count = 1;
    for (int slot = 1; slot <= from.count; ++slot) {
        from.slots[slot] = static_cast<std::uint16_t>(slot);
        game.deckOrder[slot] = static_cast<std::uint16_t>(39 + 13 - slot);  // purple 12 down
    }
    to.slots[1] = 13;
    game.deckOrder[13] = 52;  // a purple 13
    const std::string longest = solver::hintWords(game, solver::Move{solver::Move::Kind::Run, 9, 12, 8});
    EXPECT_EQ(longest, "Move the purple 12 and the 11 cards on it from column 10 onto the purple 13 in column 9.");
    ASSERT_EQ(shell->statusWindow()->clientRect().width(), 675);
    const int room = 675 - 3;
    EXPECT_LE(DeviceContext::memory().textExtent(longest).width, room);
}

// H does nothing while paused, on an empty board, or in the classic game,
// which has no Hint.
TEST_F(HintTest, PausedEmptyOrClassicTheKeyHDoesNothing)
{
    startDeal(7, "[Defaults]\nDeck=2\nKeepGame=0\n");
    device->key(main, VK_F3);
    run();
    ASSERT_EQ(shell->state().paused, 1);
    pressH();
    EXPECT_FALSE(shell->searching());
    EXPECT_TRUE(shell->note().empty());

    startWith("[Defaults]\nAutoDeal=0\n");
    pressH();
    EXPECT_FALSE(shell->searching()) << "nothing to ask the solver about";
    EXPECT_TRUE(shell->note().empty());

    startDeal(7, "[Defaults]\nClassic=1\nDeck=2\n");
    const GameState before = shell->state();
    pressH();
    EXPECT_FALSE(shell->searching());
    EXPECT_TRUE(shell->note().empty());
    EXPECT_FALSE(shell->hintMarks().has_value());
    EXPECT_TRUE(shell->state() == before);
}

}  // namespace
}  // namespace kovani
