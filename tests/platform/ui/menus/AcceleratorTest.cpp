// SPDX-License-Identifier: GPL-3.0-or-later
// Accelerator translation through the real key path: device key events, the
// message loop's translateAccelerator, then translation and dispatch.

#include "platform/menus/AcceleratorTable.h"

#include "MenuTestWindow.h"

#include <functional>
#include <optional>

namespace {

using namespace platform;

// Feeds key messages to translateAccelerator with one small table and checks the outcome from two
// sides: what the call reports, and which WM_COMMAND messages the window logged. The first test
// sends device key events and drains the queue through pump(). The others build a Msg by hand, so
// that no message loop stands between the key and the result. The window, its menu and the log
// come from the base class, and the log has to be cleared between cases because commands() reads
// all of it.
class AcceleratorTest : public menutest::MenuWindowTest {
protected:
    // The message loop of the game: accelerators first. Returns how many
    // messages the table took.
    int pump()
    {
        int taken = 0;
        Msg msg;
        while (system_->peekMessage(msg)) {
            if (translateAccelerator(window_, table_, msg)) {
                // A taken message must skip the dispatch below, or the window would get the key as
                // well as its command.
                ++taken;
                continue;
            }
            system_->translateMessage(msg);
            system_->dispatchMessage(msg);
        }
        return taken;
    }

    // The ids are picked to match testMenu(): 101 and 104 are enabled popup items, 102 is created
    // grayed, 401 sits on the bar itself.
    AcceleratorTable table_{
        {VK_F2, 0, 101},
        {VK_BACK, 0, 102},
        {'X', modifier::Alt, 104},
        {'Z', modifier::Control, 401},
        {VK_F3, modifier::Shift, 999},  // a command no menu item has
    };
};

TEST_F(AcceleratorTest, KeysGiveTheirCommandsUnlessTheItemIsGrayed)
{
    struct Case {
        const char* name;
        std::function<void(HeadlessDevice&, Window*)> keys;
        // Counts messages, not keystrokes: Alt+X queues presses and releases of two keys, yet only
        // X going down is expected to be taken, giving 1.
        int taken;
        // Empty with taken 1 means the key was swallowed without a command; empty with taken 0
        // means it went on to normal dispatch.
        std::optional<WParam> command;
    };
    const Case cases[] = {
        {"plain key", [](HeadlessDevice& d, Window* w) { d.key(w, VK_F2); }, 1, 101},
        {"auto-repeat", [](HeadlessDevice& d, Window* w) { d.keyDown(w, VK_F2, 0, true); }, 1, 101},
        {"Alt+X",
         [](HeadlessDevice& d, Window* w) {
             d.keyDown(w, VK_MENU, modifier::Alt).key(w, 'X', modifier::Alt).keyUp(w, VK_MENU);
         },
         1, 104},
        {"Ctrl+Z",
         [](HeadlessDevice& d, Window* w) { d.keyDown(w, VK_CONTROL).key(w, 'Z').keyUp(w, VK_CONTROL); }, 1, 401},
        {"Shift+F3, not in the menu",
         [](HeadlessDevice& d, Window* w) { d.keyDown(w, VK_SHIFT).key(w, VK_F3).keyUp(w, VK_SHIFT); }, 1, 999},
        {"grayed item: taken, no command", [](HeadlessDevice& d, Window* w) { d.key(w, VK_BACK); }, 1, std::nullopt},
        {"X without Alt", [](HeadlessDevice& d, Window* w) { d.key(w, 'X'); }, 0, std::nullopt},
        {"F2 with Ctrl", [](HeadlessDevice& d, Window* w) { d.keyDown(w, VK_CONTROL).key(w, VK_F2).keyUp(w, VK_CONTROL); },
         0, std::nullopt},
        {"no accelerator", [](HeadlessDevice& d, Window* w) { d.key(w, VK_F3); }, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        c.keys(*device_, window_);
        EXPECT_EQ(pump(), c.taken);
        EXPECT_EQ(commands(), c.command ? std::vector<WParam>{*c.command} : std::vector<WParam>{});
        EXPECT_EQ(popup(), nullptr);
    }
}

TEST_F(AcceleratorTest, CommandIsHandledBeforeTranslateReturns)
{
    Msg msg{window_, WM_KEYDOWN, VK_F2, 1};
    EXPECT_TRUE(translateAccelerator(window_, table_, msg));
    // Nothing has been pumped since the call, so a command that was only posted would still be
    // missing here.
    EXPECT_EQ(commands(), std::vector<WParam>{101});
    EXPECT_EQ(messages(WM_KEYDOWN).size(), 0u);

    // Enabling the item lets its key through; key-ups never translate.
    log_.clear();
    enableMenuItem(getMenu(window_), 102, MF_ENABLED);
    msg = {window_, WM_KEYDOWN, VK_BACK, 1};
    EXPECT_TRUE(translateAccelerator(window_, table_, msg));
    msg = {window_, WM_KEYUP, VK_BACK, 1};
    EXPECT_FALSE(translateAccelerator(window_, table_, msg));
    EXPECT_EQ(commands(), std::vector<WParam>{102});
}

TEST_F(AcceleratorTest, KeysOfOtherTopLevelWindowsAreNotShortcuts)
{
    CreateParams params;
    params.className = "MenuTest";
    params.style = WS_CAPTION | WS_VISIBLE;
    params.width = 200;
    params.height = 100;
    Window* other = system_->createWindow(params);
    ASSERT_NE(other, nullptr);
    // The second window shares the class and thus the logging procedure, so a command sent to
    // either window would show up below.
    log_.clear();
    // F2 is in the table, so only the window the message is addressed to can make the translation
    // fail.
    const Msg msg{other, WM_KEYDOWN, VK_F2, 1};
    EXPECT_FALSE(translateAccelerator(window_, table_, msg));
    EXPECT_TRUE(commands().empty());
}

}  // namespace
