// The hint of key H as the player meets it: the next move of a winning line
// shown on the board and taken back, a beep when there is none, and the game
// exactly as it was afterwards.

#include "tests/shell/ShellFixture.h"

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

TEST_F(HintTest, NoWinningLineBeepsAsTheBeepSettingSaysAndAPauseIgnoresTheKey)
{
    // The stock dealt out and every card on the board turned into a red
    // king: no king can move (no column is empty) and no pile takes one.
    GameState stuck = testsupport::dealtGame(8);
    for (int c = 0; c < kColumnCount; ++c) {
        const Column& column = stuck.columns[c];
        for (int s = 1; s <= column.count; ++s) {
            stuck.deckOrder[column.slots[s]] = 13;
            if (!isFaceDown(stuck.cards[column.slots[s]].face)) {
                stuck.cards[column.slots[s]].face = 13;
            }
        }
    }
    const auto path = folder_.path() / "stuck.kvn";
    testsupport::writeSavedGame(path, stuck, 1);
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
