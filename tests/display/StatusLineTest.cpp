// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/StatusLine.h"

#include "tests/display/BoardWindow.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

namespace kovani {
namespace {

using platform::Bitmap;
using platform::Rect;

// Checks the status text both as a string and as pixels drawn into the strip. The fixture owns a
// board window with its strip; a test blanks the strip, draws a game state straight into it and
// cuts out the client area for comparison. The reference picture is either text drawn separately
// into a bitmap or the strip's own drawing on a blank background. Drawings stay on the strip until
// the next blanking, so each comparison has to start with one.
constexpr platform::Pixel kWhite = platform::pixelRgb(255, 255, 255);

// The game's status strip along the bottom of the board.
class StatusLineTest : public ::testing::Test {
protected:
    // The board is declared before the strip pointer, so it is already constructed when it is
    // asked for the strip here.
    StatusLineTest() : strip(board.addStatusStrip()) {}

    void blank()
    {
        // Pumping until idle handles the repaint now; left pending, it could later wipe out text
        // that a test draws directly.
        board.system->invalidateRect(strip, nullptr, true);
        board.system->pumpUntilIdle();
    }

    // Cutting to the client area puts its corner at 0,0, so the result lines up with a plain 675
    // by 20 bitmap.
    [[nodiscard]] Bitmap shown() const { return testsupport::cut(strip->surface(), strip->clientArea()); }

    test::BoardWindow board;
    platform::Window* strip = nullptr;
};

// Each text stands right-aligned in the strip's right half, from x 338 to
// 5 pixels short of the right edge, in the system font, black on white.
TEST_F(StatusLineTest, TimeScoreAndMovesStandAtTheRightOfTheStrip)
{
    ASSERT_EQ(strip->clientRect(), (Rect{0, 0, 675, 20}));
    struct Case {
        bool timed;
        int time;
        int score;
        int moves;
        const char* text;
    };
    const Case cases[] = {
        {true, 0, 0, 0, "   Time: 0 Score: 0 Moves: 0"},
        {true, 125, -10, 258, "   Time: 125 Score: -10 Moves: 258"},
        // The move count is unsigned: 40000 is not -25536, nor 65535 -1.
        {true, 32767, -32768, 65535, "   Time: 32767 Score: -32768 Moves: 65535"},
        {false, 0, 0, 40000, "Score: 0 Moves: 40000"},
        {false, 125, 35, 7, "Score: 35 Moves: 7"},
    };
    const Settings settings;
    for (const Case& c : cases) {
        GameState state;
        state.elapsedTime = static_cast<std::int16_t>(c.time);
        state.score = static_cast<std::int16_t>(c.score);
        state.moveCount = static_cast<std::uint16_t>(c.moves);
        EXPECT_EQ(StatusLine::statusText(c.timed, state), c.text);

        blank();
        StatusLine::drawStatusText(strip, c.timed, state, settings);
        const Bitmap drawn = shown();
        testsupport::PictureOnFailure picture(drawn, c.text);
        Bitmap expected(675, 20);
        expected.fill(kWhite);
        // The right edge is 675 - 5 = 670.
        testsupport::drawTextInto(expected, c.text, {338, 0, 670, 20}, platform::dt::Right);
        EXPECT_EQ(testsupport::differingPixels(drawn, expected), 0) << c.text;
        // Two empty pictures would also compare equal, so the ink itself is measured. Its right
        // end may fall up to 5 pixels short of 670.
        const Rect ink = testsupport::inkBounds(drawn, kWhite);
        EXPECT_GE(ink.left, 338) << c.text;
        EXPECT_GE(ink.right, 665) << c.text;
        EXPECT_LE(ink.right, 670) << c.text;
        EXPECT_GE(ink.height(), 9) << c.text;
    }

    Settings off;
    off.StatusBar = 0;
    // Without this the last case's text would still be on the strip and count as ink.
    blank();
    StatusLine::drawStatusText(strip, true, GameState{}, off);
    EXPECT_TRUE(testsupport::inkBounds(shown(), kWhite).empty()) << "nothing while the status bar is off";
}

// A text narrower than the one before it (an undo from 10 moves to 9, a
// penalty from 10 points to 9) leaves nothing of the wider one beside it.
TEST_F(StatusLineTest, ANarrowerTextLeavesNothingOfTheOneBefore)
{
    struct Case {
        bool timed;
        int scoreBefore, movesBefore, scoreAfter, movesAfter;
    };
    // In the third case both numbers shrink: "Score: -5 Moves: 100" becomes "Score: 5 Moves: 99",
    // losing the minus sign and a digit.
    const Case cases[] = {
        {false, 0, 10, 0, 9},
        {false, 10, 60, 9, 60},
        {false, -5, 100, 5, 99},
        {true, 100, 60, 99, 60},
    };
    const Settings settings;
    for (const Case& c : cases) {
        GameState before;
        before.score = static_cast<std::int16_t>(c.scoreBefore);
        before.moveCount = static_cast<std::uint16_t>(c.movesBefore);
        GameState after = before;
        after.score = static_cast<std::int16_t>(c.scoreAfter);
        after.moveCount = static_cast<std::uint16_t>(c.movesAfter);
        const std::string text = StatusLine::statusText(c.timed, after);

        blank();
        StatusLine::drawStatusText(strip, c.timed, after, settings);
        const Bitmap alone = shown();
        blank();
        StatusLine::drawStatusText(strip, c.timed, before, settings);
        // No blanking between these two draws: the second alone must remove the wider text.
        StatusLine::drawStatusText(strip, c.timed, after, settings);
        const Bitmap drawn = shown();
        testsupport::PictureOnFailure picture(drawn, text);
        EXPECT_EQ(testsupport::differingPixels(drawn, alone), 0) << StatusLine::statusText(c.timed, before) << " then " << text;
    }
}

}  // namespace
}  // namespace kovani
