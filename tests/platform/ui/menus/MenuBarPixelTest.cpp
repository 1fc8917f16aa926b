// SPDX-License-Identifier: GPL-3.0-or-later
// What the menu bar and an open popup look like, pixel by pixel.

#include "platform/gdi/Font.h"
#include "platform/menus/MenuLayout.h"
#include "platform/ui/Metrics.h"
#include "tests/support/Picture.h"

#include "MenuTestWindow.h"

#include <algorithm>

namespace {

using namespace platform;

// Compares menu drawing with exact pixels read from the window's frame, for the bar and for a
// popup opened from the keyboard. Each test takes its rectangles from a freshly computed BarLayout
// or PopupLayout with the system font, so the drawing is checked against the layout code and not
// against fixed positions. Popup layouts start at their own origin and are moved into frame
// coordinates before a pixel is read. Colour checks are exact, while text is judged by its darkest
// channel or by where its ink ends.
constexpr Pixel kBlack = pixelRgb(0, 0, 0);
constexpr Pixel kWhitePixel = pixelRgb(255, 255, 255);
constexpr Pixel kDarkGrey = pixelRgb(128, 128, 128);
constexpr Pixel kNavy = pixelRgb(0, 0, 128);

class MenuPixelTest : public menutest::MenuWindowTest {
protected:
    // The layout is computed anew from the menu the window has now, so a call after setMenu
    // measures the new titles. The index counts from 0 and must name an existing title.
    [[nodiscard]] Rect titleRect(int index) const
    {
        BarLayout bar;
        bar.compute(*getMenu(window_), Font::system());
        return bar.titles[static_cast<std::size_t>(index)];
    }
    // Takes the minimum over the red, green and blue of each pixel: black gives 0, dark grey 128,
    // white 255. Navy also gives 0, because its red is 0, so a highlighted item reads like black
    // text. An empty rectangle gives 255.
    [[nodiscard]] int darkestIn(const Bitmap& frame, Rect r) const
    {
        int darkest = 255;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const Pixel p = frame.pixel(x, y);
                darkest = std::min({darkest, int{redOf(p)}, int{greenOf(p)}, int{blueOf(p)}});
            }
        }
        return darkest;
    }
    // The rightmost column in a row band that is not the background.
    [[nodiscard]] static int rightmostInk(const Bitmap& b, int top, int bottom, int right, Pixel background)
    {
        // Goes column by column from the right, so the first hit is the answer. The right bound is
        // exclusive, and -1 means the band holds only background.
        for (int x = right - 1; x >= 0; --x) {
            for (int y = top; y < bottom; ++y) {
                if (b.pixel(x, y) != background) {
                    return x;
                }
            }
        }
        return -1;
    }
};

TEST_F(MenuPixelTest, MnemonicIsUnderlinedAndTheBarHasALineUnderIt)
{
    // The clone keeps the picture with the mark, since the frame is drawn again once the menu is
    // replaced.
    const Bitmap withMark = device_->frame(window_)->clone();
    testsupport::PictureOnFailure picture(withMark);
    auto plain = menutest::testMenu();
    plain[0].text = "Game";
    system_->setMenu(window_, createMenu(plain));
    const Bitmap& without = *device_->frame(window_);

    // The only difference the mark makes is a black line below the text.
    const Rect title = titleRect(0);
    int differing = 0;
    for (int y = 0; y < metrics::kMenuBarHeight; ++y) {
        for (int x = title.left; x < title.right; ++x) {
            if (withMark.pixel(x, y) != without.pixel(x, y)) {
                ++differing;
                EXPECT_EQ(withMark.pixel(x, y), kBlack) << x << "," << y;
                EXPECT_GT(y, Font::system().metrics().ascent) << "below the baseline";
            }
        }
    }
    EXPECT_GE(differing, 4);

    for (int x : {0, 300, 674}) {
        EXPECT_EQ(withMark.pixel(x, metrics::kMenuBarHeight - 1), kBlack);
        EXPECT_EQ(withMark.pixel(x, 0), kWhitePixel);
    }
}

TEST_F(MenuPixelTest, GrayingABarItemRedrawsItInDarkGreyAtOnce)
{
    const Rect title = titleRect(2);
    EXPECT_EQ(darkestIn(*device_->frame(window_), title), 0);
    enableMenuItem(getMenu(window_), 401, MF_GRAYED);
    const Bitmap& frame = *device_->frame(window_);  // no message pumped
    testsupport::PictureOnFailure picture(frame);
    // A darkest value of 128 proves that no black pixel of the old title is left. It also needs
    // the title's rectangle to stop above the black line at the foot of the bar.
    EXPECT_EQ(darkestIn(frame, title), 128);
    EXPECT_EQ(darkestIn(frame, titleRect(1)), 0) << "other titles stay black";
}

TEST_F(MenuPixelTest, OpenPopupHasFrameShadowColumnsAndHighlight)
{
    // Alt+G, then down to Pause past the grayed Undo.
    device_->keyDown(window_, VK_MENU, modifier::Alt).key(window_, 'G', modifier::Alt).keyUp(window_, VK_MENU);
    // The highlight goes from item 0 to item 1, then over the grayed item 2 to item 3.
    device_->key(window_, VK_DOWN).key(window_, VK_DOWN);
    device_->call([this] {
        const Bitmap& frame = *device_->frame(window_);
        (void)testsupport::savePicture(frame, "menus-open-popup");
        testsupport::PictureOnFailure picture(frame);
        Window* open = popup();
        // A failure here leaves only the lambda, so the Escape keys after it are still sent.
        ASSERT_NE(open, nullptr);
        PopupLayout layout;
        layout.compute(*getMenu(window_)->items()[0].popup, Font::system(), 0);
        // The popup's top is counted from below the bar, the frame's rows from the top of the bar.
        const Point origin{open->rect().left, metrics::kMenuBarHeight + open->rect().top};
        const Rect box = layout.box.translated(origin);

        EXPECT_EQ(frame.pixel(box.left, box.top + 5), kBlack) << "frame";
        EXPECT_EQ(frame.pixel(box.right - 1, box.bottom - 1), kBlack);
        // The box's right edge is exclusive: right - 1 is the last column of the frame, and right
        // is the first of the shadow.
        EXPECT_EQ(frame.pixel(box.right, box.top + 10), kDarkGrey) << "shadow right";
        EXPECT_EQ(frame.pixel(box.left + 10, box.bottom + 1), kDarkGrey) << "shadow below";
        EXPECT_EQ(frame.pixel(box.right, box.top), pixelRgb(0, 128, 0)) << "the board shows beside the shadow";

        const Rect pause = layout.items[3].translated(origin);
        EXPECT_EQ(frame.pixel(pause.left + 2, pause.top + 1), kNavy) << "highlighted item";
        const Rect undo = layout.items[2].translated(origin);
        // This also shows that Undo is not highlighted, as navy would give 0.
        EXPECT_EQ(darkestIn(frame, undo), 128) << "grayed item";

        // Shortcuts share one right-aligned column: "F2" and "Alt+X" end together.
        const Rect deal = layout.items[0].translated(origin);
        const Rect exit = layout.items[5].translated(origin);
        // Passing box.right - 1 keeps the black frame column out of the scan, which would
        // otherwise count as ink in both rows.
        const int dealEnd = rightmostInk(frame, deal.top, deal.bottom, box.right - 1, kWhitePixel);
        const int exitEnd = rightmostInk(frame, exit.top, exit.bottom, box.right - 1, kWhitePixel);
        EXPECT_NEAR(dealEnd, exitEnd, 2);
        // Two labels without shortcuts could also end close together, so the ink must reach well
        // past the start of the label.
        EXPECT_GT(dealEnd, deal.left + layout.labelLeft + 60);
    });
    device_->key(window_, VK_ESCAPE).key(window_, VK_ESCAPE);
    system_->pumpUntilIdle();
}

// A checked item shows its mark in the room before the labels, in the
// item's ink; taking the mark away leaves that room blank.
TEST_F(MenuPixelTest, ACheckedItemShowsItsMarkBeforeItsLabel)
{
    Menu* bar = getMenu(window_);
    const int id = bar->items()[0].popup->items()[0].id;
    // The checked pass comes first, so the second pass has a mark to take away.
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        (void)checkMenuItem(bar, id, checked ? MF_CHECKED : MF_UNCHECKED);
        device_->keyDown(window_, VK_MENU, modifier::Alt).key(window_, 'G', modifier::Alt).keyUp(window_, VK_MENU);
        device_->key(window_, VK_DOWN);  // the first item no longer lit
        device_->call([this, checked] {
            const Bitmap& frame = *device_->frame(window_);
            testsupport::PictureOnFailure picture(frame);
            PopupLayout layout;
            layout.compute(*getMenu(window_)->items()[0].popup, Font::system(), 0);
            const Point origin{popup()->rect().left, metrics::kMenuBarHeight + popup()->rect().top};
            const Rect first = layout.items[0].translated(origin);
            // The room ends where the labels begin, so label text cannot darken it.
            const Rect room{first.left, first.top, origin.x + layout.labelLeft, first.bottom};
            EXPECT_EQ(darkestIn(frame, room), checked ? 0 : 255);
        });
        // The menu must be closed again before the next pass opens it with Alt+G.
        device_->key(window_, VK_ESCAPE).key(window_, VK_ESCAPE);
        system_->pumpUntilIdle();
    }
    // The loop left the item unchecked, so 0 is expected here, distinct from the answer for an id
    // that no item has.
    EXPECT_EQ(checkMenuItem(bar, id, MF_UNCHECKED), 0u);
    EXPECT_EQ(checkMenuItem(bar, -12345, MF_CHECKED), kMenuItemNotFound);
}

}  // namespace
