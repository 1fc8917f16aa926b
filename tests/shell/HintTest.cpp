// SPDX-License-Identifier: GPL-3.0-or-later
// The hint of key H as the player meets it: the next move of a winning line
// shown on the board and taken back, a beep when there is none, and the game
// exactly as it was afterwards.

#include "tests/shell/ShellFixture.h"

#include "engine/Foundations.h"
#include "records/SavedGameFile.h"
#include "solver/Solver.h"
#include "tests/support/SavedGames.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace kovani {
namespace {

using namespace platform;

// A back that does not animate, so that the screen can be held against a
// repaint.
constexpr const char* kIni = "[Defaults]\nDeck=2\nBeep=1\nKeepGame=0\n";

class HintTest : public test::ShellFixture {
protected:
    void pressH()
    {
        device->key(main, 'H');
        run();
    }

    // The whole game state, the selection and the sprite's flag included,
    // and the menu items the moves set.
    void expectUnchanged(const GameState& before, bool undo, const std::string& what)
    {
        EXPECT_TRUE(shell->state() == before) << what << ": the hint changed the game";
        EXPECT_EQ(grayed(command::Undo), !undo) << what;
        EXPECT_FALSE(shell->sprite().created()) << what << ": the hint's sprite outlived it";
    }

    test::TemporaryFolder folder_{"kovani-hint"};
};

TEST_F(HintTest, AHintShowsTheNextMoveAndChangesNothing)
{
    startGame(kIni, "", nullptr, [this] { shell->startWithDeal(7); });
    // The solver's first move of deal 7 is a card moved between columns: the
    // card glides out and back.
    const solver::Result line = solver::solve(shell->state(), {});
    ASSERT_EQ(line.verdict, solver::Verdict::Winnable);
    ASSERT_EQ(line.moves.front().kind, solver::Move::Kind::Run);

    const GameState before = shell->state();
    const int beeps = device->beeps();
    const int writes = device->presents();
    pressH();
    expectUnchanged(before, false, "a card moved between columns");
    EXPECT_EQ(device->beeps(), beeps) << "a hint was found: no beep";
    EXPECT_GT(device->presents(), writes + 3) << "nothing glided";
    expectTheScreenOfAFullRepaint("after the hint");

    // After a deal from the stock, a hint again leaves the game as it was.
    device->key(main, VK_SPACE);
    run();
    const GameState dealt = shell->state();
    pressH();
    expectUnchanged(dealt, false, "after a deal");
    expectTheScreenOfAFullRepaint("after the second hint");
}

// A player who follows the hints wins: from a deal, each hint's move (what H
// shows) is made with the mouse, a press on the stock, a click, a
// double-click or a drag, until the game congratulates. From deal 4 a fresh
// solve after every move sends a run back and forth between the two red
// jacks for ever; the hints keep to one line.
TEST_F(HintTest, FollowingTheHintsWithTheMouseWinsTheGame)
{
    for (const std::uint32_t deal : {1234u, 4u}) {
        SCOPED_TRACE("deal " + std::to_string(deal));
        startGame("[Defaults]\nDeck=2\nBeep=0\nTimedGame=0\nKeepGame=0\n", "", nullptr,
                  [this, deal] { shell->startWithDeal(deal); });
        const auto frame = [this](int x, int y) { return Point{x, y} + main->clientArea().topLeft(); };
        const auto onCard = [&](int column, int slot, int into) {
            const CardRecord& card = shell->state().cards[shell->state().columns[column].slots[slot]];
            return frame(card.x + 20, card.y + into);
        };
        int moves = 0;
        for (; moves < 400 && !columnsEmpty(shell->state()); ++moves) {
            const std::optional<solver::Move> hint = shell->hintMove();
            ASSERT_TRUE(hint.has_value()) << "after " << moves << " moves";
            const solver::Move move = *hint;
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
            device->advance(1000);  // no click is taken for half of a double-click
        }
        EXPECT_TRUE(columnsEmpty(shell->state()));
        EXPECT_EQ(shell->state().stockEmpty, 1);
        EXPECT_GT(moves, 104) << "every card went home, one at a time";
        ASSERT_EQ(device->messageBoxes().size(), 1u) << "after " << moves << " moves";
        EXPECT_EQ(device->messageBoxes()[0].text, "Congratulations, you've won!!");
    }
}

TEST_F(HintTest, NoWinningLineBeepsAsTheBeepSettingSaysAndAPauseIgnoresTheKey)
{
    // Kings on eight columns with no column empty, and jacks on the other
    // two with no queen to go on: nothing can move.
    const auto path = folder_.path() / "stuck.kvn";
    testsupport::writeSavedGame(path, testsupport::stuckGame(), 1);
    for (const bool beep : {true, false}) {
        SCOPED_TRACE(beep ? "Beep=1" : "Beep=0");
        startGame(beep ? kIni : "[Defaults]\nDeck=2\nBeep=0\nKeepGame=0\n", path.string());
        const GameState before = shell->state();
        const int beeps = device->beeps();
        pressH();
        expectUnchanged(before, false, "no winning line");
        EXPECT_EQ(device->beeps(), beeps + (beep ? 1 : 0));
    }

    // Paused, H does nothing at all.
    device->key(main, VK_F3);
    run();
    ASSERT_EQ(shell->state().paused, 1);
    const GameState paused = shell->state();
    const int beeps = device->beeps();
    pressH();
    EXPECT_TRUE(shell->state() == paused);
    EXPECT_EQ(device->beeps(), beeps);
}

}  // namespace
}  // namespace kovani
