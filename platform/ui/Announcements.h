// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window system tells a listener that puts the screen into words
// for a player who does not see it: where the keyboard's focus went, a
// control whose state changed, the menu item highlighted, the help topic
// shown and the link reached. Nothing is told while no listener is set.

#include <string_view>

namespace platform {

class Window;

class Announcements {
public:
    struct MenuItemFacts {
        std::string_view text;  // as the menu shows it, "&Undo\tBksp"
        bool inBar = false;     // a title of the menu bar
        bool popup = false;     // opens a menu of its own
        bool grayed = false;
        bool checked = false;
    };

    virtual ~Announcements() = default;
    // The keyboard's focus went to `window` (nothing: no window has it).
    virtual void focusMoved(Window* window) = 0;
    // A control shows another state: a box checked, an item selected.
    virtual void stateChanged(Window* control) = 0;
    virtual void menuItemHighlighted(const MenuItemFacts& item) = 0;
    // A menu closed without a command, or with one.
    virtual void menuClosed() = 0;
    // The help window shows a topic: its title and its text.
    virtual void helpTopicShown(std::string_view title, std::string_view text) = 0;
    // A window tells what is chosen in a choice it draws itself, without a
    // control ("Back 3 of 8: maze").
    virtual void told(std::string_view words) = 0;
    // The help window's keyboard reached a link.
    virtual void helpLinkHighlighted(std::string_view text) = 0;
    // The messages that the last input made have been handled: what was
    // told since may be said now, as one.
    virtual void settled() = 0;
};

}  // namespace platform
