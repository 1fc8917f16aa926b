// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keyboard accelerators: keys that give a menu command without opening the
// menu. The message loop offers each message to translateAccelerator before
// translating and dispatching it.

#include "platform/ui/Messages.h"

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class Window;

struct Accelerator {
    unsigned key = 0;        // a virtual-key code
    unsigned modifiers = 0;  // modifier::Shift, Control and Alt, all of which must be held
    int command = 0;
};

class AcceleratorTable {
public:
    AcceleratorTable() = default;
    AcceleratorTable(std::initializer_list<Accelerator> entries) : entries_(entries) {}
    explicit AcceleratorTable(std::vector<Accelerator> entries) : entries_(std::move(entries)) {}

    // The command of the first entry for exactly this key and these modifiers.
    [[nodiscard]] std::optional<int> commandFor(unsigned key, unsigned modifiers) const;
    [[nodiscard]] const std::vector<Accelerator>& entries() const { return entries_; }

private:
    std::vector<Accelerator> entries_;
};

// For a key press (WM_KEYDOWN, or WM_SYSKEYDOWN with Alt held; auto-repeats
// too) meant for `window` or one of its children that matches an entry:
// sends WM_COMMAND (the command, lParam 0) to the window before returning,
// unless the window's menu has that command grayed or disabled, and returns
// true either way, so that the key goes no further. Any other message:
// false, nothing done.
[[nodiscard]] bool translateAccelerator(Window* window, const AcceleratorTable& table, const Msg& msg);

}  // namespace platform
