// SPDX-License-Identifier: GPL-3.0-or-later
// Static texts, icons and the bordered white strip.

#include "tests/platform/ui/dialogs/DialogFixture.h"

#include "platform/controls/Static.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/ui/SystemColours.h"
#include "tests/support/Picture.h"

namespace dialogtest {
namespace {

// Checks how static controls draw text, borders and icons, mostly by reading pixels back from the
// control's surface or the owner's frame. make() creates a control in the owner window and pumps
// until the system is idle, so its picture can be read straight away. Text tests measure the ink,
// the area that differs from the white background. Icon tests install an icon source, which is
// shared beyond the fixture and therefore reset when each test ends.
class StaticTest : public DialogFixture {
protected:
    // Runs even when an assertion ends the test early, and before the base class takes the window
    // system down, so no later test meets this one's icons.
    ~StaticTest() override { setIconSource({}); }

    Window* make(std::string_view text, std::uint32_t style, Rect r, int id = 120)
    {
        Window* s = system.createWindow(child("STATIC", text, WS_CHILD | WS_VISIBLE | style, r, owner, id));
        system.pumpUntilIdle();
        return s;
    }

    const Pixel white = toPixel(colours::kWindow);
};

TEST_F(StaticTest, TextIsAlignedAndWrappedOnWhite)
{
    struct Case {
        const char* name;
        std::uint32_t style;
        const char* text;
        int width;
        bool wraps;
        int align;  // -1 left, 0 centred, 1 right
    } cases[] = {
        {"left", SS_LEFT, "Score", 200, false, -1},
        {"centred", SS_CENTER, "Score", 200, false, 0},
        {"right", SS_RIGHT, "Score", 200, false, 1},
        {"wrapped", SS_LEFT, "You deserve a place in The Hall of Fame.", 120, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window* s = make(c.text, c.style, Rect::ofSize(10, 10, c.width, 64));
        const Bitmap& surface = s->surface();
        PictureOnFailure picture(surface, c.name);
        // The last pixel of the 64-high surface, far from the text: the white has to fill the
        // whole control and not just the lines.
        EXPECT_EQ(surface.pixel(c.width - 1, 63), white);
        const Rect ink = testsupport::inkBounds(surface, white);
        ASSERT_FALSE(ink.empty());
        // Ink from a single line fits within the font's height, so anything taller means a second
        // line.
        EXPECT_EQ(ink.height() > Font::system().metrics().height, c.wraps);
        const int leftGap = ink.left;
        const int rightGap = c.width - ink.right;
        if (c.align < 0) {
            EXPECT_LE(leftGap, 2);
        } else if (c.align > 0) {
            EXPECT_LE(rightGap, 2);
        } else {
            // The tolerance leaves room for rounding and for the blank space at the sides of the
            // glyphs.
            EXPECT_NEAR(leftGap, rightGap, 3);
        }
        system.destroyWindow(s);
    }
}

TEST_F(StaticTest, BorderedStripWithoutTextIsWhiteInsideABlackFrame)
{
    Window* strip = make("", WS_BORDER, Rect::ofSize(0, 400, 640, 20));
    // The owner's frame shows the strip together with what surrounds it, so the pixel at y 390,
    // ten rows above the strip, is the main window's green.
    const Bitmap* frame = device->frame(owner);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixel(0, 400), toPixel(rgb(0, 0, 0)));
    EXPECT_EQ(frame->pixel(320, 410), white);
    EXPECT_EQ(frame->pixel(320, 390), toPixel(rgb(0, 128, 0)));
    // The border takes one row at the top and one at the bottom: 20 - 2.
    EXPECT_EQ(strip->clientRect().height(), 18);
}

TEST_F(StaticTest, SettingTheTextRedrawsAtOnce)
{
    Window* s = make("", SS_LEFT, Rect::ofSize(10, 10, 100, 20));
    EXPECT_TRUE(testsupport::inkBounds(s->surface(), white).empty());
    EXPECT_TRUE(setDlgItemText(owner, 120, "Filename:"));
    // Read without a pump after the text was set, which is what shows that the redraw does not
    // wait for the message loop.
    EXPECT_FALSE(testsupport::inkBounds(s->surface(), white).empty());
    EXPECT_EQ(getDlgItemText(owner, 120), "Filename:");
    // The limit counts characters of text alone, with none given up for a terminator.
    EXPECT_EQ(getDlgItemText(owner, 120, 4), "File");
    EXPECT_TRUE(setDlgItemText(owner, 120, " -42 "));
    EXPECT_EQ(getDlgItemInt(owner, 120), -42);
    EXPECT_TRUE(setDlgItemText(owner, 120, "4x"));
    // Trailing letters make the whole text no number, rather than yielding 4; the blanks around
    // -42 above are accepted.
    EXPECT_EQ(getDlgItemInt(owner, 120), std::nullopt);
}

TEST_F(StaticTest, IconStaticTakesItsIconsSizeAndPixels)
{
    setIconSource([](std::string_view name, int scale) -> std::optional<Bitmap> {
        if (name != "KOVANI") {
            return std::nullopt;
        }
        Bitmap icon(32, 32, scale);
        icon.fill(toPixel(rgb(255, 0, 255)));
        return icon;
    });
    // Asks for 10 x 10 and ends up 32 x 32 with the same top left corner, since a found icon
    // decides the size.
    Window* found = make("KOVANI", SS_ICON, Rect::ofSize(150, 10, 10, 10));
    EXPECT_EQ(found->rect(), Rect::ofSize(150, 10, 32, 32));
    EXPECT_EQ(found->surface().pixel(31, 31), toPixel(rgb(255, 0, 255)));
    // The source knows no such name, so the control keeps the size it was given and stays blank.
    // It needs its own id because the first icon is still there.
    Window* missing = make("NOSUCH", SS_ICON, Rect::ofSize(150, 60, 10, 10), 121);
    EXPECT_EQ(missing->rect(), Rect::ofSize(150, 60, 10, 10));
    EXPECT_TRUE(testsupport::inkBounds(missing->surface(), white).empty());
    // Drawn at a finer pixel scale, the icon of that scale, at the same size.
    setIconSource([](std::string_view, int scale) -> std::optional<Bitmap> {
        Bitmap icon(32, 32, scale);
        // The colour tells which scale the control asked for.
        icon.fill(toPixel(scale == 1 ? rgb(255, 0, 255) : rgb(0, 128, 128)));
        return icon;
    });
    device->setPixelScale(2);
    system.pumpUntilIdle();
    // Rectangles and pixel positions are in units, so the size stays 32 and (31, 31) is still the
    // last unit at scale 2.
    EXPECT_EQ(found->rect(), Rect::ofSize(150, 10, 32, 32));
    EXPECT_EQ(found->surface().scale(), 2);
    EXPECT_EQ(found->surface().pixel(31, 31), toPixel(rgb(0, 128, 128)));
    device->setPixelScale(1);
    system.pumpUntilIdle();
    EXPECT_EQ(found->surface().pixel(31, 31), toPixel(rgb(255, 0, 255)));
}

}  // namespace
}  // namespace dialogtest
