// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A top-level window with a small game-like menu over the headless device,
// recording the messages the menu code sends it.

#include "platform/headless/HeadlessDevice.h"
#include "platform/menus/MenuFunctions.h"
#include "platform/menus/MenuSystem.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace menutest {

using namespace platform;

// "&Game": Deal (101), Undo grayed (102), Pause (107), Exit (104);
// "&Other": Deck (201), Remove grayed (203); and a command on the bar itself,
// "&Score" (401).
inline std::vector<MenuItemTemplate> testMenu()
{
    using T = MenuItemTemplate;
    // Tests address items by position too, and separators count: in "&Game" Deal is 0, Undo 2,
    // Pause 3 and Exit 5. A tab splits the label from its shortcut text, and a final true creates
    // the item grayed.
    return {
        T::popup("&Game", {T::command("&Deal\tF2", 101), T::separator(), T::command("&Undo\tBksp", 102, true),
                           T::command("&Pause\tF3", 107), T::separator(), T::command("E&xit\tAlt+X", 104)}),
        T::popup("&Other", {T::command("&Deck...", 201), T::command("&Remove\tF10", 203, true)}),
        T::command("&Score", 401),
    };
}

// Sets up one window for each test. Input is queued on device_, handled when system_ pumps
// messages, and judged by what the window procedure wrote to log_, read through messages(),
// commands() or directly.
class MenuWindowTest : public ::testing::Test {
protected:
    MenuWindowTest()
    {
        auto device = std::make_unique<HeadlessDevice>();
        // Taken before the move below hands the device to system_; the raw pointer is good only as
        // long as system_ lives.
        device_ = device.get();
        system_ = std::make_unique<WindowSystem>(std::move(device));
        installMenus(*system_);
        WindowClass windowClass;
        windowClass.name = "MenuTest";
        windowClass.background = rgb(0, 128, 0);
        windowClass.proc = [this](Window* w, unsigned message, WParam wParam, LParam lParam) -> LResult {
            // Only these four kinds are logged, so asking messages() for another kind gives an
            // empty list. Logging does not consume the message: defWindowProc still gets it.
            if (message == WM_MENUSELECT || message == WM_COMMAND || message == WM_TIMER || message == WM_KEYDOWN) {
                log_.push_back({w, message, wParam, lParam});
            }
            return system_->defWindowProc(w, message, wParam, lParam);
        };
        // An ASSERT macro returns from its function, which a constructor does not allow, hence
        // EXPECT.
        EXPECT_TRUE(system_->registerClass(std::move(windowClass)));
        CreateParams params;
        params.className = "MenuTest";
        params.text = "Menus";
        params.style = WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        params.width = 675;
        params.height = 600;
        params.menu = createMenu(testMenu());
        window_ = system_->createWindow(params);
        // Work left over from creating the window is finished first and its messages dropped, so
        // that a test starts with an empty log.
        system_->pumpUntilIdle();
        log_.clear();
    }

    [[nodiscard]] std::vector<Msg> messages(unsigned message) const
    {
        std::vector<Msg> found;
        for (const Msg& m : log_) {
            if (m.message == message) {
                found.push_back(m);
            }
        }
        return found;
    }
    // A WM_COMMAND carries the item's id in wParam; the ids come back in the order the commands
    // arrived, repeats included.
    [[nodiscard]] std::vector<WParam> commands() const
    {
        std::vector<WParam> ids;
        for (const Msg& m : messages(WM_COMMAND)) {
            ids.push_back(m.wParam);
        }
        return ids;
    }
    // The open popup, if any.
    [[nodiscard]] Window* popup() const
    {
        // A popup is a child of the window and is known by its class name; null means that none is
        // open.
        for (Window* child : window_->children()) {
            if (child->windowClass().name == kMenuPopupClass) {
                return child;
            }
        }
        return nullptr;
    }

    HeadlessDevice* device_ = nullptr;
    std::unique_ptr<WindowSystem> system_;
    Window* window_ = nullptr;
    std::vector<Msg> log_;
};

}  // namespace menutest
