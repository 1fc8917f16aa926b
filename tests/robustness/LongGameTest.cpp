// SPDX-License-Identifier: GPL-3.0-or-later
// One long game through the real message loop, from the deal to Exit: every
// deal from the stock, moves and their undo, a pause, a save and a restore,
// Remove, a won game with the Winner and High Scores dialogs, and the rules
// checked at every step. Run alone under valgrind it is also the leak and
// memory-error check of the whole program.

#include "tests/shell/ShellFixture.h"

#include "engine/Foundations.h"
#include "engine/Moves.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/ui/Controls.h"
#include "shell/HighScoreDialogs.h"
#include "tests/robustness/GameInvariants.h"
#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovani {
namespace {

using namespace platform;

class LongGameTest : public test::ShellFixture {
protected:
    [[nodiscard]] Point frame(int x, int y) const { return Point{x, y} + main->clientArea().topLeft(); }

    // Presses and releases a key; `inside` answers the modal window it opens.
    void key(unsigned vk, const std::function<void()>& inside = {})
    {
        device->key(main, vk);
        if (inside) {
            device->call(inside);
        }
        run();
        device->advance(1000);  // never half of a double-click
        expectSound();
    }

    void drag(Point from, Point to)
    {
        device->move(main, from).press(main, from).move(main, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        device->move(main, to).release(main, to);
        run();
        device->advance(1000);
        expectSound();
    }

    // Opens a command's dialog and answers it with `inside`.
    void command(int id, const std::function<void(Window*)>& inside)
    {
        device->call([this, inside] { inside(system->activeWindow()); });
        system->postMessage(main, WM_COMMAND, static_cast<WParam>(id), 0);
        run();
        expectSound();
    }

    void expectSound()
    {
        EXPECT_EQ(test::brokenInvariants(shell->state(), shell->settings().backId()), std::vector<std::string>{});
    }

    // A single card that may go onto another column's top card: from, to.
    [[nodiscard]] std::optional<std::pair<int, int>> aMove() const
    {
        const GameState& s = shell->state();
        for (int a = 0; a < kColumnCount; ++a) {
            for (int b = 0; b < kColumnCount; ++b) {
                if (a != b && s.columns[a].count != 0 && s.columns[b].count != 0
                    && fitsOn(s.topCard(a).face, s.topCard(b).face)) {
                    return std::pair{a, b};
                }
            }
        }
        return std::nullopt;
    }

    [[nodiscard]] Point onTop(int column) const
    {
        return frame(columnXOf(column) + 20, shell->state().topCard(column).y + 10);
    }
};

TEST_F(LongGameTest, OneGameFromTheDealToExit)
{
    startWith("[Defaults]\nBeep=0\n");
    const GameState& s = shell->state();
    key(VK_F2);
    ASSERT_EQ(s.dealtCount, 30);

    // Every deal from the stock, and one more that finds it empty.
    for (int deal = 1; deal <= 8; ++deal) {
        key(VK_SPACE);
        ASSERT_EQ(s.dealtCount, deal == 8 ? kCardCount : 30 + 10 * deal) << "deal " << deal;
    }
    ASSERT_EQ(s.dealtCount, kCardCount);
    key(VK_SPACE, [this] { device->key(system->activeWindow(), VK_RETURN); });
    ASSERT_EQ(device->messageBoxes().size(), 1u);
    EXPECT_EQ(device->messageBoxes()[0].text, "There are no more cards");

    // Moves, each taken back and made again, then the face-down cards turned up.
    int moves = 0;
    for (int round = 0; round < 6; ++round) {
        const auto move = aMove();
        if (!move) {
            break;
        }
        const auto [from, to] = *move;
        drag(onTop(from), onTop(to));
        ASSERT_EQ(s.moveCount, moves + 1) << from << " to " << to;
        key(VK_BACK);
        ASSERT_EQ(s.moveCount, moves);
        drag(onTop(from), onTop(to));
        ++moves;
        if (isFaceDown(s.topCard(from).face)) {
            device->click(main, onTop(from));
            run();
            device->advance(1000);
        }
    }
    EXPECT_GT(moves, 0) << "this deal has moves to make";

    // A pause over a minute of ticks, the Remove of what can go home, the
    // keyboard's carry and a save and restore of the game.
    key(VK_F3);
    for (int tick = 0; tick < 120; ++tick) {
        device->wait(Shell::kTimerPeriodMs);
    }
    run();
    key(VK_F3);
    key(VK_F10);
    key(VK_TAB);
    key(VK_RETURN);
    key(VK_RIGHT);
    key(VK_RETURN);
    const GameState played = s;
    command(command::Save, [this](Window* d) { device->type(d, "long").key(d, VK_RETURN); });
    // The game with its moves is given up after a question: Yes.
    device->key(main, VK_F2).call([this] { answerYes(); });
    run();
    ASSERT_EQ(s.dealtCount, 30);
    command(command::Restore, [this](Window* d) { device->type(d, "long").key(d, VK_RETURN); });
    EXPECT_EQ(s.columns, played.columns);
    EXPECT_EQ(s.score, played.score);
    EXPECT_EQ(main->text(), "Kovani - long");

    // A game near its end, won by Remove: the Winner dialog takes a name,
    // the High Scores dialog follows; then the table is erased from the menu.
    const GameState near = testsupport::nearTheEnd({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}, {}, {}}, 12);
    testsupport::writeSavedGame(workFolder() / "near.kvn", near);
    // The game in play, with its moves, is given up after a question.
    command(command::Restore, [this](Window* d) {
        device->type(d, "near").key(d, VK_RETURN).call([this] { answerYes(); });
    });
    std::vector<std::string> captions;
    key(VK_F10, [&] {
        captions.push_back(system->activeWindow()->text());
        device->type(system->activeWindow(), "Long Game").key(system->activeWindow(), VK_RETURN);
        device->call([&] {
            captions.push_back(system->activeWindow()->text());
            device->key(system->activeWindow(), VK_ESCAPE);
        });
    });
    EXPECT_EQ(captions, (std::vector<std::string>{"Winner", "High Scores"}));
    EXPECT_TRUE(columnsEmpty(s));
    EXPECT_EQ(s.gameRunning, 0);
    ASSERT_EQ(shell->highScores().count(), 1);
    command(command::HighScores, [this](Window* d) {
        device->click(d, centreOf(getDlgItem(d, HighScoreDialogs::kEraseId)));
        device->call([this] { device->type(system->activeWindow(), "y"); });
    });
    EXPECT_EQ(shell->highScores().count(), 0);

    // Exit ends the message loop.
    device->keyDown(main, VK_MENU, modifier::Alt).key(main, 'X', modifier::Alt).keyUp(main, VK_MENU);
    EXPECT_FALSE(run()) << "the loop has ended";
}

}  // namespace
}  // namespace kovani
