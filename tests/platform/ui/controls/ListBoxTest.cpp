// SPDX-License-Identifier: GPL-3.0-or-later
// The list box, driven through its messages and through the headless
// device's clicks and keys in a plain test window.

#include "platform/controls/ControlMessages.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SystemColours.h"
#include "tests/platform/ui/controls/ControlsFixture.h"
#include "tests/support/Picture.h"

#include <string>
#include <vector>

namespace controlstest {
namespace {

using namespace platform;

// Comes back as the id in each notification the tests expect, so a report can be matched to the
// list box.
constexpr int kListId = 104;
// Must equal the height the box gives an item: the tests turn line numbers into pixels with it,
// for clicks and for pixel checks alike.
constexpr int kLine = 16;
// Five whole lines inside the one-pixel border.
constexpr int kFiveLinesHigh = 5 * kLine + 2;

class ListBoxTest : public ControlsFixture {
protected:
    // The border takes one pixel on each side, so the default height of 82 leaves a client area of
    // 80, exactly five lines. The top index and page step values in the tests below depend on
    // that.
    Window* list(std::uint32_t style, int height = kFiveLinesHigh, int width = 160)
    {
        return create("LISTBOX", WS_BORDER | WS_TABSTOP | style, Rect::ofSize(20, 20, width, height), kListId);
    }

    LResult add(Window* box, const char* text) { return send(box, LB_ADDSTRING, 0, reinterpret_cast<LParam>(text)); }

    // Every label starts with "I", which the letter key case relies on. The pump at the end lets
    // the box settle before a test clicks it or reads pixels.
    void fill(Window* box, int count)
    {
        for (int i = 0; i < count; ++i) {
            const std::string item = "Item " + std::to_string(i);
            (void)add(box, item.c_str());
        }
        pump();
    }

    // Reads the box back through its messages, asking for each length first and giving LB_GETTEXT
    // one byte more for the terminator. It also checks that LB_GETTEXT returns the same length as
    // LB_GETTEXTLEN.
    std::vector<std::string> items(Window* box)
    {
        std::vector<std::string> all;
        const LResult count = send(box, LB_GETCOUNT);
        for (LResult i = 0; i < count; ++i) {
            std::string text(static_cast<std::size_t>(send(box, LB_GETTEXTLEN, static_cast<WParam>(i))), '\0');
            std::vector<char> buffer(text.size() + 1);
            EXPECT_EQ(send(box, LB_GETTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(buffer.data())),
                      static_cast<LResult>(text.size()));
            all.emplace_back(buffer.data());
        }
        return all;
    }

    // Where the script clicks on line `line` of the box.
    Point lineAt(Window* box, int line) { return at(box, {20, line * kLine + kLine / 2}); }

    void clickLine(Window* box, int line)
    {
        device->click(parent, lineAt(box, line));
        pump();
    }
};

// Each expected index is the item's place at the moment it was added. Sorted: "banana" gets 0,
// "Apple" goes before it at 0, "cherry" goes last at 2, "apple" lands behind its equal "Apple" at
// 1, and "Banana" behind "banana" at 3. Items that differ only in case therefore keep the order
// they were added in.
TEST_F(ListBoxTest, AddStringKeepsSortedBoxesInCaseInsensitiveOrder)
{
    struct Case {
        std::uint32_t style;
        std::vector<LResult> indexes;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases{
        {LBS_SORT, {0, 0, 2, 1, 3}, {"Apple", "apple", "banana", "Banana", "cherry"}},
        {0, {0, 1, 2, 3, 4}, {"banana", "Apple", "cherry", "apple", "Banana"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Window* box = list(c.style);
        std::vector<LResult> indexes;
        for (const char* text : {"banana", "Apple", "cherry", "apple", "Banana"}) {
            indexes.push_back(add(box, text));
        }
        EXPECT_EQ(indexes, c.indexes);
        EXPECT_EQ(items(box), c.order);
        system.destroyWindow(box);
    }
}

TEST_F(ListBoxTest, QueriesAnswerLbErrOutsideTheItems)
{
    Window* box = list(LBS_SORT);
    // A null text adds nothing, which the next call confirms: the first real item still gets index
    // 0.
    EXPECT_EQ(add(box, nullptr), LB_ERR);
    EXPECT_EQ(add(box, "kovani"), 0);
    // Filled beforehand so that a failed LB_GETTEXT can be seen to leave the caller's buffer
    // alone.
    char buffer[16] = "unchanged";
    EXPECT_EQ(send(box, LB_GETTEXT, 1, reinterpret_cast<LParam>(buffer)), LB_ERR);
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(send(box, LB_GETTEXTLEN, 1), LB_ERR);
    // The length leaves out the terminator: "kovani" is 6.
    EXPECT_EQ(send(box, LB_GETTEXTLEN, 0), 6);
    EXPECT_EQ(send(box, LB_GETCURSEL), LB_ERR);

    EXPECT_EQ(send(box, LB_SETCURSEL, 0), 0);
    EXPECT_EQ(send(box, LB_GETCURSEL), 0);
    // An item sorted in before the selection moves the selection with it.
    EXPECT_EQ(add(box, "a game"), 0);
    EXPECT_EQ(send(box, LB_GETCURSEL), 1);
    // With two items, 2 is the first index out of range. The failed call does not keep the old
    // selection, it clears it.
    EXPECT_EQ(send(box, LB_SETCURSEL, 2), LB_ERR);
    EXPECT_EQ(send(box, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(send(box, LB_SETCURSEL, 1), 1);
    // An index of -1 is the regular way to clear the selection, and it answers LB_ERR even though
    // it worked. Item 1 is selected just before so that there is something to clear.
    EXPECT_EQ(send(box, LB_SETCURSEL, static_cast<WParam>(-1)), LB_ERR);
    EXPECT_EQ(send(box, LB_GETCURSEL), LB_ERR);

    // Selects an item again, so that the reset has a selection to drop along with the items.
    send(box, LB_SETCURSEL, 1);
    send(box, LB_RESETCONTENT);
    EXPECT_EQ(send(box, LB_GETCOUNT), 0);
    EXPECT_EQ(send(box, LB_GETCURSEL), LB_ERR);
    EXPECT_TRUE(received.empty()) << "the parent's own changes are not notified";
}

TEST_F(ListBoxTest, PressesSelectAndNotifyAndADoubleClickSendsLbnDblclk)
{
    Window* box = list(LBS_NOTIFY);
    fill(box, 4);
    clickLine(box, 2);
    EXPECT_EQ(send(box, LB_GETCURSEL), 2);
    EXPECT_EQ(system.focus(), box);
    EXPECT_EQ(received, (std::vector<Notification>{{kListId, LBN_SELCHANGE, box}}));

    // A second press within the double-click time is a double click.
    received.clear();
    // 200 ms is still inside the double-click time, while the 600 ms used further down is past it
    // and makes the next press a single one.
    device->advance(200);
    clickLine(box, 2);
    EXPECT_EQ(received, (std::vector<Notification>{{kListId, LBN_DBLCLK, box}}));

    // Later, a press on the selected item tells the parent again.
    received.clear();
    device->advance(600);
    clickLine(box, 2);
    EXPECT_EQ(received, (std::vector<Notification>{{kListId, LBN_SELCHANGE, box}}));

    // Below the last item nothing is selected.
    received.clear();
    device->advance(600);
    clickLine(box, 4);
    EXPECT_EQ(send(box, LB_GETCURSEL), 2);
    EXPECT_TRUE(received.empty());

    // Without LBS_NOTIFY the parent hears nothing.
    Window* quiet = list(0);
    fill(quiet, 4);
    received.clear();
    device->advance(600);
    clickLine(quiet, 1);
    // Shows that the press did reach this box, so the empty record that follows is not just a lost
    // click.
    EXPECT_EQ(send(quiet, LB_GETCURSEL), 1);
    EXPECT_TRUE(received.empty());
}

// The view moves only as far as it must to show the selection. Down from 4 gives 5, so the top
// becomes 5 - 4 = 1. Page Down from 18 would reach 22, is held at 19, and the top ends at 20 - 5 =
// 15. A key that leaves the selection where it was sends no notification.
TEST_F(ListBoxTest, KeysMoveTheSelectionAndKeepItInView)
{
    struct Case {
        const char* name;
        int from;  // selection before the key, -1 for none
        unsigned key;
        int selected;
        int top;
        bool notified;
    };
    // Twenty items, five lines: a page step is four items.
    const std::vector<Case> cases{
        {"Down without a selection takes the first line", -1, VK_DOWN, 0, 0, true},
        {"Down", 3, VK_DOWN, 4, 0, true},
        {"Down past the last line scrolls one", 4, VK_DOWN, 5, 1, true},
        {"Up at the first item stays", 0, VK_UP, 0, 0, false},
        {"End", 0, VK_END, 19, 15, true},
        {"Home", 12, VK_HOME, 0, 0, true},
        {"Page Down", 0, VK_NEXT, 4, 0, true},
        {"Page Up", 10, VK_PRIOR, 6, 6, true},
        {"Page Down stops at the end", 18, VK_NEXT, 19, 15, true},
        {"a letter goes to the next item starting with it", 3, 'i', 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window* box = list(LBS_NOTIFY | WS_VSCROLL);
        fill(box, 20);
        // Also scrolls the starting item into view, which some expected tops build on: selecting
        // 10 puts the top at 6, and Page Up then selects 6 without scrolling. A value of -1 leaves
        // the box without a selection.
        send(box, LB_SETCURSEL, static_cast<WParam>(c.from));
        system.setFocus(box);
        received.clear();
        // A letter has to arrive as a typed character. As a key code the value of 'i' would mean a
        // key on the numeric pad.
        if (c.key == 'i') {
            device->type(parent, "i");
        } else {
            device->key(parent, c.key);
        }
        pump();
        EXPECT_EQ(send(box, LB_GETCURSEL), c.selected);
        EXPECT_EQ(send(box, LB_GETTOPINDEX), c.top);
        EXPECT_EQ(received.size(), c.notified ? 1u : 0u);
        system.destroyWindow(box);
    }
}

TEST_F(ListBoxTest, TheScrollBarScrollsByLineAndByPage)
{
    Window* box = list(WS_VSCROLL | LBS_NOTIFY);
    fill(box, 20);
    // Eight pixels in from the right edge falls on the bar, because the box draws its scroll bar
    // inside its own client area.
    const int barX = box->clientRect().width() - 8;
    const int bottom = box->clientRect().height();
    const auto clickBar = [&](int y) {
        // Keeps two clicks in a row from being joined into a double click.
        device->advance(600);
        device->click(parent, at(box, {barX, y}));
        pump();
        return send(box, LB_GETTOPINDEX);
    };
    EXPECT_EQ(clickBar(bottom - 4), 1) << "down arrow";
    // A page is four lines, one less than the view holds, so the top goes from 1 to 5. The page up
    // further down goes from 4 to 0 in the same way.
    EXPECT_EQ(clickBar(bottom - 24), 5) << "track below the thumb: a page";
    EXPECT_EQ(clickBar(4), 4) << "up arrow";
    EXPECT_EQ(clickBar(20), 0) << "track above the thumb";
    EXPECT_EQ(send(box, LB_GETCURSEL), LB_ERR);
    EXPECT_TRUE(received.empty());

    // Selecting far down scrolls the selection into view.
    EXPECT_EQ(send(box, LB_SETCURSEL, 12), 12);
    // Scrolls just far enough to make item 12 the bottom line: 12 - 4 = 8.
    EXPECT_EQ(send(box, LB_GETTOPINDEX), 8);
    pump();
    const Pixel navy = toPixel(colours::kHighlight);
    // Item 12 is on the fifth visible line, whose first row is y = 64. Column 1 lies in the margin
    // left of the text, so the pixel shows the highlight and not a letter.
    EXPECT_EQ(frame().pixel(at(box, {1, 4 * kLine + 1}).x, at(box, {1, 4 * kLine + 1}).y), navy);
    // The scroll bar's arrows are light grey buttons.
    EXPECT_EQ(frame().pixel(at(box, {barX + 4, 3}).x, at(box, {barX + 4, 3}).y), toPixel(colours::kButtonFace));

    // Items that fit need no scroll bar: the line runs to the border.
    Window* few = list(WS_VSCROLL);
    fill(few, 3);
    send(few, LB_SETCURSEL, 0);
    pump();
    const Point lastColumn = at(few, {few->clientRect().width() - 1, 2});
    EXPECT_EQ(frame().pixel(lastColumn.x, lastColumn.y), navy);
}

// The wheel scrolls the view three items a notch, toward the user down the
// list, and stops at the ends; the selection stays where it was.
TEST_F(ListBoxTest, TheWheelScrollsTheViewThreeItemsANotch)
{
    Window* box = list(WS_VSCROLL | LBS_NOTIFY);
    fill(box, 20);  // five lines: the last top is 15
    send(box, LB_SETCURSEL, 2);
    struct Case {
        const char* what;
        int notches;
        LResult top;
    };
    // The cases share one box, and each starts from the top the previous one left: 0, 3, 9, 6,
    // then held at 15 and later at 0. Reordering them changes the expected values.
    const Case cases[] = {
        {"one notch toward the user", -1, 3},
        {"two more", -2, 9},
        {"one away", 1, 6},
        {"far toward the user", -100, 15},
        {"at the end", -1, 15},
        {"far away", 100, 0},
        {"at the top", 1, 0},
    };
    for (const Case& c : cases) {
        device->wheel(parent, at(box, {20, 20}), c.notches);
        pump();
        EXPECT_EQ(send(box, LB_GETTOPINDEX), c.top) << c.what;
    }
    EXPECT_EQ(send(box, LB_GETCURSEL), 2);
    EXPECT_TRUE(received.empty()) << "no notification: the selection did not change";
}

// A stop is counted in units of two pixels and the text starts after a margin of two: 100 units
// give 2 + 200 = 202. A single stop repeats, so two tabs at 40 give 2 + 160 = 162, and with
// several stops the second tab goes to the second one, 2 + 140 = 142.
TEST_F(ListBoxTest, TabStopsPlaceTheColumnsInDialogUnitsOfTwoPixels)
{
    struct Case {
        const char* name;
        std::vector<int> stops;
        const char* text;
        int expectedX;  // in the client area: 2 pixels of margin plus the stop
    };
    const std::vector<Case> cases{
        {"one stop at 100 units", {100}, "\tH", 202},
        {"a single stop repeats", {40}, "\t\tH", 162},
        {"no stops: every 32 units", {}, "\tH", 66},
        {"several stops", {30, 70}, "\t\tH", 142},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wider than the default box, because the stop at 202 lies beyond a client area of 158
        // pixels.
        Window* box = list(LBS_USETABSTOPS, kFiveLinesHigh, 260);
        EXPECT_EQ(send(box, LB_SETTABSTOPS, c.stops.size(), reinterpret_cast<LParam>(c.stops.data())), 1);
        (void)add(box, c.text);
        pump();
        testsupport::PictureOnFailure picture(frame(), c.name);
        // Searches column by column for the first pixel that is not white. Nothing is selected, so
        // only the text can supply one. If none is found, -1 remains and the lower bound below
        // fails.
        int firstInk = -1;
        for (int x = 0; x < box->clientRect().width() && firstInk < 0; ++x) {
            for (int y = 0; y < kLine; ++y) {
                const Point p = at(box, {x, y});
                if (frame().pixel(p.x, p.y) != kWhite) {
                    firstInk = x;
                    break;
                }
            }
        }
        EXPECT_GE(firstInk, c.expectedX);
        // Leaves two pixels of room for blank space at the left of the letter.
        EXPECT_LE(firstInk, c.expectedX + 2);
        system.destroyWindow(box);
    }
}

TEST_F(ListBoxTest, PictureOfTheControls)
{
    // Six items in five lines, so that the scroll bar appears in the picture too.
    Window* box = list(WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_USETABSTOPS, kFiveLinesHigh, 200);
    for (const char* text : {"Zoe\t900", "Anna\t700", "Marek\t250", "Olga\t120", "Ivan\t60", "Petr\t10"}) {
        (void)add(box, text);
    }
    const int stop = 60;
    send(box, LB_SETTABSTOPS, 1, reinterpret_cast<LParam>(&stop));
    Window* field = create("EDIT", WS_BORDER | ES_AUTOHSCROLL, Rect::ofSize(20, 140, 200, 24), 103, "FRIDAY.kvn");
    system.setFocus(box);
    // The first Down takes item 0 because nothing is selected yet, and the second moves on to item
    // 1.
    device->key(parent, VK_DOWN);
    device->key(parent, VK_DOWN);
    pump();
    EXPECT_EQ(items(box).front(), "Anna\t700");
    EXPECT_EQ(send(box, LB_GETCURSEL), 1);
    (void)field;
    (void)testsupport::savePicture(frame(), "listbox-and-edit");
}

}  // namespace
}  // namespace controlstest
