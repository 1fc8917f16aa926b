// SPDX-License-Identifier: GPL-3.0-or-later
// The single-line edit field, driven through the headless device's keys and
// clicks in a plain test window.

#include "platform/controls/ControlMessages.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SystemColours.h"
#include "tests/platform/ui/controls/ControlsFixture.h"
#include "tests/support/Picture.h"

#include <string>
#include <utility>
#include <vector>

namespace controlstest {
namespace {

using namespace platform;

// Checks typing, selection, scrolling, refusal and painting of the edit field. Input goes through
// the device to the parent window and reaches whichever field has the focus, so a test sets the
// focus before it types. Nothing is checked until `pump` has handled the queued input. Results are
// read back by messages to the field, from the notifications the parent recorded, from the
// device's count of beeps, or from the pixels of the last frame.
constexpr int kEditId = 101;
constexpr int kFieldHeight = 24;

// One step of a scripted input. `key` is unused by `Text` steps and `text` by the others.
struct Step {
    enum class Kind { Key, Text, ShiftDown, ShiftUp } kind;
    unsigned key = 0;
    std::string text{};
};

Step press(unsigned vk) { return {Step::Kind::Key, vk}; }
Step typed(std::string text) { return {Step::Kind::Text, 0, std::move(text)}; }
const Step kShiftDown{Step::Kind::ShiftDown, VK_SHIFT};
const Step kShiftUp{Step::Kind::ShiftUp, VK_SHIFT};

class EditTest : public ControlsFixture {
protected:
    Window* edit(std::uint32_t style, int width, std::string_view text = {})
    {
        // The width is that of the outer rectangle, border included; `visibleWidth` works out what
        // is left for text.
        return create("EDIT", WS_BORDER | WS_TABSTOP | style, Rect::ofSize(10, 10, width, kFieldHeight), kEditId,
                      text);
    }

    // Start and end of the selection; they are equal when there is only a caret. Both come packed
    // in one result, the start in the low word and the end in the high word.
    std::pair<int, int> selection(Window* field)
    {
        const LResult packed = send(field, EM_GETSEL);
        return {loWord(packed), hiWord(packed)};
    }

    Point charPosition(Window* field, std::size_t index)
    {
        const LResult packed = send(field, EM_POSFROMCHAR, index);
        return {xOf(packed), yOf(packed)};
    }

    // Runs the whole script and pumps once at the end. Shift stays down between its two steps, so
    // arrows in between extend the selection; a script must release it, as the device serves all
    // the cases.
    void play(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Kind::Key: device->key(parent, step.key); break;
            case Step::Kind::Text: device->type(parent, step.text); break;
            case Step::Kind::ShiftDown: device->keyDown(parent, VK_SHIFT); break;
            case Step::Kind::ShiftUp: device->keyUp(parent, VK_SHIFT); break;
            }
        }
        pump();
    }

    // The visible width of a field of the given outer width: its client area
    // less two blank pixels on either side.
    static int visibleWidth(int outerWidth) { return outerWidth - 2 - 4; }
};

TEST_F(EditTest, KeysEditTheTextAndEachChangeNotifiesOnce)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string text;
        int caret;
        int changes;
    };
    // The last number counts changes, not keys. Typing "abcd" makes 4, and typing "Z" over the
    // selected "cd" makes 1 more, not one for the deletion and another for the insertion: 5 in
    // all. In the case of the arrow without Shift, Shift+Home selects 0 to 4, Right drops the
    // selection and leaves the caret at its right end, 4, and "-" lands there.
    const std::vector<Case> cases{
        {"typing appends at the caret", {typed("Kovani")}, "Kovani", 6, 6},
        {"Backspace deletes before the caret", {typed("abc"), press(VK_LEFT), press(VK_BACK)}, "ac", 1, 4},
        {"Delete deletes after the caret", {typed("abc"), press(VK_HOME), press(VK_DELETE)}, "bc", 0, 4},
        {"Home and End go to the ends",
         {typed("abc"), press(VK_HOME), typed("x"), press(VK_END), typed("y")},
         "xabcy",
         5,
         5},
        {"arrows stop at the ends", {typed("ab"), press(VK_RIGHT), press(VK_HOME), press(VK_LEFT), typed("z")}, "zab", 1, 3},
        {"Delete at the end and Backspace at the start change nothing",
         {typed("ab"), press(VK_DELETE), press(VK_HOME), press(VK_BACK)},
         "ab",
         0,
         2},
        {"typing replaces a Shift selection",
         {typed("abcd"), kShiftDown, press(VK_LEFT), press(VK_LEFT), kShiftUp, typed("Z")},
         "abZ",
         3,
         5},
        {"Backspace deletes the selection",
         {typed("abcd"), kShiftDown, press(VK_LEFT), press(VK_LEFT), kShiftUp, press(VK_BACK)},
         "ab",
         2,
         5},
        {"an arrow without Shift ends the selection",
         {typed("abcd"), kShiftDown, press(VK_HOME), kShiftUp, press(VK_RIGHT), typed("-")},
         "abcd-",
         5,
         5},
        {"Enter, Tab and Esc type nothing", {typed("a"), press(VK_RETURN), press(VK_TAB), press(VK_ESCAPE)}, "a", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window* field = edit(ES_AUTOHSCROLL, 200);
        system.setFocus(field);
        // Cleared after the focus is set, so that only what the script causes is counted.
        received.clear();
        play(c.steps);
        EXPECT_EQ(textOf(field), c.text);
        EXPECT_EQ(selection(field), std::make_pair(c.caret, c.caret));
        EXPECT_EQ(notifications(EN_CHANGE).size(), static_cast<std::size_t>(c.changes));
        // Every notification received must be a change; the keys may cause no other kind.
        EXPECT_EQ(received.size(), notifications(EN_CHANGE).size());
        // Each case gets a new field with the same id, so the old one must go first.
        system.destroyWindow(field);
    }
}

TEST_F(EditTest, SetTextPutsTheCaretFirstAndNotifiesTheParent)
{
    Window* field = edit(ES_AUTOHSCROLL, 200, "old");
    system.setFocus(field);
    received.clear();
    EXPECT_EQ(send(field, WM_SETTEXT, 0, reinterpret_cast<LParam>("*.kvn")), 1);
    EXPECT_EQ(textOf(field), "*.kvn");
    EXPECT_EQ(send(field, WM_GETTEXTLENGTH), 5);
    // The caret goes to the start, not behind the new text as it does after typing.
    EXPECT_EQ(selection(field), std::make_pair(0, 0));
    EXPECT_EQ(received, (std::vector<Notification>{{kEditId, EN_CHANGE, field}}));
}

TEST_F(EditTest, FocusSelectsEverythingAndAPressPlacesTheCaret)
{
    Window* field = edit(0, 200, "old");
    EXPECT_EQ(send(field, WM_GETDLGCODE), DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL);
    system.setFocus(field);
    EXPECT_EQ(selection(field), std::make_pair(0, 3));
    // Typed over the selection that the focus made, so "new" replaces "old" instead of being added
    // to it.
    device->type(parent, "new");
    pump();
    EXPECT_EQ(textOf(field), "new");

    // A press on the right half of a character puts the caret after it.
    system.setFocus(nullptr);
    const Point third = charPosition(field, 2);
    const int thirdWidth = Font::system().textWidth("w");
    // Two pixels short of the right edge of "w", so the nearest gap between characters is the one
    // after it, index 3. The press also brings the focus back, and the caret at 3 shows that it
    // does not select everything as `setFocus` does.
    device->click(parent, at(field, {third.x + thirdWidth - 2, third.y + 4}));
    pump();
    EXPECT_EQ(system.focus(), field);
    EXPECT_EQ(selection(field), std::make_pair(3, 3));

    // An end of -1 means the end of the text, so this selects 1 to 3.
    EXPECT_EQ(send(field, EM_SETSEL, 1, -1), 1);
    EXPECT_EQ(selection(field), std::make_pair(1, 3));
    // A start of -1 drops the selection and leaves the caret where it ended, at 3.
    send(field, EM_SETSEL, static_cast<WParam>(-1), 0);
    EXPECT_EQ(selection(field), std::make_pair(3, 3));
}

TEST_F(EditTest, WithoutAutoScrollACharacterThatDoesNotFitIsRefusedWithABeep)
{
    constexpr int kWidth = 60;
    Window* field = edit(0, kWidth);
    system.setFocus(field);
    received.clear();
    device->type(parent, "WWWWWWWWWW");
    pump();
    const std::string kept = textOf(field);
    const Font& font = Font::system();
    ASSERT_FALSE(kept.empty());
    ASSERT_LT(kept.size(), 10u);
    EXPECT_EQ(kept, std::string(kept.size(), 'W'));
    // Together these two lines pin the limit exactly: the text kept fits in 60 - 2 - 4 = 54
    // pixels, and one more "W" would not.
    EXPECT_LE(font.textWidth(kept), visibleWidth(kWidth));
    EXPECT_GT(font.textWidth(kept + "W"), visibleWidth(kWidth));
    // All the letters are equally wide, so after the first refusal the rest are refused too, with
    // one beep each.
    EXPECT_EQ(device->beeps(), static_cast<int>(10 - kept.size()));
    EXPECT_EQ(notifications(EN_CHANGE).size(), kept.size());
    // For a single-line field this message gives the index of the first visible character; 0 means
    // it has not scrolled.
    EXPECT_EQ(send(field, EM_GETFIRSTVISIBLELINE), 0);

    // The length limit refuses the same way.
    Window* limited = edit(ES_AUTOHSCROLL, 200);
    send(limited, EM_LIMITTEXT, 3);
    system.setFocus(limited);
    device->type(parent, "abcd");
    pump();
    EXPECT_EQ(textOf(limited), "abc");
    // The device's count runs on from the first field, and "d" adds one beep.
    EXPECT_EQ(device->beeps(), static_cast<int>(10 - kept.size()) + 1);
}

TEST_F(EditTest, AutoScrollKeepsTheCaretInView)
{
    constexpr int kWidth = 60;
    Window* field = edit(ES_AUTOHSCROLL, kWidth);
    system.setFocus(field);
    device->type(parent, "WWWWWWWWWW");
    pump();
    EXPECT_EQ(textOf(field), "WWWWWWWWWW");
    EXPECT_EQ(device->beeps(), 0);
    EXPECT_GT(send(field, EM_GETFIRSTVISIBLELINE), 0);

    // The caret is drawn inside the field: its column is the inverse of the
    // same column once the field has lost the focus.
    const Point caret = charPosition(field, 10);
    // Guards the pixel comparison below: a column outside the field would compare something other
    // than the caret.
    ASSERT_GT(caret.x, 0);
    ASSERT_LT(caret.x, field->clientRect().width() - 1);
    const Point column = at(field, caret);
    std::vector<Pixel> focused;
    for (int y = 0; y < Font::system().metrics().height; ++y) {
        focused.push_back(frame().pixel(column.x, column.y + y));
    }
    system.setFocus(nullptr);
    for (int y = 0; y < Font::system().metrics().height; ++y) {
        // Flipping all 24 colour bits gives the inverse, so a white pixel turns black under the
        // caret and a black one white.
        EXPECT_EQ(frame().pixel(column.x, column.y + y), focused[static_cast<std::size_t>(y)] ^ 0xFFFFFFu) << y;
    }

    system.setFocus(field);
    device->key(parent, VK_HOME);
    pump();
    EXPECT_EQ(send(field, EM_GETFIRSTVISIBLELINE), 0);
    // Scrolled fully back, the first character stands right after the two blank pixels.
    EXPECT_EQ(charPosition(field, 0).x, 2);
    device->key(parent, VK_END);
    pump();
    EXPECT_GT(send(field, EM_GETFIRSTVISIBLELINE), 0);
}

TEST_F(EditTest, TheSelectionIsNavyOnlyWhileFocused)
{
    Window* field = edit(ES_AUTOHSCROLL, 200, "Kovani player");
    system.setFocus(field);
    // "Kovani " is 7 characters and "player" 6, so this selects the second word, 7 to 13.
    send(field, EM_SETSEL, 7, 13);
    pump();
    testsupport::PictureOnFailure picture(frame(), "focused");
    const Point from = at(field, charPosition(field, 7));
    const Point to = at(field, charPosition(field, 13));
    const Pixel navy = toPixel(colours::kHighlight);
    // Navy pixels are counted over the field's whole outer rectangle. A column belongs to the
    // selection from the left edge of character 7 up to, but not including, the position after the
    // last character.
    int inside = 0;
    int outside = 0;
    for (int y = field->rect().top; y < field->rect().bottom; ++y) {
        for (int x = field->rect().left; x < field->rect().right; ++x) {
            if (frame().pixel(x, y) == navy) {
                (x >= from.x && x < to.x ? inside : outside) += 1;
            }
        }
    }
    // Without this check a field that painted no highlight at all would pass the one below.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    (void)testsupport::savePicture(frame(), "edit-focused-selection");

    system.setFocus(nullptr);
    // Searches the whole frame, not only the field, for any highlight left behind.
    EXPECT_EQ(std::count(frame().pixels().begin(), frame().pixels().end(), navy), 0);
}

}  // namespace
}  // namespace controlstest
