// SPDX-License-Identifier: GPL-3.0-or-later
// Moving cards as the player does: presses, drags and releases injected as
// mouse input, the keyboard cursor with Tab, Enter and the arrows, and
// what the screen shows on the way, through the game's real message flow.

#include "tests/shell/ShellFixture.h"

#include "display/Board.h"
#include "display/StepGlide.h"

#include "engine/GameState.h"
#include "platform/ui/Controls.h"
#include "tests/support/SavedGames.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <system_error>
#include <vector>

namespace kovani {
namespace {

using namespace platform;

// Ten columns of three cards: two face down and one face up, the faces
// chosen for the moves the tests make.
//   0: red 5     1: red 6     2: green 8   3: red 9     4: blue 7
//   5: purple 6  6: red king  7: red ace   8: green 9, red 8, red 7 (a run)
//   9: blue 9, red 8 (no run) over one face-down card
const std::vector<std::vector<int>> kBoard = {
    {-30, -31, 5}, {-32, -33, 6}, {-34, -35, 34}, {-36, -37, 9}, {-38, -39, 20},
    {-40, -41, 45}, {-42, -43, 13}, {-44, -2, 1}, {35, 8, 7}, {-3, 22, 8},
};

class InputTest : public test::ShellFixture {
protected:
    void startAt(const std::vector<std::vector<int>>& columns, const std::string& ini = "")
    {
        const GameState position = testsupport::boardOf(columns);
        ASSERT_EQ(position.dealtCount % 10, 0) << "a position the game can restore";
        const auto path = folder_.path() / "position.kvn";
        testsupport::writeSavedGame(path, position);
        startGame(ini, path.string());
        ASSERT_EQ(main->text(), "Kovani - position");
    }

    // A client point of the board as a point of the window's frame, where
    // the device takes its mouse input.
    [[nodiscard]] Point frame(int x, int y) const { return Point{x, y} + main->clientArea().topLeft(); }
    [[nodiscard]] Rect frameRect(Rect client) const { return client.translated(main->clientArea().topLeft()); }

    [[nodiscard]] const CardRecord& top(int column) const { return shell->state().topCard(column); }
    [[nodiscard]] int count(int column) const { return shell->state().columns[column].count; }

    // Presses at (x, y), moves in `steps` equal steps to (toX, toY) and
    // releases there.
    void drag(int x, int y, int toX, int toY, int steps = 4, unsigned modifiers = 0)
    {
        device->move(main, frame(x, y)).press(main, frame(x, y));
        for (int i = 1; i <= steps; ++i) {
            device->move(main, frame(x + (toX - x) * i / steps, y + (toY - y) * i / steps), modifiers);
        }
        device->release(main, frame(toX, toY));
        run();
    }

    void key(unsigned vk)
    {
        device->key(main, vk);
        run();
    }

    // Where the mouse cursor was put, in client coordinates.
    [[nodiscard]] Point cursor() const { return device->pointer() - main->clientArea().topLeft(); }

    test::TemporaryFolder folder_{"kovani-input"};
};

TEST_F(InputTest, ADragMovesACardOntoAnotherAndEachStepIsOneWriteOfItsArea)
{
    startAt(kBoard);
    const int x0 = columnXOf(0);
    const int x1 = columnXOf(1);
    device->move(main, frame(x0 + 10, 95)).press(main, frame(x0 + 10, 95));
    run();
    device->forgetPresented();
    device->move(main, frame(x0 + 30, 300));
    run();
    // One present, of the union of the card's old and new places, after the
    // one of the marks of where the card may go.
    ASSERT_EQ(device->presented().size(), 2u);
    EXPECT_EQ(device->presented()[1].area, frameRect(Rect{x0, 85, x0 + 20 + 56, 290 + 56}));
    // The first step: board where the card was, with the face-down card
    // beneath complete again (its rows 5 to 55 at the top of the old place).
    EXPECT_TRUE(showsBitmap(x0, 80, 101)) << "the face-down card beneath shows whole";
    EXPECT_TRUE(showsFace(x0 + 20, 290, 5)) << "the sprite";
    device->forgetPresented();
    device->move(main, frame(x0 + 35, 310));
    run();
    ASSERT_EQ(device->presented().size(), 1u) << "the next step";
    EXPECT_EQ(device->presented()[0].area, frameRect(Rect{x0 + 20, 290, x0 + 25 + 56, 300 + 56}));

    device->move(main, frame(x1 + 10, 112)).release(main, frame(x1 + 10, 112));
    run();
    EXPECT_EQ(count(0), 2);
    EXPECT_EQ(count(1), 4);
    EXPECT_EQ(top(1).face, 5);
    EXPECT_EQ(top(1).y, 100);
    EXPECT_EQ(shell->state().moveCount, 1);
    EXPECT_FALSE(grayed(command::Undo));
    EXPECT_TRUE(showsFace(x1, 100, 5));
    EXPECT_TRUE(showsBitmap(x0, 80, 101));
}

TEST_F(InputTest, AClickWithoutMovingLeavesTheBoardAsItWas)
{
    startAt(kBoard);
    const Bitmap before = main->surface().clone();
    device->click(main, frame(columnXOf(3) + 20, 100));
    run();
    EXPECT_EQ(testsupport::differingPixels(main->surface(), before), 0);
    EXPECT_EQ(shell->state().moveCount, 0);
    EXPECT_EQ(count(3), 3);
}

TEST_F(InputTest, ARunMovesAsOneBlockAndARefusedDropGlidesBack)
{
    startAt(kBoard);
    // Green 9, red 8, red 7 of column 8 onto nothing that takes them.
    const int x8 = columnXOf(8);
    device->move(main, frame(x8 + 5, 80)).press(main, frame(x8 + 5, 80));
    run();
    EXPECT_EQ(shell->state().dragHeight, 86);
    device->forgetPresented();
    device->move(main, frame(x8 - 200, 300));
    run();
    ASSERT_EQ(device->presented().size(), 1u);
    EXPECT_EQ(device->presented()[0].area.height(), 300 - 80 + 86) << "one block, 86 pixels tall";
    EXPECT_TRUE(showsBitmap(x8 - 205, 295, 35, 15));
    EXPECT_TRUE(showsFace(x8 - 205, 325, 7));

    device->release(main, frame(x8 - 200, 300));
    run();
    EXPECT_EQ(count(8), 3) << "nothing took the run";
    EXPECT_TRUE(showsFace(x8, 105, 7));
    EXPECT_EQ(shell->state().moveCount, 0);
}

// A drop a column refuses glides the cards back and then draws their own
// column again, up to its top card, not the column they were dropped on.
// The glide's last step already shows them at home, so the screen is right
// either way; what is drawn last tells which column was drawn again.
TEST_F(InputTest, ARefusedDropDrawsTheRunsOwnColumnAgain)
{
    struct Case {
        const char* what;
        int fromColumn;
        int fromY;
        int toColumn;
        int toY;
    };
    const Case cases[] = {
        {"a card onto a top card", 0, 95, 2, 95},
        {"a card onto a covered card", 4, 95, 8, 80},
        {"a run onto a top card", 8, 80, 2, 100},
        {"a run onto a covered card", 8, 80, 9, 83},
    };
    for (const Case& c : cases) {
        // The classic game, whose last drawing is the column's: the marks of
        // where the cards may go are taken off after it.
        startAt(kBoard, "[Defaults]\nDeck=2\nClassic=1\n");
        drag(columnXOf(c.fromColumn) + 10, c.fromY, columnXOf(c.toColumn) + 30, c.toY);
        ASSERT_EQ(count(c.fromColumn), 3) << c.what << ": refused";
        ASSERT_FALSE(device->presented().empty());
        EXPECT_EQ(device->presented().back().area,
                  frameRect(Rect::ofSize(columnXOf(c.fromColumn), top(c.fromColumn).y, kCardSize, kCardSize)))
            << c.what << ": the last card drawn is the top card of the run's own column";
        expectTheScreenOfAFullRepaint(c.what);
    }
}

TEST_F(InputTest, AGlideTakesThreeStepsAndOneWhenItIsShort)
{
    startAt(kBoard);
    const int x4 = columnXOf(4);
    // Released far away over no column: two steps a third of the way each,
    // then the last, each one write; then the column's top is drawn again.
    device->move(main, frame(x4 + 10, 90)).press(main, frame(x4 + 10, 90)).move(main, frame(x4 + 10, 390));
    run();
    device->forgetPresented();
    device->release(main, frame(x4 + 10, 390));
    run();
    const auto& steps = device->presented();
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0].area, frameRect(Rect{x4, 285, x4 + 56, 385 + 56}));
    EXPECT_EQ(steps[1].area, frameRect(Rect{x4, 185, x4 + 56, 285 + 56}));
    EXPECT_EQ(steps[2].area, frameRect(Rect{x4, 85, x4 + 56, 185 + 56}));

    // Two pixels from home: only the last step. (Later than a double-click.)
    device->advance(1000);
    device->move(main, frame(x4 + 10, 90)).press(main, frame(x4 + 10, 90)).move(main, frame(x4 + 12, 92));
    run();
    device->forgetPresented();
    device->release(main, frame(x4 + 12, 92));
    run();
    ASSERT_GE(device->presented().size(), 1u);
    EXPECT_EQ(device->presented()[0].area, frameRect(Rect{x4, 85, x4 + 58, 143}));
    EXPECT_TRUE(device->presented().size() == 1 || device->presented()[1].area.height() == 56)
        << "after the one step only the column's cards are drawn";
    EXPECT_TRUE(showsFace(x4, 85, 20));
}

TEST_F(InputTest, WithShiftHeldNoSpriteFollowsButTheReleaseStillMoves)
{
    startAt(kBoard);
    const int x0 = columnXOf(0);
    device->move(main, frame(x0 + 10, 95)).press(main, frame(x0 + 10, 95));
    run();
    device->forgetPresented();
    device->move(main, frame(x0 + 40, 100), modifier::Shift).move(main, frame(columnXOf(1) + 10, 112), modifier::Shift);
    run();
    EXPECT_TRUE(device->presented().empty()) << "no sprite while Shift is held";
    device->release(main, frame(columnXOf(1) + 10, 112));
    run();
    EXPECT_EQ(top(1).face, 5);
}

// Both buttons held is still a drag: the sprite follows the pointer.
TEST_F(InputTest, WithBothButtonsHeldTheSpriteStillFollows)
{
    startAt(kBoard);
    const int x0 = columnXOf(0);
    device->move(main, frame(x0 + 10, 95)).press(main, frame(x0 + 10, 95)).press(main, frame(x0 + 10, 95), 2);
    device->move(main, frame(x0 + 30, 300));
    run();
    EXPECT_TRUE(showsFace(x0 + 20, 290, 5)) << "the sprite";
    device->move(main, frame(columnXOf(1) + 10, 112)).release(main, frame(columnXOf(1) + 10, 112), 2);
    device->release(main, frame(columnXOf(1) + 10, 112));
    run();
    EXPECT_EQ(top(1).face, 5);
    EXPECT_TRUE(showsFace(columnXOf(1), 100, 5));
}

// The board takes no wheel: turned over it, at rest or with a card lifted,
// it changes nothing and draws nothing.
TEST_F(InputTest, TheWheelOverTheBoardChangesNothing)
{
    startAt(kBoard);
    const int x0 = columnXOf(0);
    const GameState atRest = shell->state();
    device->forgetPresented();
    device->wheel(main, frame(x0 + 10, 95), -3).wheel(main, frame(300, 400), 2).wheel(main, frame(x0 + 20, 30), 1);
    run();
    EXPECT_TRUE(shell->state() == atRest);
    EXPECT_TRUE(device->presented().empty());

    device->move(main, frame(x0 + 10, 95)).press(main, frame(x0 + 10, 95)).move(main, frame(x0 + 30, 300));
    run();
    const GameState lifted = shell->state();
    device->forgetPresented();
    device->wheel(main, frame(x0 + 30, 300), -1).wheel(main, frame(x0 + 30, 300), 1);
    run();
    EXPECT_TRUE(shell->state() == lifted);
    EXPECT_TRUE(device->presented().empty());
    device->move(main, frame(columnXOf(1) + 10, 112)).release(main, frame(columnXOf(1) + 10, 112));
    run();
    EXPECT_EQ(top(1).face, 5) << "the drag went on as if the wheel had not turned";
}

TEST_F(InputTest, AShiftDragLeavesTheScreenAsARepaintDrawsIt)
{
    // The moves with Shift held carry no sprite, so the cards stay shown
    // where they lie until the release, wherever the pointer went.
    struct Case {
        const char* what;
        int column;  // the column whose top card (or run) is dragged
        Point grab;  // where it is taken, client coordinates
        Point drop;
        int movedTo;  // the column it lands on, -1 for none
        int home;     // the cards on the foundations after it
    };
    const Case cases[] = {
        {"refused by a column", 0, {columnXOf(0) + 10, 95}, {columnXOf(2) + 20, 112}, -1, 0},
        {"taken by a column", 0, {columnXOf(0) + 10, 95}, {columnXOf(1) + 20, 112}, 1, 0},
        {"over no column", 0, {columnXOf(0) + 10, 95}, {columnXOf(4) + 60, 400}, -1, 0},
        {"refused by a foundation", 0, {columnXOf(0) + 10, 95}, {columnXOf(0) + 20, 20}, -1, 0},
        {"taken by a foundation", 7, {columnXOf(7) + 10, 95}, {columnXOf(3) + 20, 20}, -1, 1},
        {"a run refused", 8, {columnXOf(8) + 10, 80}, {columnXOf(3) + 20, 300}, -1, 0},
        {"a run back home by a hair", 8, {columnXOf(8) + 10, 80}, {columnXOf(8) + 11, 81}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAt(kBoard);
        const int before = count(c.column);
        drag(c.grab.x, c.grab.y, c.drop.x, c.drop.y, 3, modifier::Shift);
        EXPECT_EQ(offRepaint(), "");
        EXPECT_EQ(count(c.column), before - (c.movedTo >= 0 || c.home > 0 ? 1 : 0));
        if (c.movedTo >= 0) {
            EXPECT_EQ(count(c.movedTo), 4);
        }
        const auto& piles = shell->state().foundationCounts;
        EXPECT_EQ(std::accumulate(piles.begin(), piles.end(), 0), c.home);
    }
}

TEST_F(InputTest, AfterMovesWithShiftTheFirstCarryingMoveTakesTheCardsFromTheirPlace)
{
    startAt(kBoard);
    const int x0 = columnXOf(0);
    device->move(main, frame(x0 + 10, 95)).press(main, frame(x0 + 10, 95));
    device->move(main, frame(x0 + 200, 300), modifier::Shift);
    run();
    device->move(main, frame(x0 + 250, 350));
    run();
    ASSERT_EQ(shell->state().spriteShown, 1);
    EXPECT_EQ(offRepaint(), "") << "the card at its place became board, the sprite shows at the pointer";
    EXPECT_TRUE(showsFace(x0 + 240, 340, 5));
    device->release(main, frame(x0 + 250, 350));
    run();
    EXPECT_EQ(offRepaint(), "");
    EXPECT_TRUE(showsFace(x0, 85, 5));
}

TEST_F(InputTest, AMoveWithTheButtonHeldThatBeganElsewhereMovesNothing)
{
    startAt(kBoard);
    const int x0 = columnXOf(0);
    drag(x0 + 10, 95, columnXOf(1) + 10, 112);  // dragCard stays set for a double-click
    ASSERT_EQ(top(1).face, 5);
    device->forgetPresented();
    // The button was pressed in another window and comes in held: no
    // capture was taken here, so the stale card is not carried.
    system->sendMessage(main, WM_MOUSEMOVE, MK_LBUTTON, makeLParam(300, 300));
    system->sendMessage(main, WM_LBUTTONUP, 0, makeLParam(300, 300));
    run();
    EXPECT_TRUE(device->presented().empty());
    EXPECT_EQ(top(1).face, 5);
    EXPECT_EQ(shell->state().carrying, 0);
}

TEST_F(InputTest, TheClassicUndoTakesTheMoveBackAndIsGrayedByEveryOtherChange)
{
    const std::string classic = "[Defaults]\nClassic=1\n";
    startAt(kBoard, classic);
    const auto moveFiveOntoSix = [this] { drag(columnXOf(0) + 10, 95, columnXOf(1) + 10, 112); };
    moveFiveOntoSix();
    ASSERT_FALSE(grayed(command::Undo));
    key(VK_BACK);
    EXPECT_EQ(count(0), 3);
    EXPECT_EQ(top(0).y, 85);
    EXPECT_EQ(shell->state().cards[shell->state().columns[0].slots[2]].strip, 5);
    EXPECT_EQ(shell->state().moveCount, 0);
    EXPECT_TRUE(grayed(command::Undo)) << "after an undo";
    EXPECT_TRUE(showsFace(columnXOf(0), 85, 5));
    EXPECT_TRUE(showsFace(columnXOf(1), 85, 6));

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a deal", [this] { key(VK_SPACE); }},
        {"a turn-up", [this] { device->click(main, frame(columnXOf(0) + 10, 82)); run(); }},
        {"a run move",
         [this] {
             // Red 8, red 7 of column 8 onto blue 9? no: onto green 9 ... the
             // run of red 8 and red 7 goes onto red 9 of column 3.
             drag(columnXOf(8) + 5, 92, columnXOf(3) + 10, 100);
         }},
    };
    for (const Case& c : cases) {
        startAt(kBoard, classic);
        moveFiveOntoSix();
        ASSERT_FALSE(grayed(command::Undo)) << c.what;
        c.change();
        EXPECT_TRUE(grayed(command::Undo)) << c.what;
        const int moves = shell->state().moveCount;
        key(VK_BACK);
        EXPECT_EQ(shell->state().moveCount, moves) << c.what << ": Backspace did nothing";
    }
}

// Every step goes back in turn to the start (Backspace, Ctrl+Z) and comes
// again (Ctrl+Y, Ctrl+Shift+Z): a move, a deal, a turn-up, a run, a card
// home, as the board showed them. Restart (F5) goes back to the start at
// once, and one Redo brings the game back. The items follow.
TEST_F(InputTest, EveryStepIsUndoneAndRedoneAndRestartGoesBackToTheStart)
{
    startAt(kBoard);
    EXPECT_TRUE(grayed(command::Undo));
    EXPECT_TRUE(grayed(command::Redo));
    EXPECT_TRUE(grayed(command::Restart));
    std::vector<GameState> boards{shell->state()};
    const auto step = [&](const char* what, const std::function<void()>& make) {
        make();
        EXPECT_FALSE(shell->state().cards == boards.back().cards) << what << " changed nothing";
        boards.push_back(shell->state());
    };
    // The red 5 onto the red 6; the face-down card of column 0 turned up;
    // the red 8 and red 7 onto the red 9; the red ace home; a deal.
    step("a move", [this] { drag(columnXOf(0) + 10, 95, columnXOf(1) + 10, 112); });
    step("a turn-up", [this] { device->click(main, frame(columnXOf(0) + 10, 82)); run(); });
    step("a run", [this] { drag(columnXOf(8) + 5, 92, columnXOf(3) + 10, 100); });
    step("a card home", [this] {
        device->click(main, frame(columnXOf(7) + 10, 100)).click(main, frame(columnXOf(7) + 10, 100));
        run();
    });
    step("a deal", [this] { key(VK_SPACE); });
    ASSERT_EQ(shell->historySteps(), boards.size() - 1) << "each was one step";
    const auto sameBoard = [](const GameState& a, const GameState& b) {
        return a.cards == b.cards && a.columns == b.columns && a.foundations == b.foundations
            && a.foundationCounts == b.foundationCounts && a.topY == b.topY && a.dealtCount == b.dealtCount
            && a.moveCount == b.moveCount;
    };
    const auto ctrl = [this](unsigned vk, unsigned more = 0) {
        device->keyDown(main, VK_CONTROL, modifier::Control);
        if ((more & modifier::Shift) != 0) {
            device->keyDown(main, VK_SHIFT, modifier::Control | modifier::Shift);
        }
        device->key(main, vk, modifier::Control | more);
        if ((more & modifier::Shift) != 0) {
            device->keyUp(main, VK_SHIFT, modifier::Control);
        }
        device->keyUp(main, VK_CONTROL);
        run();
    };
    for (std::size_t i = boards.size() - 1; i > 0; --i) {
        device->forgetPresented();
        if (i % 2 == 0) {
            key(VK_BACK);
        } else {
            ctrl('Z');
        }
        // The cards glide back in three steps before the board is painted;
        // a card turned down again does not move.
        EXPECT_EQ(device->presented().size(), i == 2 ? 1u : 4u) << "undo of step " << i;
        ASSERT_TRUE(sameBoard(shell->state(), boards[i - 1])) << "undo of step " << i;
        EXPECT_FALSE(grayed(command::Redo));
    }
    EXPECT_TRUE(grayed(command::Undo));
    EXPECT_TRUE(showsFace(columnXOf(0), 85, 5)) << "the board is drawn as it was";
    // Where they glide: the dealt cards back onto the stock, the card sent
    // home from its pile back onto its column, the run from the red 9 back
    // onto its own column.
    const auto glides = [&](std::size_t from, std::size_t to) {
        std::vector<std::uint16_t> moved;
        for (std::uint16_t card = 1; card <= kCardCount; ++card) {
            const CardRecord& a = boards[from].cards[card];
            const CardRecord& b = boards[to].cards[card];
            if (a.x != b.x || a.y != b.y) {
                moved.push_back(card);
            }
        }
        return StepGlide::between(boards[from], boards[to], moved);
    };
    const std::vector<StepGlide::Glide> deal = glides(5, 4);
    ASSERT_EQ(deal.size(), static_cast<std::size_t>(kColumnCount));
    for (const StepGlide::Glide& g : deal) {
        EXPECT_EQ(g.toX, kStockX);
        EXPECT_EQ(g.toY, kStockY);
        EXPECT_EQ(g.face, boards[5].cards[g.card].face) << "shown as dealt";
    }
    const std::vector<StepGlide::Glide> home = glides(4, 3);
    ASSERT_EQ(home.size(), 1u);
    EXPECT_EQ(home[0].fromX, columnXOf(0));
    EXPECT_EQ(home[0].fromY, kTopRowY);
    EXPECT_EQ(home[0].toX, columnXOf(7));
    const std::vector<StepGlide::Glide> run = glides(3, 2);
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(run[0].fromX, columnXOf(3));
    EXPECT_EQ(run[0].toX, columnXOf(8));
    EXPECT_LT(run[0].toY, run[1].toY) << "the lower card first, the other over it";
    // A card named that lies where it showed (turned down again) does not
    // glide; one that changes column at the same height does.
    const std::uint16_t turned = boards[1].columns[0].top();
    EXPECT_TRUE(StepGlide::between(boards[2], boards[1], std::vector<std::uint16_t>{turned}).empty());
    GameState across = boards[0];
    across.cards[turned].x = static_cast<std::int16_t>(columnXOf(4));
    const std::vector<StepGlide::Glide> sideways =
        StepGlide::between(boards[0], across, std::vector<std::uint16_t>{turned});
    ASSERT_EQ(sideways.size(), 1u);
    EXPECT_EQ(sideways[0].fromY, sideways[0].toY);
    EXPECT_EQ(sideways[0].toX, columnXOf(4));
    for (std::size_t i = 1; i < boards.size(); ++i) {
        ctrl(i % 2 == 0 ? 'Y' : 'Z', i % 2 == 0 ? 0 : modifier::Shift);
        ASSERT_TRUE(sameBoard(shell->state(), boards[i])) << "redo of step " << i;
    }
    EXPECT_TRUE(grayed(command::Redo));
    EXPECT_EQ(shell->state().foundationCounts[0], 1);
    EXPECT_EQ(shell->state().score, 10 + 1) << "a turn-up's 10 and a card home's 1, given back by the redo";

    key(VK_F5);
    EXPECT_TRUE(sameBoard(shell->state(), boards.front())) << "Restart goes back to the start";
    EXPECT_TRUE(grayed(command::Restart));
    ctrl('Y');
    EXPECT_TRUE(sameBoard(shell->state(), boards.back())) << "one Redo brings the game back";

    // A new step drops the steps undone.
    key(VK_BACK);
    ASSERT_FALSE(grayed(command::Redo));
    key(VK_SPACE);
    EXPECT_TRUE(grayed(command::Redo));
}

// The frames of an undone step's glide show the board beneath the gliding
// card, at the classic pixel scale and at a finer one alike.
TEST_F(InputTest, AnUndoneStepGlidesOverTheBoardAtEveryPixelScale)
{
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        startAt(kBoard, "[Defaults]\nDeck=2\n");
        device->setPixelScale(scale);
        run();
        ASSERT_EQ(main->surface().scale(), scale);
        drag(columnXOf(0) + 10, 95, columnXOf(1) + 10, 112);
        ASSERT_EQ(count(0), 2);
        device->forgetPresented();
        device->keepFrames(true);
        key(VK_BACK);
        device->keepFrames(false);
        const std::vector<Bitmap>& frames = device->keptFrames();
        ASSERT_EQ(frames.size(), 4u) << "three steps of the glide, then the board";
        const Pixel board = toPixel(boardColour(shell->settings()));
        for (std::size_t i = 0; i < 3; ++i) {
            const Bitmap& shown = frames[i];
            EXPECT_EQ(shown.scale(), scale);
            const Point empty = frame(400, 400);
            const Point stock = frame(kStockX + 20, kStockY + 30);
            EXPECT_EQ(shown.pixel(empty.x, empty.y), board) << "the board beneath, step " << i + 1;
            EXPECT_NE(shown.pixel(stock.x, stock.y), board) << "the stock beneath, step " << i + 1;
            EXPECT_EQ(shown.row(empty.y * scale + scale - 1)[empty.x * scale + scale - 1], board);
        }
        device->forgetPresented();
    }
}

TEST_F(InputTest, TheKeyboardCursorWalksTheTopRowAndTheColumns)
{
    startAt(kBoard);
    for (int i = 0; i < 7; ++i) {
        key(VK_RIGHT);
    }
    EXPECT_EQ(cursor(), (Point{columnXOf(7) + 28, 10})) << "foundation 7";
    key(VK_RIGHT);
    EXPECT_EQ(cursor(), (Point{columnXOf(0) + 28, 85})) << "column 0, its top card";
    key(VK_LEFT);
    EXPECT_EQ(cursor(), (Point{columnXOf(7) + 28, 10})) << "back to foundation 7";

    // Up and Down run along the face-up cards only.
    key(VK_TAB);  // columns, column 7
    for (int i = 0; i < 1; ++i) {
        key(VK_RIGHT);
    }
    EXPECT_EQ(cursor(), (Point{columnXOf(8) + 28, 105})) << "column 8's top card";
    key(VK_UP);
    key(VK_UP);
    EXPECT_EQ(cursor().y, 75) << "green 9";
    key(VK_UP);
    EXPECT_EQ(cursor().y, 75) << "nothing above the bottom card";
    key(VK_RIGHT);
    EXPECT_EQ(cursor().y, 95) << "column 9's top card, red 8";
    key(VK_UP);
    EXPECT_EQ(cursor().y, 80) << "blue 9";
    key(VK_UP);
    EXPECT_EQ(cursor().y, 80) << "the card below is face down";
    key(VK_DOWN);
    key(VK_DOWN);
    EXPECT_EQ(cursor().y, 95) << "nothing beyond the top card";

    // Tab from column 9 goes to the stock, where Enter deals.
    key(VK_TAB);
    EXPECT_EQ(cursor(), (Point{columnXOf(9) + 28, 10}));
    key(VK_RETURN);
    EXPECT_EQ(shell->state().dealtCount, 40);
    EXPECT_EQ(shell->state().keyCarry, 0);
}

TEST_F(InputTest, EnterLiftsAndPutsDownWhereTheRulesAllow)
{
    startAt(kBoard);
    key(VK_TAB);  // column 0
    key(VK_RETURN);
    EXPECT_EQ(shell->state().keyCarry, 1);
    EXPECT_EQ(shell->state().dragCard, shell->state().columns[0].top());
    key(VK_RIGHT);
    key(VK_RETURN);
    EXPECT_EQ(top(1).face, 5) << "red 5 onto red 6";
    EXPECT_EQ(shell->state().carrying, 0);

    // Green 8 does not go on blue 7: it glides back.
    key(VK_RIGHT);  // column 2
    key(VK_RETURN);
    key(VK_RIGHT);
    key(VK_RIGHT);  // column 4
    key(VK_RETURN);
    EXPECT_EQ(top(2).face, 34);
    EXPECT_EQ(top(4).face, 20);
    EXPECT_TRUE(showsFace(columnXOf(2), 85, 34));
    EXPECT_EQ(shell->state().moveCount, 1);

    // Enter on a face-down top card turns it up and carries nothing.
    key(VK_LEFT);
    key(VK_LEFT);
    key(VK_LEFT);
    key(VK_LEFT);  // column 0, its face-down top card
    key(VK_RETURN);
    EXPECT_FALSE(isFaceDown(top(0).face));
    EXPECT_EQ(shell->state().keyCarry, 0);
    EXPECT_EQ(shell->state().score, 10);
}

// The cursor's point is 5 pixels right of and below the middle of a card's
// top edge, so that the Enter that puts a carried card down lands inside
// the card aimed at. The card is drawn a third of a card lower and to the
// right of the card it is about to go on, so that this shows (5 pixels in
// the classic game), and glides home from there.
TEST_F(InputTest, AKeyboardCarryDrawsTheCardBelowTheCursorPoint)
{
    for (const auto& [ini, offset] : {std::pair{"", kCardSize / 3}, std::pair{"[Defaults]\nClassic=1\n", 5}}) {
        SCOPED_TRACE(ini);
        startAt(kBoard, std::string("[Defaults]\nDeck=2\n") + ini);
        key(VK_TAB);     // column 0
        key(VK_RETURN);  // red 5 lifted
        // Right, over red 6 of column 1, whose top edge is at y 85. The key's
        // own move draws the card; the pointer's move that the cursor's jump
        // queues comes later and must find it there already.
        system->sendMessage(main, WM_KEYDOWN, VK_RIGHT, 1);
        EXPECT_TRUE(showsFace(columnXOf(1) + offset, 85 + offset, 5)) << "the sprite, drawn by the key";
        run();
        EXPECT_EQ(cursor(), (Point{columnXOf(1) + 28 + 5, 85 + 5}));
        EXPECT_TRUE(showsFace(columnXOf(1) + offset, 85 + offset, 5)) << "the sprite, after the pointer's move";
        EXPECT_EQ(shell->carryMarks().shown(), offset != 5) << "the marks of where it may go";
        // Put back on its own column, it glides to its own place.
        key(VK_LEFT);
        key(VK_RETURN);
        EXPECT_EQ(top(0).face, 5);
        EXPECT_TRUE(showsFace(columnXOf(0), 85, 5));
        EXPECT_EQ(offRepaint(), "") << "put back";
        key(VK_RETURN);
        key(VK_RIGHT);
        key(VK_RETURN);
        EXPECT_EQ(top(1).face, 5);
        EXPECT_TRUE(showsFace(columnXOf(1), 100, 5));
        EXPECT_EQ(offRepaint(), "") << "put on the red 6";
    }
}

// While a card or a run is carried, the top cards of the columns that take
// it and the foundations that take it are marked at their corners (black,
// white, black, just outside the card), and nothing else; the marks go when
// it is put down, wherever that is. The classic game marks nothing.
TEST_F(InputTest, ThePlacesACarriedCardMayGoAreMarkedUntilItIsPutDown)
{
    struct Case {
        const char* what;
        int column;
        int pressY;
        std::vector<int> columns;  // marked
        int foundations;           // marked, from the first
        Point releaseAt;
    };
    const Case cases[] = {
        {"the red 7, onto the green 8 or the red 8", 8, 115, {2, 9}, 0, {columnXOf(2) + 20, 100}},
        {"the red ace, onto any empty foundation", 7, 95, {}, 8, {columnXOf(3) + 20, 20}},
        {"a run nothing takes", 8, 80, {}, 0, {300, 360}},
        {"the red 5, put back", 0, 95, {1}, 0, {columnXOf(0) + 20, 100}},
    };
    const auto pixel = [this](int x, int y) {
        const Point at = frame(x, y);
        return device->frame(main)->row(at.y)[at.x];
    };
    const Pixel black = 0x000000;
    const Pixel white = 0xFFFFFF;
    for (const bool classic : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (classic ? ", classic" : ""));
            startAt(kBoard, classic ? "[Defaults]\nDeck=2\nClassic=1\n" : "[Defaults]\nDeck=2\n");
            const Bitmap before = device->frame(main)->clone();
            const int x = columnXOf(c.column) + 10;
            device->move(main, frame(x, c.pressY)).press(main, frame(x, c.pressY));
            run();
            EXPECT_FALSE(shell->carryMarks().shown()) << "nothing is marked before the cards are carried";
            device->move(main, frame(300, 360));
            run();
            std::vector<Rect> expected;
            for (const int column : c.columns) {
                expected.push_back(Rect::ofSize(columnXOf(column), top(column).y, kCardSize, kCardSize));
            }
            for (int f = 0; f < c.foundations; ++f) {
                expected.push_back(Rect::ofSize(columnXOf(f), kTopRowY, kCardSize, kCardSize));
            }
            if (classic) {
                expected.clear();
            }
            const auto marked = shell->carryMarks().marked();
            EXPECT_EQ(std::vector<Rect>(marked.begin(), marked.end()), expected);
            for (const Rect& card : expected) {
                for (const Point corner : {Point{card.left - 1, card.top - 1}, Point{card.right, card.bottom},
                                           Point{card.left + 9, card.top - 3}, Point{card.right + 2, card.bottom - 9}}) {
                    EXPECT_EQ(pixel(corner.x, corner.y), black) << corner.x << "," << corner.y;
                }
                for (const Point line : {Point{card.left - 2, card.top - 2}, Point{card.right + 1, card.top + 5},
                                         Point{card.left + 5, card.bottom + 1}, Point{card.right - 8, card.bottom + 1}}) {
                    EXPECT_EQ(pixel(line.x, line.y), white) << line.x << "," << line.y;
                }
                EXPECT_EQ(pixel(card.left + kCardSize / 2, card.top - 2),
                          before.row(frame(0, card.top - 2).y)[frame(card.left + kCardSize / 2, 0).x])
                    << "the middle of each side is left alone";
            }
            EXPECT_EQ(offRepaint(), "") << "carried";
            device->move(main, frame(c.releaseAt.x, c.releaseAt.y)).release(main, frame(c.releaseAt.x, c.releaseAt.y));
            run();
            EXPECT_FALSE(shell->carryMarks().shown());
            for (const Rect& card : expected) {
                EXPECT_NE(pixel(card.left - 2, card.top - 2), white) << "the mark is gone";
            }
            EXPECT_EQ(offRepaint(), "") << "put down";
        }
    }
}

// The marks are drawn on the board's picture, and the screen magnifies
// them with it: at every scale the white line of a mark shows between its
// black ones.
TEST_F(InputTest, TheMarksOfACarriedCardShowAtEveryScale)
{
    for (const double scale : {1.0, 1.5, 2.37, 3.0}) {
        SCOPED_TRACE(scale);
        startAt(kBoard, "[Defaults]\nDeck=2\n");
        const Size size = main->rect().size();
        device->showScaled(main, {static_cast<int>(size.width * scale), static_cast<int>(size.height * scale)});
        device->move(main, frame(columnXOf(7) + 10, 95)).press(main, frame(columnXOf(7) + 10, 95));
        device->move(main, frame(300, 360));
        run();
        ASSERT_TRUE(shell->carryMarks().shown());
        const Bitmap& screen = *device->screen(main);
        // Across the top arm of the first foundation's mark, at its middle:
        // the darkest and the brightest screen pixel of the three rows.
        const Rect card = Rect::ofSize(columnXOf(0), kTopRowY, kCardSize, kCardSize);
        int brightest = 0;
        int darkestAbove = 255;
        for (int y = 0; y < screen.height(); ++y) {
            const Point at = device->toFrame(main, {static_cast<int>((card.left + 6) * scale), y});
            const Point client = at - main->clientArea().topLeft();
            const Pixel p = screen.row(y)[static_cast<int>((card.left + 6) * scale)];
            const int channels[] = {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                                    static_cast<int>(p & 0xFF)};
            if (client.y == card.top - 2) {
                brightest = std::max(brightest, *std::min_element(std::begin(channels), std::end(channels)));
            } else if (client.y == card.top - 3) {
                darkestAbove = std::min(darkestAbove, *std::max_element(std::begin(channels), std::end(channels)));
            }
        }
        EXPECT_GE(brightest, 200) << "the white line";
        EXPECT_LE(darkestAbove, 60) << "the black line outside it";
    }
}

// An empty column's place for the cursor is its top, where a king carried
// there by the keyboard goes.
TEST_F(InputTest, AKingCarriedByTheKeyboardGoesIntoAnEmptyColumn)
{
    // kBoard with column 7 empty and its cards given to columns 8 and 9.
    startAt({{-30, -31, 5}, {-32, -33, 6}, {-34, -35, 34}, {-36, -37, 9}, {-38, -39, 20}, {-40, -41, 45},
             {-42, -43, 13}, {}, {35, 8, 7, 1}, {-3, -44, 22, 8, 2}});
    key(VK_TAB);  // column 0
    for (int i = 0; i < 6; ++i) {
        key(VK_RIGHT);
    }
    key(VK_RETURN);  // the red king of column 6
    ASSERT_EQ(shell->state().keyCarry, 1);
    key(VK_RIGHT);  // the empty column 7
    EXPECT_EQ(cursor(), (Point{columnXOf(7) + 28 + 5, kTableauTop + 5}));
    key(VK_RETURN);
    EXPECT_EQ(count(7), 1);
    EXPECT_EQ(top(7).face, 13);
    EXPECT_EQ(top(7).y, kTableauTop);
    EXPECT_EQ(count(6), 2);
}

// A lifted card never has a deal or a new game land on it: Space waits for
// it, and a command puts it home first.
TEST_F(InputTest, ADoubleClickThatEndsAKeyboardCarryShowsTheCardBeneathWhole)
{
    startAt(kBoard);
    key(VK_TAB);
    for (int i = 0; i < 7; ++i) {
        key(VK_RIGHT);
    }
    key(VK_RETURN);  // the red ace of column 7 is carried by the keyboard
    ASSERT_EQ(shell->state().keyCarry, 1);
    // The first press is ignored while the card is carried; the first
    // release is refused by the green 9 low in column 8 and the card goes
    // home; the double-click then sends it to a foundation.
    const Point onGreenNine = frame(columnXOf(8) + 20, 80);
    device->click(main, onGreenNine).click(main, onGreenNine);
    run();
    ASSERT_EQ(shell->state().foundationCounts[0], 1) << "the ace went up";
    EXPECT_EQ(offRepaint(), "");
    EXPECT_TRUE(showsBitmap(columnXOf(7), 80, 101)) << "the face-down card it lay on, whole";
}

TEST_F(InputTest, ADoubleClickWhileCardsAreLiftedPutsThemBackFirst)
{
    // A second press comes before the release of the first: the system
    // reports it as a double-click while the cards are still lifted.
    struct Case {
        const char* what;
        bool byKeyboard;
        int column;
        bool goesHome;
    };
    const Case cases[] = {
        {"the mouse lifts a card no foundation takes", false, 0, false},
        {"the mouse lifts an ace", false, 7, true},
        {"the keyboard carries a card no foundation takes", true, 0, false},
        {"the keyboard carries an ace", true, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAt(kBoard);
        const int x = columnXOf(c.column) + 20;
        Point at = frame(x, 100);
        if (c.byKeyboard) {
            key(VK_TAB);
            for (int i = 0; i < c.column; ++i) {
                key(VK_RIGHT);
            }
            key(VK_RETURN);
            at = frame(300, 400);
            device->move(main, at).press(main, at);  // ignored while the keyboard carries
        } else {
            device->move(main, at).press(main, at);
            at = at + Point{2, 2};
            device->move(main, at);
        }
        run();
        ASSERT_NE(shell->state().dragCard, 0);
        device->press(main, at);
        run();
        EXPECT_EQ(offRepaint(), "") << "after the double-click";
        EXPECT_EQ(shell->state().foundationCounts[0], c.goesHome ? 1 : 0);
        device->release(main, at);
        run();
        EXPECT_EQ(offRepaint(), "") << "after the release";
        EXPECT_EQ(count(c.column), c.goesHome ? 2 : 3);
    }
}

TEST_F(InputTest, NothingLandsOnALiftedCard)
{
    startAt(kBoard);
    drag(columnXOf(0) + 10, 95, columnXOf(1) + 10, 112);  // red 5 onto red 6: Undo is available
    key(VK_TAB);
    key(VK_RIGHT);
    key(VK_RIGHT);  // column 2
    key(VK_RETURN);  // green 8 lifted
    ASSERT_EQ(shell->state().keyCarry, 1);
    key(VK_SPACE);
    EXPECT_EQ(shell->state().dealtCount, 30) << "Space waits";
    key(VK_BACK);
    EXPECT_EQ(shell->state().keyCarry, 0) << "Backspace put the card home first";
    EXPECT_EQ(top(2).face, 34);
    EXPECT_TRUE(showsFace(columnXOf(2), 85, 34));
    EXPECT_EQ(top(0).face, 5) << "then took the move back";
    EXPECT_TRUE(showsFace(columnXOf(0), 85, 5));

    key(VK_RETURN);  // green 8 lifted again
    key(VK_F2);
    EXPECT_EQ(shell->state().keyCarry, 0);
    EXPECT_EQ(shell->state().carrying, 0);
    EXPECT_EQ(system->capture(), nullptr);
    EXPECT_EQ(main->text(), dealCaption(shell->dealNumber())) << "a new game";
    EXPECT_EQ(shell->state().dealtCount, 30);
    key(VK_SPACE);
    EXPECT_EQ(shell->state().dealtCount, 40) << "and Space deals again";
}

TEST_F(InputTest, SpaceDealsOnceOnItsRelease)
{
    startAt(kBoard);
    device->keyDown(main, VK_SPACE).keyDown(main, VK_SPACE, 0, true).keyDown(main, VK_SPACE, 0, true);
    run();
    EXPECT_EQ(shell->state().dealtCount, 30);
    device->keyUp(main, VK_SPACE);
    run();
    EXPECT_EQ(shell->state().dealtCount, 40);
}

TEST_F(InputTest, UndoAfterARestoreNeverTouchesTheGameBefore)
{
    startAt(kBoard);
    const std::filesystem::path home = std::filesystem::current_path();
    ASSERT_EQ(::chdir(folder_.path().c_str()), 0);  // the dialog lists the current folder
    const auto path = folder_.path() / "other.kvn";
    testsupport::writeSavedGame(path, testsupport::dealtGame(1));
    drag(columnXOf(0) + 10, 95, columnXOf(1) + 10, 112);
    ASSERT_FALSE(grayed(command::Undo));
    device->call([this] {
        // The game in play, with its move, is given up after a question.
        device->type(system->activeWindow(), "other").key(system->activeWindow(), VK_RETURN).call([this] {
            answerYes();
        });
    });
    system->postMessage(main, WM_COMMAND, command::Restore, 0);
    run();
    ASSERT_EQ(main->text(), "Kovani - other");
    const GameState restored = shell->state();
    EXPECT_TRUE(grayed(command::Undo));
    key(VK_BACK);
    system->postMessage(main, WM_COMMAND, command::Undo, 0);
    run();
    EXPECT_EQ(shell->state().columns, restored.columns);
    EXPECT_EQ(shell->state().moveCount, restored.moveCount);
    std::error_code back;
    std::filesystem::current_path(home, back);
}

}  // namespace
}  // namespace kovani
