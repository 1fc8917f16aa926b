// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/DragSprite.h"

#include "engine/Moves.h"
#include "tests/display/BoardWindow.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/Picture.h"
#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovani {
namespace {

using platform::Bitmap;
using platform::Pixel;
using platform::Rect;
using namespace testsupport::cards;

const Pixel kDarkGreen = platform::pixelRgb(0, 128, 0);  // the board's colour unless the player chose another

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

std::string text(Rect r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// The rules' upward calls on the board window, as the shell makes them.
class BoardHost : public GameHost {
public:
    BoardHost(test::BoardWindow& board, DragSprite& sprite) : board_(board), sprite_(sprite) {}

    void drawCardNow(std::uint16_t face, int x, int y) override
    {
        board_.images.drawCardToWindow(board_.window, x, y, face);
    }
    void drawBitmapNow(int bitmapId, int x, int y) override
    {
        board_.images.drawBitmapToWindow(board_.window, x, y, bitmapId);
    }
    void setMenuItemEnabled(int, bool) override {}
    MessageAnswer showMessage(Message, MessageIcon, MessageButtons, bool) override { return MessageAnswer::Ok; }
    void createSprite(int height) override
    {
        sprite_.createDragBitmaps(board_.window, height);
        sprite_.composeDragImage(board_.window);
    }
    void glideSprite(int fromX, int fromY) override { sprite_.glideDragSprite(board_.window, fromX, fromY); }
    void releaseSprite() override { sprite_.releaseDragBitmaps(); }
    void releaseCapture() override {}

private:
    test::BoardWindow& board_;
    DragSprite& sprite_;
};

class DragSpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Client and surface coincide: the board window has no menu bar.
        ASSERT_EQ(board.window->clientArea().left, 0);
        ASSERT_EQ(board.window->clientArea().top, 0);
    }

    // The position on the board window, painted in full.
    void show(const Layout& columns)
    {
        state = testsupport::boardOf(columns, board.settings.backId());
        repaintAll(board.window);
        board.device->forgetPresented();
    }

    // A press as the input handling makes it: the rules lift the cards and
    // the sprite is made, but nothing shows until the first move.
    std::uint16_t lift(int column, int x, int y)
    {
        state.sourceColumn = static_cast<std::uint16_t>(column);
        state.pointer = {i16(x), i16(y)};
        state.spriteShown = 0;
        pressColumn(state, host);
        if (state.dragCard != 0) {
            sprite.createDragBitmaps(board.window, state.dragHeight);
            sprite.composeDragImage(board.window);
        }
        return state.dragCard;
    }

    // A move of the pointer with the button held.
    void moveTo(int x, int y)
    {
        state.lastPointer = state.pointer;
        state.pointer = {i16(x), i16(y)};
        sprite.stepDragSprite(board.window, x, y, state.lastPointer.x, state.lastPointer.y);
    }

    // Where the sprite lies for a pointer position.
    [[nodiscard]] Rect placeAt(int x, int y) const
    {
        return Rect::ofSize(x - state.grabOffset.x, y - state.grabOffset.y, kCardSize, state.dragHeight);
    }

    // The write one step from pointer position a to b should make.
    [[nodiscard]] std::string stepArea(platform::Point a, platform::Point b) const
    {
        return text(intersect(unite(placeAt(a.x, a.y), placeAt(b.x, b.y)), board.window->clientRect()));
    }

    // The areas put on the screen since the last look, all of the board
    // window.
    std::vector<std::string> presented()
    {
        std::vector<std::string> areas;
        for (const auto& p : board.device->presented()) {
            EXPECT_EQ(p.window, board.window);
            areas.push_back(text(p.area));
        }
        board.device->forgetPresented();
        return areas;
    }

    [[nodiscard]] const Bitmap& screen() const { return board.pixels(); }

    test::BoardWindow board;
    GameState& state = board.state;
    DragSprite sprite{board.state, board.settings, board.images};
    BoardHost host{board, sprite};
};

// At the first step the run's old place shows the board, and on its top
// the rows of the card beneath that the run had covered.
TEST_F(DragSpriteTest, FirstStepUncoversTheBoardAndTheCardBeneath)
{
    struct Case {
        const char* what;
        Layout columns;
        int pressY;
        std::int8_t backgroundColour;
        Pixel boardColour;
        int coveredRows;  // of the card beneath: 15, 5, or 0 with no card beneath
    };
    const Pixel navy = platform::pixelRgb(0, 0, 128);
    const Case cases[] = {
        {"a card on a face-up card", {{blue(12), red(8)}}, 100, 2, kDarkGreen, 15},
        {"a card on a face-down card", {{down(blue(12)), red(8)}}, 90, 2, kDarkGreen, 5},
        {"the only card of a column", {{red(8)}}, 80, 2, kDarkGreen, 0},
        {"a run of three on a face-up card", {{blue(12), green(9), red(8), red(7)}}, 95, 4, navy, 15},
    };
    for (const Case& c : cases) {
        board.settings.backgroundColour = c.backgroundColour;
        show(c.columns);
        ASSERT_NE(lift(0, 35, c.pressY), 0) << c.what;
        const Rect oldPlace = placeAt(35, c.pressY);
        ASSERT_EQ(oldPlace.topLeft(), (platform::Point{15, state.cards[state.dragCard].y})) << c.what;
        const Rect newPlace = placeAt(295, c.pressY + 250);

        moveTo(295, c.pressY + 250);
        testsupport::PictureOnFailure picture(screen(), c.what);
        EXPECT_EQ(presented(), std::vector<std::string>{text(unite(oldPlace, newPlace))}) << c.what;

        Bitmap expected(kCardSize, state.dragHeight);
        expected.fill(c.boardColour);
        if (c.coveredRows != 0) {
            const std::uint16_t beneath = state.columns[0].slots[state.pickedSlot - 1];
            const std::uint16_t face = state.cards[beneath].face;
            const Bitmap* image = isFaceDown(face) ? board.images.bitmap(face) : board.images.face(face);
            ASSERT_NE(image, nullptr);
            for (int row = c.coveredRows; row < kCardSize; ++row) {
                for (int x = 0; x < kCardSize; ++x) {
                    expected.setPixel(x, row - c.coveredRows, image->pixel(x, row));
                }
            }
        }
        EXPECT_EQ(testsupport::differingPixels(testsupport::cut(screen(), oldPlace), expected), 0) << c.what;
        EXPECT_EQ(screen().pixel(oldPlace.left + 20, oldPlace.bottom - 1), c.boardColour) << c.what;
        EXPECT_EQ(testsupport::differingPixels(testsupport::cut(screen(), newPlace), sprite.dragImage()), 0)
            << c.what;
        sprite.releaseDragBitmaps();
    }
}

// Each step is one write of the rectangle covering the sprite's old and new
// places, cut to the window; the sprite follows the pointer at the offset
// of the press, also partly outside the window.
TEST_F(DragSpriteTest, EachStepWritesTheUnionOfOldAndNewPlacesOnce)
{
    struct Case {
        Layout columns;
        int pressX, pressY;
    };
    const std::vector<platform::Point> path = {{38, 98},  {300, 300}, {660, 310}, {640, 500},
                                               {10, 320}, {301, 540}, {302, 541}, {302, 541}};
    const Case cases[] = {
        {{{blue(12), red(8)}}, 41, 97},
        {{{purple(9), blue(8), purple(7), blue(6), purple(5)}}, 20, 76},
    };
    for (const Case& c : cases) {
        show(c.columns);
        ASSERT_NE(lift(0, c.pressX, c.pressY), 0);
        for (const platform::Point& to : path) {
            const platform::Point from{state.pointer.x, state.pointer.y};
            moveTo(to.x, to.y);
            EXPECT_EQ(presented(), std::vector<std::string>{stepArea(from, to)})
                << "sprite of " << state.dragHeight << " from " << from.x << "," << from.y << " to " << to.x << ","
                << to.y;
        }
        sprite.releaseDragBitmaps();
    }
}

// A run is composed of its cards 15 pixels apart and moves as one opaque
// block; where it has been, the board comes back.
TEST_F(DragSpriteTest, ARunMovesAsOneOpaqueBlock)
{
    show({{purple(9), blue(8), purple(7), blue(6), purple(5)}, {red(2), down(blue(3)), green(11)}, {blue(13)}});
    const Bitmap before = screen().clone();
    ASSERT_NE(lift(0, 35, 80), 0);
    ASSERT_EQ(state.dragHeight, 116);

    const Bitmap& image = sprite.dragImage();
    ASSERT_EQ(image.width(), 56);
    ASSERT_EQ(image.height(), 116);
    for (int i = 0; i < 5; ++i) {
        const Bitmap* face = board.images.face(state.cards[state.columns[0].slots[1 + i]].face);
        const int rows = i < 4 ? 15 : 56;
        EXPECT_EQ(testsupport::differingPixels(testsupport::cut(image, Rect::ofSize(0, 15 * i, 56, rows)),
                                               testsupport::cut(*face, Rect::ofSize(0, 0, 56, rows))),
                  0)
            << "card " << i;
    }

    moveTo(100, 85);  // over the second column
    moveTo(165, 90);  // over the third
    testsupport::PictureOnFailure picture(screen());
    EXPECT_EQ(testsupport::differingPixels(testsupport::cut(screen(), placeAt(165, 90)), image), 0);
    const Rect secondColumn = Rect::ofSize(80, 75, 56, 200);
    EXPECT_EQ(testsupport::differingPixels(testsupport::cut(screen(), secondColumn),
                                           testsupport::cut(before, secondColumn)),
              0);
    EXPECT_EQ(presented(), (std::vector<std::string>{stepArea({35, 80}, {100, 85}), stepArea({100, 85}, {165, 90})}));
}

// A drag over other cards that comes back to where it started leaves every
// pixel of the board as it was.
TEST_F(DragSpriteTest, DragOverOtherCardsAndBackLeavesTheBoardAsItWas)
{
    for (const int pressY : {90, 120, 130}) {  // a run of four, a run of two, the top card
        show({{down(red(1)), purple(10), blue(9), purple(8), purple(7)}, {green(4), blue(5)}, {down(purple(6))}});
        const Bitmap before = screen().clone();
        ASSERT_NE(lift(0, 40, pressY), 0);
        for (const platform::Point& to : std::vector<platform::Point>{
                 {60, pressY + 5}, {110, pressY - 10}, {170, 90}, {240, 200}, {105, 80}, {41, pressY}, {40, pressY}}) {
            moveTo(to.x, to.y);
        }
        testsupport::PictureOnFailure picture(screen(), "back from y " + std::to_string(pressY));
        EXPECT_EQ(testsupport::differingPixels(screen(), before), 0) << "press at y " << pressY;
        sprite.releaseDragBitmaps();
    }
}

// The glide to the cards' recorded place takes a third of the way twice
// (cut toward zero) and then the rest; when a third is no pixel at all it
// takes only the last step.
TEST_F(DragSpriteTest, GlideTakesThirdsOfTheWayThenTheRest)
{
    struct Case {
        int dx, dy;  // the release, from where the pointer would hold the card in place
        std::vector<platform::Point> steps;
    };
    const Case cases[] = {
        {30, -9, {{20, -6}, {10, -3}, {0, 0}}},
        {-7, 5, {{-5, 4}, {-3, 3}, {0, 0}}},
        {2, 40, {{2, 27}, {2, 14}, {0, 0}}},
        {-100, 0, {{-67, 0}, {-34, 0}, {0, 0}}},
        {2, -2, {{0, 0}}},
        {-2, 2, {{0, 0}}},
        {0, 0, {{0, 0}}},
    };
    for (const Case& c : cases) {
        show({{blue(12), red(8)}, {green(3)}});
        const Bitmap before = screen().clone();
        ASSERT_NE(lift(0, 35, 100), 0);
        const platform::Point home{35, 100};  // the card lies at 15, 90
        moveTo(home.x + c.dx, home.y + c.dy);
        presented();

        sprite.glideDragSprite(board.window, home.x + c.dx, home.y + c.dy);
        std::vector<std::string> expected;
        platform::Point at{home.x + c.dx, home.y + c.dy};
        for (const platform::Point& step : c.steps) {
            const platform::Point next{home.x + step.x, home.y + step.y};
            expected.push_back(stepArea(at, next));
            at = next;
        }
        const std::string what = "release at " + std::to_string(c.dx) + "," + std::to_string(c.dy);
        EXPECT_EQ(presented(), expected) << what;
        testsupport::PictureOnFailure picture(screen(), what);
        EXPECT_EQ(testsupport::differingPixels(screen(), before), 0) << what << ": the card is home";
        sprite.releaseDragBitmaps();
    }
}

// A press and a release without a move in between draw the sprite once, at
// its own place, and the board looks as it did.
TEST_F(DragSpriteTest, PressAndReleaseInPlaceChangeNoPixel)
{
    struct Case {
        Layout columns;
        int pressY;
    };
    const Case cases[] = {
        {{{blue(12), red(8)}}, 95},
        {{{down(blue(12)), down(red(3)), red(8)}}, 140},
        {{{red(8)}}, 75},
        {{{blue(12), green(9), red(8), red(7)}}, 90},
    };
    for (const Case& c : cases) {
        show(c.columns);
        const Bitmap before = screen().clone();
        ASSERT_NE(lift(0, 50, c.pressY), 0);
        sprite.glideDragSprite(board.window, 50, c.pressY);
        EXPECT_EQ(presented(), std::vector<std::string>{text(placeAt(50, c.pressY))}) << "press at y " << c.pressY;
        EXPECT_EQ(testsupport::differingPixels(screen(), before), 0) << "press at y " << c.pressY;
        sprite.releaseDragBitmaps();
    }
}

// A drag moves the sprite at every move of the pointer: once the drag is
// under way, neither its steps, short or across the board, nor the glide at
// the drop allocate memory.
TEST_F(DragSpriteTest, StepsAndTheGlideAllocateNothing)
{
    show({{purple(9), blue(8), purple(7), blue(6), purple(5)}, {red(2), down(blue(3)), green(11)}});
    ASSERT_NE(lift(0, 35, 80), 0);
    const platform::Point path[] = {{37, 81}, {300, 300}, {660, 500}, {10, 320}, {302, 541}, {240, 260}};
    const auto dragAndDrop = [&] {
        for (const platform::Point& to : path) {
            moveTo(to.x, to.y);
        }
        sprite.glideDragSprite(board.window, 240, 260);
        state.pointer = {35, 80};
    };
    dragAndDrop();  // the first step repairs the place of the lift, once per drag
    presented();
    const testsupport::AllocationsSince allocations;
    dragAndDrop();
    EXPECT_EQ(allocations.count(), 0u);
}

TEST_F(DragSpriteTest, RedrawColumnTailDrawsFromTheSlotUp)
{
    show({{down(blue(3)), down(red(4)), green(9), red(8)}, {red(5)}});
    const Bitmap before = screen().clone();
    const Rect column = Rect::ofSize(15, 75, 56, 81);
    board.window->surface().fill(column, kDarkGreen);

    sprite.redrawColumnTail(board.window, 0, 2);
    EXPECT_EQ(screen().pixel(40, 79), kDarkGreen) << "the first card is left out";
    const Rect fromSecond = Rect::ofSize(15, 80, 56, 76);
    EXPECT_EQ(
        testsupport::differingPixels(testsupport::cut(screen(), fromSecond), testsupport::cut(before, fromSecond)), 0);

    sprite.redrawColumnTail(board.window, 0, 0);
    testsupport::PictureOnFailure picture(screen());
    EXPECT_EQ(testsupport::differingPixels(screen(), before), 0);
}

// The undo of a move onto a card glides the card home; afterwards the
// window shows what a full repaint of the board shows.
TEST_F(DragSpriteTest, UndoGlideLeavesWhatARepaintShows)
{
    struct Case {
        std::vector<int> column;  // the column the card comes from and goes back to
        int pressY;
    };
    const Case cases[] = {
        {{blue(12), red(8)}, 90},
        {{down(blue(12)), down(blue(2)), red(8)}, 85},
        {{red(8)}, 75},
    };
    for (const Case& c : cases) {
        show({c.column, {purple(3), green(10)}, {}, {blue(4), down(red(1)), red(9)}});
        ASSERT_NE(lift(0, 40, c.pressY), 0);
        sprite.releaseDragBitmaps();
        state.dropColumn = 3;
        state.pointer = {220, 100};
        ASSERT_EQ(moveToColumn(state, cardAtPointer(state, 3)), 1);
        repaintAll(board.window);
        presented();

        ASSERT_EQ(undoMove(state, host), 1);
        const std::string what = "back to y " + std::to_string(c.pressY);
        EXPECT_EQ(presented().size(), 3u) << what << ": two thirds of the way, then the rest";
        const Bitmap afterUndo = screen().clone();
        repaintAll(board.window);
        testsupport::PictureOnFailure picture(afterUndo, what);
        EXPECT_EQ(testsupport::differingPixels(afterUndo, screen()), 0) << what;
        EXPECT_FALSE(sprite.created()) << what;
    }
}

}  // namespace
}  // namespace kovani
