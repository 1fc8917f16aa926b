// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of a window made larger than the board's shape: the menu bar
// across its top edge, the status line across its bottom edge, the board
// centred between them on its colour, and every press landing on the board
// where it is shown; the classic game keeps its classic window.

#include "tests/shell/ShellFixture.h"

#include "display/Board.h"
#include "platform/ui/SystemColours.h"

#include <gtest/gtest.h>

namespace kovani {
namespace {

using namespace platform;

class WindowFrameTest : public test::ShellFixture {
protected:
    [[nodiscard]] Window* statusLine() const { return main->children().front(); }
};

TEST_F(WindowFrameTest, ALargerWindowSpansItsBarsAndCentresTheBoard)
{
    startWith("[Defaults]\nKeepGame=0\n");
    ASSERT_TRUE(device->laidOutToSize(main));
    const Rect classic = main->clientArea();
    EXPECT_EQ(classic, Rect::ofSize(0, 20, 675, 560));

    device->resize(main, {1001, 720});
    run();
    ASSERT_EQ(main->surface().size(), (Size{1001, 720}));
    // The board keeps its size, centred below the menu bar.
    const Rect area = main->clientArea();
    EXPECT_EQ(area, Rect::ofSize(163, 20 + 70, 675, 560));
    // The status line along the bottom edge, across the window.
    const Rect status = statusLine()->rect();
    EXPECT_EQ(status.left + area.left, -1);
    EXPECT_EQ(status.width(), 1001 + 2);
    EXPECT_EQ(status.top + area.top, 720 - 21);

    const Bitmap& frame = *device->frame(main);
    const Pixel board = toPixel(boardColour(shell->settings()));
    const Pixel menu = toPixel(colours::kMenu);
    EXPECT_EQ(frame.pixel(990, 5), menu) << "the menu bar reaches the right edge";
    EXPECT_EQ(frame.pixel(5, 400), board) << "left of the board, its colour";
    EXPECT_EQ(frame.pixel(995, 400), board) << "right of the board";
    EXPECT_EQ(frame.pixel(500, 40), board) << "above the board";
    EXPECT_NE(frame.pixel(995, 710), board) << "the status line at the bottom right";
    int ink = 0;
    for (int y = 700; y < 719; ++y) {
        for (int x = 800; x < 1000; ++x) {
            ink += (frame.pixel(x, y) & 0xFF) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 40) << "its text drawn where it now lies, at the right";
    // The stock where the board now lies: a press there deals.
    const int dealt = shell->state().dealtCount;
    device->click(main, {area.left + kStockX + 20, area.top + kStockY + 20});
    run();
    EXPECT_EQ(shell->state().dealtCount, dealt + 10);

    // A size of nothing is no size: the window stays as it is.
    for (const Size none : {Size{0, 720}, Size{1001, 0}, Size{-5, 900}}) {
        device->resize(main, none);
        run();
        EXPECT_EQ(main->surface().size(), (Size{1001, 720}));
    }

    // Back to the board's own shape, back to the classic layout.
    device->resize(main, {675, 580});
    run();
    EXPECT_EQ(main->clientArea(), classic);
    EXPECT_EQ(statusLine()->rect(), Rect::ofSize(-1, 560 - 21, 677, 22));
}

TEST_F(WindowFrameTest, TheClassicGameKeepsItsWindow)
{
    startWith("[Defaults]\nClassic=1\n");
    EXPECT_FALSE(device->laidOutToSize(main));
    EXPECT_EQ(main->clientArea(), Rect::ofSize(0, 20, 675, 560));
}

}  // namespace
}  // namespace kovani
