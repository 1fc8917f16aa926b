// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/PauseScreen.h"

#include "tests/display/BoardWindow.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kovani {
namespace {

using platform::Bitmap;

// "Paused..." stands centred in the middle third of the window, in a
// 50-pixel heavy fixed-pitch font drawn over the board, on one tick; the
// next tick gives the band back to the board's colour.
TEST(PauseScreen, WordBlinksInTheMiddleThird)
{
    test::BoardWindow board;  // nothing dealt: the middle third is bare board
    platform::ui().invalidateRect(board.window, nullptr, true);
    platform::ui().pumpUntilIdle();
    const platform::Rect client = board.window->clientArea();
    const Bitmap before = testsupport::cut(board.pixels(), client);

    platform::FontDescription description;
    description.height = 50;
    description.weight = platform::fontweight::Heavy;
    description.pitchAndFamily = platform::fontfamily::Modern;
    const platform::Font font(description);
    const int third = client.height() / 3;
    Bitmap expected = before.clone();
    const platform::Rect band{0, third, client.width(), client.height() - third};
    testsupport::drawTextInto(expected, "Paused...", band,
                              platform::dt::Center | platform::dt::VCenter | platform::dt::SingleLine,
                              &font, platform::BackgroundMode::Transparent);
    ASSERT_GT(testsupport::differingPixels(expected, before), 1000) << "the word has ink";
    const platform::Pixel darkGreen = platform::pixelRgb(0, 128, 0);
    const platform::Rect word = testsupport::inkBounds(testsupport::cut(expected, band), darkGreen);
    EXPECT_LE(std::abs(word.left + word.right - band.width()), 6) << "centred across";
    EXPECT_LE(std::abs(word.top + word.bottom - band.height()), 10) << "centred down the band";

    PauseScreen pause;
    pause.drawPauseScreen(board.window, board.settings);
    EXPECT_EQ(pause.pauseBlink(), 1);
    {
        const Bitmap drawn = testsupport::cut(board.pixels(), client);
        testsupport::PictureOnFailure picture(drawn, "word");
        EXPECT_EQ(testsupport::differingPixels(drawn, expected), 0);
    }
    pause.drawPauseScreen(board.window, board.settings);
    EXPECT_EQ(pause.pauseBlink(), 0);
    const Bitmap blanked = testsupport::cut(board.pixels(), client);
    testsupport::PictureOnFailure picture(blanked, "blanked");
    EXPECT_EQ(testsupport::differingPixels(blanked, before), 0);
}

// The band is the middle third, rounded as the classic game rounded it: for
// a 580-pixel client from y 193 to 387, over the full width. The blank phase
// fills exactly that band with the board's colour.
TEST(PauseScreen, TheBandOfA580PixelClientRunsFrom193To387)
{
    test::BoardWindow board(580);
    board.settings.backgroundColour = 4;  // navy, to tell the band from the board
    PauseScreen pause;
    pause.drawPauseScreen(board.window, board.settings);  // the word
    pause.drawPauseScreen(board.window, board.settings);  // the band filled
    const platform::Rect client = board.window->clientArea();
    ASSERT_EQ(client.height(), 580);
    const platform::Pixel navy = platform::pixelRgb(0, 0, 128);
    for (const auto& [y, inBand] : {std::pair{192, false}, {193, true}, {386, true}, {387, false}}) {
        for (const int x : {0, 337, 674}) {
            EXPECT_EQ(board.pixels().pixel(client.left + x, client.top + y) == navy, inBand) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace kovani
