// SPDX-License-Identifier: GPL-3.0-or-later
// Push buttons and check boxes: clicks, keys, check state and looks.

#include "tests/platform/ui/dialogs/DialogFixture.h"

#include "platform/controls/Button.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/ui/SystemColours.h"
#include "tests/support/Picture.h"

namespace dialogtest {
namespace {

// Drives push buttons and check boxes in the main window with scripted mouse and key input, then
// checks the commands they send, their check state and their pixels. make() puts a button into the
// owner window and pumps until the system is idle; input then goes to the owner, in the owner's
// coordinates, and another pump lets it be handled. A button's commands arrive at the owner's
// procedure, which logs them in mainHeard, and clicks() picks them out of that log. The log grows
// over a whole test, so a test that counts per case has to clear it first.
class ButtonTest : public DialogFixture {
protected:
    Window* make(int id, std::uint32_t style, Rect r = Rect::ofSize(100, 100, 80, 28), std::string_view text = "Ok")
    {
        Window* b = system.createWindow(child("BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r, owner, id));
        system.pumpUntilIdle();
        return b;
    }

    [[nodiscard]] std::vector<Heard> clicks() const
    {
        std::vector<Heard> out;
        std::copy_if(mainHeard.begin(), mainHeard.end(), std::back_inserter(out),
                     [](const Heard& h) { return h.message == WM_COMMAND; });
        return out;
    }
};

TEST_F(ButtonTest, ClickNeedsPressAndReleaseInside)
{
    // The default button covers x 100 to 180 and y 100 to 128, so this is its centre (100 + 80 /
    // 2, 100 + 28 / 2); the other point lies well clear of it.
    const Point in{140, 114};
    const Point out{300, 300};
    struct Case {
        const char* name;
        std::vector<Point> path;  // press at the first point, move through the rest, release at the last
        std::size_t expected;
    } cases[] = {
        {"press and release inside", {in, in}, 1},
        {"press outside, release inside", {out, in}, 0},
        {"press inside, release outside", {in, out}, 0},
        {"out and back in before the release", {in, out, in}, 1},
    };
    Window* b = make(101, BS_PUSHBUTTON);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One button serves all the cases, so the log is emptied to keep an earlier case's click
        // out of this count.
        mainHeard.clear();
        device->move(owner, c.path.front()).press(owner, c.path.front());
        // Starts at 1 because the press has used the first point. For {in, out, in} the pointer
        // leaves and returns with the button held, and the release lands inside.
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            device->move(owner, c.path[i]);
        }
        device->release(owner, c.path.back());
        system.pumpUntilIdle();
        const auto heardClicks = clicks();
        ASSERT_EQ(heardClicks.size(), c.expected);
        if (c.expected == 1) {
            // The control id sits in the low 16 bits and the notification code above them; lParam
            // carries the button's window.
            EXPECT_EQ(heardClicks[0].wParam, WParam{101} | (WParam{BN_CLICKED} << 16));
            EXPECT_EQ(heardClicks[0].lParam, reinterpret_cast<LParam>(b));
        }
        // Holds after a release outside as well: a capture left behind would keep drawing mouse
        // input to the button.
        EXPECT_EQ(system.capture(), nullptr);
        device->advance(1000);  // no double click between the cases
    }
}

TEST_F(ButtonTest, CheckBoxesNotifyAndOnlyTheAutomaticOneToggles)
{
    Window* manual = make(110, BS_CHECKBOX, Rect::ofSize(20, 20, 120, 24), "Status bar");
    Window* automatic = make(111, BS_AUTOCHECKBOX, Rect::ofSize(20, 60, 120, 24), "Beep");

    device->click(owner, centreOf(manual));
    system.pumpUntilIdle();
    // The click is reported, as the list of ids at the end shows, but the check stays as it was
    // until code sets it.
    EXPECT_FALSE(isDlgButtonChecked(owner, 110));
    EXPECT_TRUE(checkDlgButton(owner, 110, true));
    EXPECT_TRUE(isDlgButtonChecked(owner, 110));

    device->advance(1000);
    device->click(owner, centreOf(automatic));
    system.pumpUntilIdle();
    EXPECT_TRUE(isDlgButtonChecked(owner, 111));
    // Space on the focused box acts as a click.
    EXPECT_EQ(system.focus(), automatic);
    device->key(owner, VK_SPACE);
    system.pumpUntilIdle();
    EXPECT_FALSE(isDlgButtonChecked(owner, 111));

    std::vector<int> ids;
    for (const Heard& h : clicks()) {
        ids.push_back(static_cast<int>(h.wParam));
    }
    // A single 110 means that setting the check from code sent no command; the automatic box adds
    // one entry for the click and one for Space. The ids are not masked, so this holds only while
    // the notification code in the upper bits is zero.
    EXPECT_EQ(ids, (std::vector<int>{110, 111, 111}));
    EXPECT_FALSE(checkDlgButton(owner, 999, true));
}

// A checked box shows its cross corner to corner inside the frame and
// nothing else inside, at the classic pixel scale pixel for pixel and at a
// finer one as the same cross at its pixels.
TEST_F(ButtonTest, ACheckedBoxShowsItsCrossAtEveryPixelScale)
{
    constexpr int kBox = 13;  // the box's side
    for (const int scale : {1, 3}) {
        SCOPED_TRACE(scale);
        device->setPixelScale(scale);
        system.pumpUntilIdle();
        Window* box = make(110, BS_CHECKBOX, Rect::ofSize(20, 20, 120, 24), "Status bar");
        ASSERT_TRUE(checkDlgButton(owner, 110, true));
        system.pumpUntilIdle();
        const Bitmap& shown = box->surface();
        ASSERT_EQ(shown.scale(), scale);
        // The box is centred in the height of the control, rounded down: (24 - 13) / 2 gives 5.
        const int top = (24 - kBox) / 2;
        // Takes a point in units and reads the device pixel there. The callers add 0.5 to hit the
        // middle of a unit: at scale 3, unit 1 covers pixels 3 to 5 and 1.5 * 3 truncates to 4; at
        // scale 1 it is pixel 1.
        const auto dark = [&](double x, double y) {
            const Pixel p = shown.row(static_cast<int>(y * scale))[static_cast<int>(x * scale)];
            return (p & 0xFF) < 128;
        };
        // Runs from 1 to 11, leaving out the frame at 0 and 12. The second diagonal mirrors the
        // first, so row 1 is checked at x 1 and x 11.
        for (int i = 1; i < kBox - 1; ++i) {
            EXPECT_TRUE(dark(i + 0.5, top + i + 0.5)) << "down the cross at " << i;
            EXPECT_TRUE(dark(kBox - 1 - i + 0.5, top + i + 0.5)) << "up the cross at " << i;
        }
        // Relative to the box. None of these has x equal to y or x + y equal to 12, so none lies
        // on a diagonal.
        for (const Point off : {Point{3, 1}, Point{1, 4}, Point{6, 2}, Point{9, 5}, Point{6, 10}}) {
            EXPECT_FALSE(dark(off.x + 0.5, top + off.y + 0.5)) << "off the cross at " << off.x << "," << off.y;
        }
        // The next pass makes a box with the same id in the same place, so this one has to go
        // first.
        system.destroyWindow(box);
        device->setPixelScale(1);
        system.pumpUntilIdle();
    }
}

TEST_F(ButtonTest, DisabledButtonTakesNoInputAndGraysItsText)
{
    Window* b = make(101, BS_PUSHBUTTON);
    system.enableWindow(b, false);
    system.pumpUntilIdle();
    device->click(owner, centreOf(b));
    system.pumpUntilIdle();
    EXPECT_TRUE(clicks().empty());
    const Bitmap& s = b->surface();
    PictureOnFailure picture(s);
    EXPECT_FALSE(testsupport::inkBounds(s, toPixel(colours::kGrayText)).empty());
    int black = 0;
    // The margin of 3 skips the outline and the bevel rows within it, whose black would otherwise
    // be counted as text.
    for (int y = 3; y < s.height() - 3; ++y) {
        for (int x = 3; x < s.width() - 3; ++x) {
            black += s.pixel(x, y) == toPixel(rgb(0, 0, 0)) ? 1 : 0;
        }
    }
    EXPECT_EQ(black, 0);
}

TEST_F(ButtonTest, FaceFrameAndPressedLook)
{
    const Pixel white = toPixel(colours::kWindow);
    const Pixel black = toPixel(colours::kFrame);
    const Pixel face = toPixel(colours::kButtonFace);
    const Pixel shadow = toPixel(colours::kButtonShadow);
    struct Case {
        const char* name;
        std::uint32_t style;
        bool pressed;
        // Colours from the outside in: the very corner, then rows 0, 1 and 2 at a column clear of
        // the corners, then the third row from the bottom. The default button has a second black
        // row at 1, which moves its white highlight to row 2.
        Pixel corner, edge, inset1, inset2, bottomInset2;
    } cases[] = {
        {"push button", BS_PUSHBUTTON, false, white, black, white, white, shadow},
        {"default push button", BS_DEFPUSHBUTTON, false, white, black, black, white, shadow},
        {"pressed push button", BS_PUSHBUTTON, true, white, black, shadow, face, face},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window* b = make(101, c.style);
        if (c.pressed) {
            // Nothing is pumped between this and reading the surface, so the pressed look has to
            // appear without the message loop running.
            system.sendMessage(b, BM_SETSTATE, 1, 0);
        }
        const Bitmap& s = b->surface();
        PictureOnFailure picture(s, c.name);
        EXPECT_EQ(s.pixel(0, 0), c.corner);
        EXPECT_EQ(s.pixel(10, 0), c.edge);
        EXPECT_EQ(s.pixel(10, 1), c.inset1);
        EXPECT_EQ(s.pixel(10, 2), c.inset2);
        EXPECT_EQ(s.pixel(10, s.height() - 3), c.bottomInset2);
        // Inside the bevel and left of the centred text, so plain face colour is expected in
        // either state.
        EXPECT_EQ(s.pixel(6, s.height() / 2), face);
        system.destroyWindow(b);
    }
}

}  // namespace
}  // namespace dialogtest
