// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes: answers from keys and clicks, what the device records,
// modality, and their looks.

#include "tests/platform/ui/dialogs/DialogFixture.h"

#include "platform/dialogs/DialogItems.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ui/SystemColours.h"
#include "tests/support/Picture.h"

#include <functional>

namespace dialogtest {
namespace {

using MessageBoxTest = DialogFixture;

// Checks message boxes by their answers, by what the device records of them, by which windows they
// disable and by the pixels they present. Since messageBox blocks until it is answered, each test
// first queues a step on the device; it runs inside the box's own loop, finds the box as the
// active window, and looks at it or answers it. The last test takes a picture of an ordinary
// dialog in the same way, with the fixture's recorder.
TEST_F(MessageBoxTest, AnswersFromKeysAndClicksAreRecorded)
{
    using Act = std::function<void(HeadlessDevice&, Window*)>;
    // Esc and the close button mean nothing to a Yes/No box unless No is its default. With
    // MB_DEFBUTTON2 both answer IDNO; without it the box stays up, and the "y" typed after them
    // gives IDYES.
    struct Case {
        const char* name;
        unsigned style;
        Act act;
        int expected;
    } cases[] = {
        {"OK by Enter", MB_OK | MB_ICONEXCLAMATION, [](HeadlessDevice& d, Window* b) { d.key(b, VK_RETURN); }, IDOK},
        {"OK by Esc", MB_OK, [](HeadlessDevice& d, Window* b) { d.key(b, VK_ESCAPE); }, IDOK},
        {"OK by the close button", MB_OK | MB_ICONSTOP, [](HeadlessDevice& d, Window* b) { d.close(b); }, IDOK},
        {"Yes by Enter", MB_YESNO | MB_ICONEXCLAMATION, [](HeadlessDevice& d, Window* b) { d.key(b, VK_RETURN); },
         IDYES},
        {"No by Tab and Space", MB_YESNO, [](HeadlessDevice& d, Window* b) { d.key(b, VK_TAB).key(b, VK_SPACE); }, IDNO},
        {"No by a click", MB_YESNO | MB_ICONQUESTION,
         [](HeadlessDevice& d, Window* b) { d.click(b, centreOf(getDlgItem(b, IDNO))); }, IDNO},
        {"Yes/No ignores Esc and the close button", MB_YESNO,
         [](HeadlessDevice& d, Window* b) { d.key(b, VK_ESCAPE).close(b).type(b, "y"); }, IDYES},
        {"No the default: No by Enter", MB_YESNO | MB_DEFBUTTON2,
         [](HeadlessDevice& d, Window* b) { d.key(b, VK_RETURN); }, IDNO},
        {"No the default: No by Esc", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION,
         [](HeadlessDevice& d, Window* b) { d.key(b, VK_ESCAPE); }, IDNO},
        {"No the default: No by the close button", MB_YESNO | MB_DEFBUTTON2,
         [](HeadlessDevice& d, Window* b) { d.close(b); }, IDNO},
        {"No the default: Yes by its letter", MB_YESNO | MB_DEFBUTTON2,
         [](HeadlessDevice& d, Window* b) { d.type(b, "y"); }, IDYES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before the box exists; activeWindow() is evaluated only when the step runs, and
        // is the box by then.
        device->call([&] { c.act(*device, system.activeWindow()); });
        EXPECT_EQ(messageBox(owner, "File already exists. Overwrite?", "Kovani", c.style), c.expected);
        // Stops the test here if nothing was recorded, since back() on an empty list is undefined.
        ASSERT_FALSE(device->messageBoxes().empty());
        const RecordedMessageBox& recorded = device->messageBoxes().back();
        EXPECT_EQ(recorded.text, "File already exists. Overwrite?");
        EXPECT_EQ(recorded.caption, "Kovani");
        EXPECT_EQ(recorded.style, c.style);
        // Only the main window is left, so the next case's activeWindow() cannot pick up an old
        // box.
        EXPECT_EQ(system.topLevelWindows().size(), 1u);
    }
    // Each test has a device of its own, so the record holds one entry for each case and nothing
    // else.
    EXPECT_EQ(device->messageBoxes().size(), std::size(cases));
    // None of the boxes above sounded, with or without an icon; only the explicit messageBeep
    // counts.
    EXPECT_EQ(device->beeps(), 0);
    messageBeep(-1);
    EXPECT_EQ(device->beeps(), 1);
}

TEST_F(MessageBoxTest, OwnerOrEveryWindowIsDisabledWhileTheBoxIsUp)
{
    struct Case {
        const char* name;
        bool owned;
        unsigned style;
        // A box disables its owner. Without an owner it disables nothing, unless it is
        // system-modal, when the main window is disabled too.
        bool mainEnabledDuring;
    } cases[] = {
        {"owned", true, MB_OK, false},
        {"no owner", false, MB_OK, true},
        {"system-modal, no owner", false, MB_OK | MB_SYSTEMMODAL | MB_ICONSTOP, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->call([&] {
            // This has to be looked at while the box is up, because the state is restored before
            // messageBox returns.
            EXPECT_EQ(owner->enabled(), c.mainEnabledDuring);
            device->key(system.activeWindow(), VK_RETURN);
        });
        EXPECT_EQ(messageBox(c.owned ? owner : nullptr, "Unable to display dialog", "System Error", c.style), IDOK);
        EXPECT_TRUE(owner->enabled());
    }
}

// Pixels of the frame a box presented, taken while it is up.
Bitmap pictureOf(HeadlessDevice& device, WindowSystem& system, unsigned style, std::string_view text)
{
    Bitmap picture;
    // The wait holds the step back until what is already pending has been handled, so the frame
    // shows a painted box. The locals can be captured by reference, since messageBox returns only
    // after this step has sent Enter.
    device.wait(0).call([&] {
        Window* box = system.activeWindow();
        // A copy is needed because the picture is used after the box and its frame are gone.
        picture = device.frame(box)->clone();
        device.key(box, VK_RETURN);
    });
    messageBox(nullptr, text, "Kovani", style);
    return picture;
}

int count(const Bitmap& b, ColorRef colour)
{
    // Only exact matches count, so pixels of a blended or neighbouring shade add nothing.
    return static_cast<int>(std::count(b.pixels().begin(), b.pixels().end(), toPixel(colour)));
}

TEST_F(MessageBoxTest, IconsButtonsAndBackgroundLookClassic)
{
    struct Case {
        const char* name;
        unsigned style;
        ColorRef iconColour;
    } cases[] = {
        {"exclamation", MB_OK | MB_ICONEXCLAMATION, rgb(255, 255, 0)},
        {"stop", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL, rgb(255, 0, 0)},
        {"question", MB_YESNO | MB_ICONQUESTION, rgb(0, 0, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap picture = pictureOf(*device, system, c.style,
                                         "A message long enough to need more than one line of text in its box, "
                                         "so that the wrapping shows.");
        // An empty picture means that the step never ran, and reading its pixels below would make
        // no sense.
        ASSERT_FALSE(picture.empty());
        (void)testsupport::savePicture(picture, std::string("messagebox-") + c.name);
        PictureOnFailure onFailure(picture, c.name);
        EXPECT_EQ(picture.pixel(2, 2), toPixel(colours::kWindow));
        // A lower bound is enough to show that the right icon was drawn without fixing its shape;
        // the button face below is tested in the same way.
        EXPECT_GT(count(picture, c.iconColour), 20);
        EXPECT_GT(count(picture, colours::kButtonFace), 500);
        // The long text has to wrap: the box may not grow beyond this width to keep it on one
        // line.
        EXPECT_LE(picture.width(), 560);
    }
}

TEST_F(MessageBoxTest, PictureOfADialog)
{
    const DialogTemplate preference = dialogOf(
        "PREFERENCE", Rect::ofSize(37, 47, 172, 65), "Preference",
        {{"BUTTON", "Ok", 101, 14, 41, 37, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
                  {"BUTTON", "Cancel", 102, 67, 41, 37, 14, WS_TABSTOP},
                  {"BUTTON", "&Help", 103, 121, 41, 37, 14, WS_TABSTOP},
                  {"BUTTON", "Status bar", 110, 14, 8, 52, 12, BS_CHECKBOX | WS_GROUP | WS_TABSTOP},
                  {"BUTTON", "Beep on error", 111, 14, 21, 61, 12, BS_CHECKBOX | WS_TABSTOP},
                  {"BUTTON", "Auto-deal on start", 108, 92, 8, 72, 12, BS_CHECKBOX | WS_TABSTOP},
                  {"STATIC", "Timed game", 109, 92, 21, 56, 12, SS_LEFT}});
    Bitmap picture;
    (void)dialogBox(preference, owner, recorder([&](Window* dialog) {
        // Done during initialisation, so the first paint already shows the check mark.
        checkDlgButton(dialog, 110, true);
        device->key(dialog, VK_TAB);
        // The picture is taken after the Tab has been handled and copied before endDialog.
        // `dialog` is captured by copy because the step outlives the script's parameter.
        then([&, dialog] {
            picture = device->frame(dialog)->clone();
            endDialog(dialog, 0);
        });
    }));
    ASSERT_FALSE(picture.empty());
    (void)testsupport::savePicture(picture, "dialog-preference");
    PictureOnFailure onFailure(picture);
    // In the system font a unit is 2 pixels both ways, so 172 by 65 units give 344 by 130. The
    // caption is not part of the frame.
    EXPECT_EQ(picture.size(), (Size{344, 130}));
    // The first controls start at 8 units, or 16 pixels, so row 2 shows bare background.
    EXPECT_EQ(picture.pixel(200, 2), toPixel(colours::kWindow));
    // The Ok button's face, left of its label.
    EXPECT_EQ(picture.pixel(28 + 6, 82 + 14), toPixel(colours::kButtonFace));
}

}  // namespace
}  // namespace dialogtest
