// SPDX-License-Identifier: GPL-3.0-or-later
// Making dialogs from templates and running them modally.

#include "tests/platform/ui/dialogs/DialogFixture.h"

#include "platform/controls/ControlMessages.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/dialogs/DialogTemplates.h"
#include "platform/ui/Metrics.h"

namespace dialogtest {
namespace {

using DialogTest = DialogFixture;

// Runs template dialogs through their whole life: conversion of units to pixels, failure to
// create, modality towards the owner, painting, mouse input, closing and a loop that runs dry.
// Most tests start from this two-button template and pass dialogBox either the fixture's recorder
// or a procedure of their own that looks at the dialog from inside. Checks that need the dialog
// alive are queued as device steps, and those after dialogBox returns confirm that the owner is
// usable again.
DialogTemplate deckTemplate()
{
    return dialogOf("DECK", Rect::ofSize(26, 39, 150, 105), "Change Deck",
                    {{"BUTTON", "Ok", 101, 23, 83, 31, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
                     {"Button", "Cancel", 102, 93, 83, 34, 14, WS_TABSTOP | WS_GROUP}});
}

TEST_F(DialogTest, TemplateUnitsBecomePixelsOfTheTemplatesFont)
{
    DialogTemplate eightPoint = deckTemplate();
    eightPoint.fontPointSize = 8;
    eightPoint.fontName = "Ms Sans Serif";
    // The expected scale is taken from the font itself, so the case follows whatever size the
    // dialog font has.
    const TextMetrics small = Font::dialog().metrics();
    struct Case {
        const char* name;
        DialogTemplate dialog;
        int unitX, unitY;  // pixels per 4 units across and 8 down
    } cases[] = {{"system font", deckTemplate(), 8, 16},
                 {"8-point font", eightPoint, small.averageCharWidth, small.height}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect client{}, outer{}, ok{};
        const Font* okFont = nullptr;
        // Everything is copied out at WM_INITDIALOG, because the dialog and its controls are gone
        // once dialogBox returns.
        const int result = dialogBox(c.dialog, owner, [&](Window* dialog, unsigned m, WParam, LParam) -> LResult {
            if (m == WM_INITDIALOG) {
                client = dialog->clientRect();
                outer = dialog->rect();
                ok = getDlgItem(dialog, 101)->rect();
                // The answer is a font pointer carried in an integer; it is null for a control
                // left on the system font.
                okFont = reinterpret_cast<const Font*>(sendDlgItemMessage(dialog, 101, WM_GETFONT));
                // Ending the dialog while it is still being initialised needs no queued input, and
                // dialogBox must still return the 5.
                endDialog(dialog, 5);
            }
            return 0;
        });
        EXPECT_EQ(result, 5);
        // Adding half the divisor rounds to the nearest pixel: in the system font 150 units give
        // (150 * 8 + 2) / 4 = 300.
        const auto px = [&](int units) { return (units * c.unitX + 2) / 4; };
        // The same rounding down the page: 105 units in the system font give (105 * 16 + 4) / 8 =
        // 210.
        const auto py = [&](int units) { return (units * c.unitY + 4) / 8; };
        EXPECT_EQ(client.width(), px(150));
        if (c.dialog.fontPointSize == 0) {
            EXPECT_EQ(client.width(), 300);  // a system-font unit is 2 pixels
        }
        EXPECT_EQ(client.height(), py(105));
        EXPECT_EQ(outer.height(), py(105) + metrics::kCaptionHeight);
        // The template's position counts from the owner's client area. In the system font (26, 39)
        // is 52 pixels across and 78 down from its corner.
        const Point origin = system.clientToScreen(owner, {px(26), py(39)});
        EXPECT_EQ(outer.topLeft(), origin);
        EXPECT_EQ(ok, Rect::ofSize(px(23), py(83), px(31), py(14)));
        EXPECT_EQ(okFont == nullptr, c.dialog.fontPointSize == 0);
        if (okFont != nullptr) {
            EXPECT_EQ(okFont->metrics().height, small.height);
        }
    }
}

TEST_F(DialogTest, MissingTemplateOrControlClassGivesMinusOne)
{
    // The registry is shared by the whole process, so both templates are removed again at the end
    // of the test.
    DialogTemplates::instance().add(deckTemplate());
    DialogTemplate broken = deckTemplate();
    broken.name = "BROKEN";
    broken.items.push_back({"NOSUCHCLASS", "", 103, 0, 0, 10, 10, 0});
    DialogTemplates::instance().add(broken);

    EXPECT_EQ(dialogBox("NOTTHERE", owner, recorder({})), -1);
    // The name is found despite its case, so this -1 comes from the item's unknown class and not
    // from the lookup.
    EXPECT_EQ(dialogBox("broken", owner, recorder({})), -1);
    // Only the main window is left: a dialog that failed halfway through its controls must not
    // stay behind, nor leave its owner disabled.
    EXPECT_EQ(system.topLevelWindows().size(), 1u);
    EXPECT_TRUE(owner->enabled());
    // The lookup ignores letter case.
    EXPECT_EQ(dialogBox("dEcK", owner, recorder([this](Window* d) { device->key(d, VK_RETURN); })), 101);
    EXPECT_TRUE(DialogTemplates::instance().remove("deck"));
    EXPECT_TRUE(DialogTemplates::instance().remove("Broken"));
}

TEST_F(DialogTest, OwnerIsDisabledButKeepsItsTimersUntilTheDialogEnds)
{
    ASSERT_TRUE(system.setTimer(owner, 555, 500));
    const auto ticks = [this] {
        return std::count_if(mainHeard.begin(), mainHeard.end(), [](const Heard& h) { return h.message == WM_TIMER; });
    };
    std::ptrdiff_t ticksBefore = 0;
    const int result = dialogBox(deckTemplate(), owner, recorder([&](Window* dialog) {
        // A plain call step runs as soon as the loop reads the script, so the count is taken
        // before the waits let the timer tick.
        device->call([&] {
            EXPECT_FALSE(owner->enabled());
            ticksBefore = ticks();
        });
        device->click(owner, {300, 200});  // no input reaches a disabled owner
        // Four waits of 500 ms cover about four periods of the timer; asking for three ticks
        // leaves room for one at the edge.
        for (int i = 0; i < 4; ++i) {
            device->wait(500);
        }
        // Must come before the click on Cancel, which ends the dialog and with it the modal loop.
        then([&] { EXPECT_GE(ticks() - ticksBefore, 3); });
        device->click(dialog, centreOf(getDlgItem(dialog, 102)));
    }));
    EXPECT_EQ(result, 102);
    EXPECT_TRUE(owner->enabled());
    EXPECT_EQ(system.topLevelWindows().size(), 1u);
    // mainHeard goes back to the creation of the main window, so this covers the whole test and
    // not just the time of the dialog.
    EXPECT_TRUE(std::none_of(mainHeard.begin(), mainHeard.end(),
                             [](const Heard& h) { return h.message == WM_LBUTTONDOWN; }));
}

TEST_F(DialogTest, ProcedureDrawingInPaintSurvivesTheDefaultPaint)
{
    const Point spot{20, 20};
    Window* shown = nullptr;
    // Reads the presented frame, so it tells what ended up on the screen and not merely that the
    // procedure drew.
    const auto red = [&] { return device->frame(shown)->pixel(spot.x, spot.y) == toPixel(rgb(255, 0, 0)); };
    const int result = dialogBox(deckTemplate(), owner, [&](Window* dialog, unsigned m, WParam wp, LParam) -> LResult {
        switch (m) {
        case WM_INITDIALOG:
            shown = dialog;
            then([&] {
                EXPECT_TRUE(red());
                EXPECT_EQ(device->frame(shown)->pixel(100, 100), toPixel(rgb(255, 255, 255)));
                // Asks for a second paint with the background erased. The check after it is a step
                // of its own, so that the loop can paint in between.
                system.invalidateRect(shown, nullptr, true);
            });
            then([&] { EXPECT_TRUE(red()); });
            device->key(dialog, VK_RETURN);
            return 1;
        case WM_PAINT: {
            WindowDC dc(system, *dialog, dialog->clientRect());
            dc.dc().fillRect(Rect::ofSize(spot.x, spot.y, 10, 10), Brush::solid(rgb(255, 0, 0)));
            // Returning 0 leaves the message to the default handling as well, which must not wipe
            // out the red square.
            return 0;
        }
        case WM_COMMAND:
            endDialog(dialog, static_cast<int>(wp));
            return 1;
        default:
            return 0;
        }
    });
    EXPECT_EQ(result, 101);
}

TEST_F(DialogTest, MousePressesReachTheProcedureInClientCoordinates)
{
    (void)dialogBox(deckTemplate(), owner, recorder([&](Window* dialog) {
        // The point lies above the buttons, whose top edge is at 83 units or 166 pixels, so the
        // dialog gets the presses itself. The second click at the same place arrives as a double
        // click.
        device->click(dialog, {50, 40}).click(dialog, {50, 40});
        then([=] { endDialog(dialog, 0); });
    }));
    std::vector<unsigned> presses;
    for (const Heard& h : heard) {
        if (h.message == WM_LBUTTONDOWN || h.message == WM_LBUTTONDBLCLK) {
            presses.push_back(h.message);
            EXPECT_EQ(h.lParam, makeLParam(50, 40));
        }
    }
    EXPECT_EQ(presses, (std::vector<unsigned>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

TEST_F(DialogTest, CloseButtonAndAltF4GiveScCloseWhichByDefaultDoesNothing)
{
    int closes = 0;
    Window* shown = nullptr;
    const int result = dialogBox(deckTemplate(), owner, [&](Window* dialog, unsigned m, WParam wp, LParam) -> LResult {
        if (m == WM_INITDIALOG) {
            shown = dialog;
            device->close(dialog);
            then([&] { EXPECT_TRUE(system.isWindow(shown)); });
            device->key(dialog, VK_F4, modifier::Alt);
            return 1;
        }
        // The low four bits of the command are masked off, as Windows keeps them for its own use.
        // The count comes after the other tests, so it rises only for SC_CLOSE: the first gives 1
        // and falls through, the second gives 2 and ends the dialog.
        if (m == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_CLOSE && ++closes == 2) {
            endDialog(dialog, 0);
            return 1;
        }
        return 0;  // the first close is left to the default handling
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(closes, 2);
}

TEST_F(DialogTest, ModalLoopWithNoInputLeftThrowsAndCleansUp)
{
    // The script is empty, so nothing could ever end the dialog. The exception leaves through the
    // modal loop, which must still enable the owner and remove the dialog.
    EXPECT_THROW((void)dialogBox(deckTemplate(), owner, recorder({})), HeadlessStarved);
    EXPECT_TRUE(owner->enabled());
    EXPECT_EQ(system.topLevelWindows().size(), 1u);
}

}  // namespace
}  // namespace dialogtest
