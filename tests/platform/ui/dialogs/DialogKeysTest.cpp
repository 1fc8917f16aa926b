// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog keys: Enter, Esc, Space, Tab and Shift+Tab, arrows, mnemonics.

#include "tests/platform/ui/dialogs/DialogFixture.h"

#include "platform/dialogs/DialogItems.h"

namespace dialogtest {
namespace {

using DialogKeysTest = DialogFixture;

// Drives modal dialogs from queued key presses and checks which command ids the dialog procedure
// hears and where the focus goes. Each test builds its template through withItems and gives
// dialogBox a recorder, whose script queues the input at WM_INITDIALOG. That is the moment for it,
// since dialogBox holds the test until the dialog ends. The results are then read from its return
// value and from what `heard` collected.
DialogTemplate withItems(std::vector<DialogItemTemplate> items)
{
    return dialogOf("KEYS", Rect::ofSize(10, 10, 200, 90), "Keys", std::move(items));
}

TEST_F(DialogKeysTest, EnterEscAndSpaceSendTheRightCommand)
{
    // These set only style and position, so a row of cases shows at a glance which button is the
    // default and which control has the focus.
    const auto plain = [](int id, int x) { return button(id, "Plain", x, BS_PUSHBUTTON | WS_TABSTOP); };
    const auto deflt = [](int id, int x) { return button(id, "Default", x, BS_DEFPUSHBUTTON | WS_TABSTOP); };
    const auto check = [](int id, int x) { return button(id, "Check", x, BS_CHECKBOX | WS_TABSTOP); };
    struct Case {
        const char* name;
        std::vector<DialogItemTemplate> items;
        int focusId;
        unsigned key;
        int expected;
    } cases[] = {
        {"Enter sends the default push button's id", {plain(101, 5), deflt(102, 60)}, 101, VK_RETURN, 102},
        {"Enter without a default push button sends IDOK", {plain(101, 5), plain(103, 60)}, 103, VK_RETURN, IDOK},
        {"Enter on a check box without a default sends IDOK", {check(110, 5), plain(101, 60)}, 110, VK_RETURN, IDOK},
        {"Esc sends IDCANCEL", {deflt(101, 5), plain(102, 60)}, 101, VK_ESCAPE, IDCANCEL},
        {"Space presses the focused button", {deflt(101, 5), plain(103, 60)}, 103, VK_SPACE, 103},
        {"Space on a check box notifies its id", {deflt(101, 5), check(110, 60)}, 110, VK_SPACE, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through all the cases, so without this commands() would also return
        // the ids of the cases before.
        heard.clear();
        const int result = dialogBox(withItems(c.items), owner, recorder([&](Window* dialog) {
            // The focus is moved by a step queued ahead of the key, so the key finds it on the
            // wanted control. `dialog` is captured by copy because the script has returned by the
            // time the step runs.
            then([&, dialog] { system.setFocus(getDlgItem(dialog, c.focusId)); });
            device->key(dialog, c.key);
        }));
        EXPECT_EQ(result, c.expected);
        // A list of exactly one id also rules out a second command: Enter on 101 with 102 as the
        // default must give {102}, not {101, 102}.
        EXPECT_EQ(commands(), std::vector<int>{c.expected});
    }
}

TEST_F(DialogKeysTest, ProcedureIgnoringOkAndCancelKeepsTheDialogOpen)
{
    // The About box: an ordinary "Ok" push button, IDOK and IDCANCEL unhandled.
    Window* shown = nullptr;
    const int result = dialogBox(withItems({button(101, "Ok", 80, BS_PUSHBUTTON | WS_TABSTOP)}), owner,
                                 recorder(
                                     [&](Window* dialog) {
                                         shown = dialog;
                                         // Enter gives IDOK and Esc gives IDCANCEL, but the
                                         // predicate below accepts only 101, so the dialog
                                         // outlives both.
                                         device->key(dialog, VK_RETURN).key(dialog, VK_ESCAPE);
                                         then([&] { EXPECT_TRUE(system.isWindow(shown)); });
                                         device->click(dialog, centreOf(getDlgItem(dialog, 101)));
                                     },
                                     [](int id) { return id == 101; }));
    EXPECT_EQ(result, 101);
    EXPECT_EQ(commands(), (std::vector<int>{IDOK, IDCANCEL, 101}));
}

// Tab goes through both groups by tab stop, while the arrows stay inside one group and need no tab
// stop: Right from 102 passes the disabled 103 and lands on 104, which Tab never visits.
TEST_F(DialogKeysTest, TabAndArrowsMoveTheFocusSkippingWhatCannotTakeIt)
{
    // Two groups: 101 to 104 (103 disabled, 104 without a tab stop) and the
    // static and 105.
    DialogTemplate dialog = withItems({
        button(101, "A", 5, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP),
        button(102, "B", 50, BS_PUSHBUTTON | WS_TABSTOP),
        button(103, "C", 95, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED),
        button(104, "D", 140, BS_PUSHBUTTON),
        {"STATIC", "Label", -1, 5, 5, 50, 8, SS_LEFT | WS_GROUP},
        {"BUTTON", "E", 105, 5, 20, 50, 12, BS_AUTOCHECKBOX | WS_TABSTOP},
    });
    std::vector<int> visited;
    // Records 0 when nothing has the focus, so a lost focus shows as a wrong entry in the list.
    const auto note = [&] { visited.push_back(system.focus() != nullptr ? system.focus()->id() : 0); };
    (void)dialogBox(dialog, owner, recorder([&](Window* d) {
        then(note);
        for (int i = 0; i < 3; ++i) {
            device->key(d, VK_TAB);
            then(note);
        }
        device->keyDown(d, VK_SHIFT).key(d, VK_TAB, modifier::Shift);
        // The focus is noted before Shift goes up, and the note is queued so that it sees the
        // result of the Tab.
        then(note).keyUp(d, VK_SHIFT);
        for (const unsigned key : {VK_TAB, VK_RIGHT, VK_RIGHT, VK_LEFT}) {
            device->key(d, key);
            then(note);
        }
        // No key here sends a command, so the recorder never ends the dialog and the script has
        // to.
        then([=] { endDialog(d, 0); });
    }));
    EXPECT_EQ(visited, (std::vector<int>{101, 102, 105, 101, 105, 101, 102, 104, 102}));
    EXPECT_TRUE(commands().empty());
}

TEST_F(DialogKeysTest, MnemonicLetterClicksItsButton)
{
    // "x" belongs to no button and must pass without effect; "N" then matches "&No". Had "x"
    // clicked something, the result would not be 102 alone.
    const int result = dialogBox(withItems({button(101, "&Yes", 5, BS_DEFPUSHBUTTON | WS_TABSTOP),
                                            button(102, "&No", 60, BS_PUSHBUTTON | WS_TABSTOP)}),
                                 owner, recorder([&](Window* d) { device->type(d, "x").type(d, "N"); }));
    EXPECT_EQ(result, 102);
    EXPECT_EQ(commands(), std::vector<int>{102});
}

}  // namespace
}  // namespace dialogtest
