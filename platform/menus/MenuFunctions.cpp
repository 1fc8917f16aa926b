// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/menus/MenuFunctions.h"

#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"

namespace platform {

namespace {

// The bits enableMenuItem replaces and reports together; either one makes an item unselectable.
// MF_CHECKED is left out, so graying an item keeps its check mark.
constexpr unsigned kStateBits = MF_GRAYED | MF_DISABLED;

// Builds one level and calls itself for each popup's children, so every popup item owns its
// submenu. Template order is kept, and it decides which item findCommand returns when an id occurs
// twice.
std::shared_ptr<Menu> build(Menu::Kind kind, const std::vector<MenuItemTemplate>& items)
{
    auto menu = std::make_shared<Menu>(kind);
    menu->items().reserve(items.size());
    for (const MenuItemTemplate& t : items) {
        Menu::Item item;
        item.text = t.text;
        item.flags = t.grayed ? MF_GRAYED : MF_ENABLED;
        switch (t.kind) {
        case MenuItemTemplate::Kind::Command:
            item.id = t.id;
            break;
        case MenuItemTemplate::Kind::Separator:
            // Plain assignment, not |=, drops a grayed state set above; the id stays 0.
            item.text.clear();
            item.flags = MF_SEPARATOR;
            break;
        case MenuItemTemplate::Kind::Popup:
            // Added to the flags so that a grayed popup title stays grayed.
            item.flags |= MF_POPUP;
            item.popup = build(Menu::Kind::Popup, t.children);
            break;
        }
        menu->items().push_back(std::move(item));
    }
    return menu;
}

// A change to an item of a bar shows at once on every window that has the bar.
void redrawBarOf(const Menu::Location& where, const Menu* root)
{
    // An item inside a popup has that popup as its menu, not the root, so changing it leaves the
    // bar as drawn.
    if (where.menu != root || root->kind() != Menu::Kind::Bar || !WindowSystem::exists()) {
        return;
    }
    WindowSystem& system = WindowSystem::current();
    for (Window* window : system.topLevelWindows()) {
        if (window->menu() == root) {
            system.redrawNonClient(*window);
            system.present(*window);
        }
    }
}

// Where the item with command `id` lies; nothing without a menu or an item.
std::optional<Menu::Location> commandItem(Menu* menu, int id)
{
    if (menu == nullptr) {
        return std::nullopt;
    }
    return menu->findCommand(id);
}

}  // namespace

std::shared_ptr<Menu> createMenu(const std::vector<MenuItemTemplate>& items) { return build(Menu::Kind::Bar, items); }

// Returns the state bits held before the call. Passing MF_DISABLED for a grayed item returns
// MF_GRAYED and leaves only MF_DISABLED set; flags with neither bit enable the item.
unsigned enableMenuItem(Menu* menu, int id, unsigned flags)
{
    const auto where = commandItem(menu, id);
    if (!where) {
        return kMenuItemNotFound;
    }
    Menu::Item& item = where->item();
    const unsigned previous = item.flags & kStateBits;
    const unsigned wanted = flags & kStateBits;
    if (previous != wanted) {
        item.flags = (item.flags & ~kStateBits) | wanted;
        redrawBarOf(*where, menu);
    }
    return previous;
}

unsigned checkMenuItem(Menu* menu, int id, unsigned flags)
{
    const auto where = commandItem(menu, id);
    if (!where) {
        return kMenuItemNotFound;
    }
    Menu::Item& item = where->item();
    const unsigned previous = item.flags & MF_CHECKED;
    // Only the check bit changes, so a grayed item can be checked and stays grayed.
    item.flags = (item.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

bool modifyMenu(Menu* menu, int id, unsigned flags, int newId, std::string_view text)
{
    // A popup item needs a submenu to own, and this call has no parameter for one.
    if (menu == nullptr || (flags & MF_POPUP) != 0) {
        return false;
    }
    const auto where = menu->findCommand(id);
    if (!where) {
        return false;
    }
    Menu::Item& item = where->item();
    if ((flags & MF_SEPARATOR) != 0) {
        // With its id gone, the item can no longer be found by any lookup here.
        item = Menu::Item{{}, 0, MF_SEPARATOR, nullptr};
    } else {
        // The whole item is replaced: an earlier check mark is lost, and later calls must use
        // newId.
        item = Menu::Item{std::string(text), newId, flags & kStateBits, nullptr};
    }
    redrawBarOf(*where, menu);
    return true;
}

Menu* getMenu(const Window* window) { return window != nullptr ? window->menu() : nullptr; }

// False for an unknown id too, and for an item that has only MF_DISABLED.
bool isMenuItemGrayed(const Menu* menu, int id)
{
    if (menu == nullptr) {
        return false;
    }
    const Menu::Item* item = menu->findItem(id);
    return item != nullptr && item->grayed();
}

std::optional<std::string> menuItemText(const Menu* menu, int id)
{
    if (menu == nullptr) {
        return std::nullopt;
    }
    const Menu::Item* item = menu->findItem(id);
    if (item == nullptr) {
        return std::nullopt;
    }
    return item->text;
}

}  // namespace platform
