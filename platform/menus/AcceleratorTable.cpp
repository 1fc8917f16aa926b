// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/menus/AcceleratorTable.h"

#include "platform/menus/Menu.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>

namespace platform {

namespace {

constexpr LParam kAltBit = LParam{1} << 29;

}  // namespace

std::optional<int> AcceleratorTable::commandFor(unsigned key, unsigned modifiers) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [key, modifiers](const Accelerator& a) {
        return a.key == key && a.modifiers == modifiers;
    });
    if (found == entries_.end()) {
        return std::nullopt;
    }
    return found->command;
}

bool translateAccelerator(Window* window, const AcceleratorTable& table, const Msg& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
        return false;
    }
    WindowSystem& system = WindowSystem::current();
    // Deviation: the classic call translated a key whatever window it was
    // meant for; we translate only keys of the given window and its children
    // because our help viewer is a window of this program, and its keys must
    // not become game commands (the classic viewer was a program of its own).
    if (!system.isWindow(window) || !system.isWindow(msg.window) || &msg.window->topLevel() != window) {
        return false;
    }
    unsigned modifiers = 0;
    if (msg.message == WM_SYSKEYDOWN && (msg.lParam & kAltBit) != 0) {
        modifiers |= modifier::Alt;
    }
    if (system.keyDown(VK_SHIFT)) {
        modifiers |= modifier::Shift;
    }
    if (system.keyDown(VK_CONTROL)) {
        modifiers |= modifier::Control;
    }
    const auto command = table.commandFor(static_cast<unsigned>(msg.wParam), modifiers);
    if (!command) {
        return false;
    }
    // The accelerator of a grayed or disabled menu item is swallowed without
    // a command, so a key cannot do what its menu item may not.
    if (Menu* menu = window->menu(); menu != nullptr) {
        if (const Menu::Item* item = menu->findItem(*command); item != nullptr && !item->selectable()) {
            return true;
        }
    }
    system.sendMessage(window, WM_COMMAND, static_cast<WParam>(*command), 0);
    return true;
}

}  // namespace platform
