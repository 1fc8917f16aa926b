// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/display/BoardWindow.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>

namespace kovani {
namespace {

using platform::Bitmap;
using platform::Pixel;

// True when `rows` rows of the 56-wide image lie at (x, y) of the surface.
bool shows(const Bitmap& surface, int x, int y, const Bitmap& image, int rows = kCardSize)
{
    // Compares the full card width but only the first `rows` rows, since a card further down a
    // column covers all but the top strip of the one beneath.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kCardSize; ++c) {
            if (surface.pixel(x + c, y + r) != image.pixel(c, r)) {
                return false;
            }
        }
    }
    return true;
}

class BoardTest : public ::testing::Test {
protected:
    // The framework builds a new fixture for each test, so changed settings, cards and counters
    // never carry over from one test to another.
    test::BoardWindow board;
};

TEST_F(BoardTest, DealtBoardShowsBackgroundMarkersStockAndColumns)
{
    board.deal();
    // A reference to the window's surface, not a copy, so it must be read after the repaint that
    // deal() makes.
    const Bitmap& screen = board.pixels();
    testsupport::PictureOnFailure picture(screen, "dealt-board");

    const Pixel darkGreen = platform::pixelRgb(0, 128, 0);
    // Places are 65 pixels apart from x = 15: the ninth spans 535 to 590 (15 + 65 * 8), and the
    // stock follows at 600.
    EXPECT_EQ(screen.pixel(560, 30), darkGreen) << "the ninth place of the top row stays empty";
    EXPECT_EQ(screen.pixel(5, 300), darkGreen);
    EXPECT_EQ(screen.pixel(670, 500), darkGreen);

    for (int f = 0; f < kFoundationCount; ++f) {
        EXPECT_TRUE(shows(screen, 15 + 65 * f, 10, *board.images.bitmap(301))) << "pile " << f;
    }
    EXPECT_TRUE(shows(screen, 600, 10, *board.images.bitmap(101)));
    for (int i = 0; i < kColumnCount; ++i) {
        const int x = 15 + 65 * i;
        // Two face-down cards start at y = 75 and 80, each showing 5 rows before the next covers
        // it. Cards 1 to 20 are the face-down ones, so the face-up card of column i is number 21 +
        // i.
        EXPECT_TRUE(shows(screen, x, 75, *board.images.bitmap(101), 5)) << "column " << i;
        EXPECT_TRUE(shows(screen, x, 80, *board.images.bitmap(101), 5)) << "column " << i;
        EXPECT_TRUE(shows(screen, x, 85, *board.images.face(board.state.deckOrder[21 + i]))) << "column " << i;
        // The card at y = 85 ends at row 140, so row 141 is the first below it.
        EXPECT_EQ(screen.pixel(x + 20, 85 + 56), darkGreen) << "nothing below the top card";
    }
}

TEST_F(BoardTest, EmptyBoardBeforeAnyDealShowsBothMarkers)
{
    board.settings.backgroundColour = 4;
    // Erasing has to be requested as well: the colour is filled in by the erase message, not by
    // the paint.
    platform::ui().invalidateRect(board.window, nullptr, true);
    platform::ui().pumpUntilIdle();
    const Bitmap& screen = board.pixels();
    EXPECT_TRUE(shows(screen, 15, 10, *board.images.bitmap(301)));
    EXPECT_TRUE(shows(screen, 600, 10, *board.images.bitmap(302)));
    EXPECT_EQ(screen.pixel(300, 300), platform::pixelRgb(0, 0, 128));
}

TEST_F(BoardTest, FaceDownCardsAndStockFollowTheDeckAfterARepaint)
{
    board.deal();
    board.settings.Deck = 6;
    // A face-down card holds the number of its back in `face`, so the new deck setting alone would
    // change the stock but not the columns.
    for (int k = 1; k <= 20; ++k) {
        board.state.cards[k].face = 203;
    }
    repaintAll(board.window);
    EXPECT_TRUE(shows(board.pixels(), 600, 10, *board.images.bitmap(203)));
    EXPECT_TRUE(shows(board.pixels(), 80, 75, *board.images.bitmap(203), 5));
}

TEST_F(BoardTest, FoundationShowsItsLastCard)
{
    board.deal();
    // Foundation cards count from 1, so with a count of 2 the last card is cards[2]. Pile 2 stands
    // at x = 15 + 65 * 2 = 145.
    board.state.foundations[2].cards[1] = 27;
    board.state.foundations[2].cards[2] = 28;
    board.state.foundationCounts[2] = 2;
    repaintAll(board.window);
    EXPECT_TRUE(shows(board.pixels(), 145, 10, *board.images.face(28)));
}

TEST_F(BoardTest, FaceFiftyTwoIsDrawnAsAFace)
{
    // Asserted rather than expected, because the pointer is dereferenced below.
    ASSERT_NE(board.images.face(52), nullptr);
    EXPECT_EQ(board.images.face(53), nullptr) << "53 and above are backs and markers";
    board.deal();
    board.state.cards[21].face = 52;  // the top cards of columns 0 and 1
    board.state.cards[22].face = 1;
    repaintAll(board.window);
    EXPECT_TRUE(shows(board.pixels(), 15, 85, *board.images.face(52)));
    EXPECT_TRUE(shows(board.pixels(), 80, 85, *board.images.face(1)));
}

// The frames the stock shows over `ticks` timer ticks; -1 for a tick that
// drew nothing.
std::vector<int> stockFrames(test::BoardWindow& board, int ticks)
{
    std::vector<int> frames;
    for (int t = 0; t < ticks; ++t) {
        const int last = lastAnimationFrame(board.settings.backId());
        // Read before the call, which moves the frame on. A number past the last frame means the
        // cycle starts again at 0.
        const int before = board.state.animationFrame > last ? 0 : board.state.animationFrame;
        // An unchanged count of presents after the call is how a tick without drawing is
        // recognised.
        const int presents = board.device->presents();
        animateBack(board.window, board.state, board.settings, board.images);
        frames.push_back(board.device->presents() == presents ? -1 : before);
    }
    return frames;
}

TEST_F(BoardTest, AnimatedDecksCycleTheirFramesAfterTheDelay)
{
    struct Case {
        int deck;
        int frameCount;  // 0: never animates
    };
    const Case cases[] = {{0, 6}, {1, 2}, {5, 17}, {2, 0}, {3, 0}, {4, 0}, {6, 0}, {7, 0}};
    for (const Case& c : cases) {
        board.settings.Deck = static_cast<std::uint16_t>(c.deck);
        // Comes after the deck is set, because dealing gives the face-down cards their back, and
        // restarts the animation so that each deck begins at frame 0 with its whole delay ahead.
        board.deal();
        const int delay = board.state.animationDelay;
        // Covers the silent ticks, two full cycles and three ticks more, so the wrap to frame 0 is
        // seen twice.
        const std::vector<int> frames = stockFrames(board, delay - 1 + 2 * c.frameCount + 3);
        for (int t = 0; t < static_cast<int>(frames.size()); ++t) {
            // For deck 1, ticks delay - 1, delay and delay + 1 give frames 0, 1 and 0. A frame
            // count of 0 is caught first, which also avoids a modulo by zero.
            const int expected = (c.frameCount == 0 || t < delay - 1) ? -1 : (t - (delay - 1)) % c.frameCount;
            EXPECT_EQ(frames[t], expected) << "deck " << c.deck << " tick " << t;
        }
    }
    board.settings.Deck = 0;
    board.deal();
    board.state.animationFrame = 3;
    // With the delay already used up, the next call draws at once, here frame 3 of deck 0, bitmap
    // 1013.
    board.state.animationTicks = board.state.animationDelay;
    animateBack(board.window, board.state, board.settings, board.images);
    EXPECT_TRUE(shows(board.pixels(), 600, 10, *board.images.bitmap(1013)));
}

TEST_F(BoardTest, NoAnimationWhileHeldOrWhenTheStockIsEmpty)
{
    board.deal();
    // The delay is over, so only the hold can keep the first ticks from drawing.
    board.state.animationTicks = board.state.animationDelay;
    board.state.animationHold = 1;
    EXPECT_EQ(stockFrames(board, 3), (std::vector<int>{-1, -1, -1}));
    // Released first, so that the empty stock alone must stop the animation.
    board.state.animationHold = 0;
    board.state.stockEmpty = 1;
    EXPECT_EQ(stockFrames(board, 3), (std::vector<int>{-1, -1, -1}));
}

// The images prepared ahead for the board are the ones its paint draws: at
// a finer pixel scale, the renditions the paint asks for.
TEST_F(BoardTest, TheBoardsImagesAreTheOnesItsPaintDraws)
{
    std::set<std::string> asked;
    board.images.setFineArt([&](std::string_view name) {
        // An empty span means there is no rendition; the name is recorded and the paint falls back
        // on the classic image.
        asked.emplace(name);
        return std::span<const std::uint8_t>();
    });
    const auto named = [&] {
        std::set<std::string> names;
        for (const CardImages::Image& image : boardImages(board.state, board.settings)) {
            const int id = image.id;
            char name[16];
            // Builds the names the paint asks for, such as "face-07", "back-101" and "marker-302".
            // The set merges images listed more than once.
            std::snprintf(name, sizeof name, image.isFace ? "face-%02d" : id < 300 ? "back-%d" : "marker-%d", id);
            names.emplace(name);
        }
        return names;
    };
    const struct {
        const char* board;
        std::function<void()> make;
    } cases[] = {
        {"before any deal", [] {}},
        {"dealt", [&] { board.deal(); }},
        {"with a foundation's card and an empty stock", [&] {
             board.deal();
             board.state.foundations[2].cards[1] = 27;
             board.state.foundationCounts[2] = 1;
             board.state.stockEmpty = 1;
         }},
    };
    int scale = 2;
    for (const auto& c : cases) {
        c.make();
        // Each at a scale of its own, where no rendition is kept yet.
        board.system->setPixelScale(scale++);
        // Drops the names that the deal's own repaint asked for at the previous scale.
        asked.clear();
        repaintAll(board.window);
        // Equality works both ways: no image the paint needs is left out, and none is prepared
        // needlessly.
        EXPECT_EQ(named(), asked) << c.board;
        // Two empty sets would also be equal, so the paint must have asked for something.
        EXPECT_FALSE(asked.empty()) << c.board;
    }
}

}  // namespace
}  // namespace kovani
