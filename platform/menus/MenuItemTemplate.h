// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The description of a menu from which createMenu builds it: a list of items
// for the menu bar, each a command, a separator or a popup with items of its
// own. Texts mark the mnemonic letter with '&' ("&&" is a plain '&'); a tab
// separates the shortcut shown in the popup's right-hand column
// ("&Deal\tF2").

#include <string>
#include <utility>
#include <vector>

namespace platform {

struct MenuItemTemplate {
    enum class Kind { Command, Separator, Popup };

    Kind kind = Kind::Command;
    std::string text;
    int id = 0;
    bool grayed = false;
    std::vector<MenuItemTemplate> children;  // the items of a popup

    [[nodiscard]] static MenuItemTemplate command(std::string text, int id, bool grayed = false)
    {
        return {Kind::Command, std::move(text), id, grayed, {}};
    }
    [[nodiscard]] static MenuItemTemplate separator() { return {Kind::Separator, {}, 0, false, {}}; }
    [[nodiscard]] static MenuItemTemplate popup(std::string text, std::vector<MenuItemTemplate> items)
    {
        return {Kind::Popup, std::move(text), 0, false, std::move(items)};
    }
};

}  // namespace platform
