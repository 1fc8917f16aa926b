// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The menu calls of the game's code: building a menu from its template, and
// graying, enabling and changing items by their command id (popups are
// searched). An item changed on a window's menu bar is drawn again at once;
// items of popups show their new state the next time the popup opens.

#include "platform/menus/Menu.h"
#include "platform/menus/MenuItemTemplate.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Window;

// What enableMenuItem answers when the menu has no item with the command.
inline constexpr unsigned kMenuItemNotFound = static_cast<unsigned>(-1);

// A menu bar with the items of the template.
[[nodiscard]] std::shared_ptr<Menu> createMenu(const std::vector<MenuItemTemplate>& items);

// Sets the item's state to MF_ENABLED, MF_GRAYED or MF_DISABLED (other bits
// of flags are ignored) and returns its previous state (the MF_GRAYED and
// MF_DISABLED bits), or kMenuItemNotFound.
unsigned enableMenuItem(Menu* menu, int id, unsigned flags);

// Puts a check mark before the item or takes it away (MF_CHECKED or
// MF_UNCHECKED) and returns its previous mark, or kMenuItemNotFound.
unsigned checkMenuItem(Menu* menu, int id, unsigned flags);

// Replaces the item with command `id` by a string item with the new id, text
// and state (MF_GRAYED or MF_DISABLED in flags; the item is enabled without
// them), or by a separator when flags has MF_SEPARATOR. False when there is
// no such item or flags ask for a popup, which this call cannot make.
[[nodiscard]] bool modifyMenu(Menu* menu, int id, unsigned flags, int newId, std::string_view text);

// The window's menu bar, or null.
[[nodiscard]] Menu* getMenu(const Window* window);

// Whether the item is grayed; false when there is no such item.
[[nodiscard]] bool isMenuItemGrayed(const Menu* menu, int id);

// The item's whole text (mnemonic marks and shortcut included).
[[nodiscard]] std::optional<std::string> menuItemText(const Menu* menu, int id);

}  // namespace platform
