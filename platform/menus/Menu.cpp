// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/menus/Menu.h"

#include "platform/ui/Controls.h"

namespace platform {

namespace {

// Handles only need to be nonzero and distinct among the menus alive at the
// same time; 65535 menus would have to live at once for two to collide.
std::uint16_t nextHandle()
{
    static std::uint16_t last = 0;
    ++last;
    if (last == 0) {
        last = 1;
    }
    return last;
}

}  // namespace

bool Menu::Item::isSeparator() const { return (flags & MF_SEPARATOR) != 0; }
bool Menu::Item::isPopup() const { return (flags & MF_POPUP) != 0 && popup != nullptr; }
bool Menu::Item::grayed() const { return (flags & MF_GRAYED) != 0; }
bool Menu::Item::selectable() const { return !isSeparator() && (flags & (MF_GRAYED | MF_DISABLED)) == 0; }

Menu::Menu(Kind kind) : kind_(kind), handle_(nextHandle()) {}

const Menu::Item* Menu::findItem(int id) const
{
    for (const Item& item : items_) {
        if (item.isPopup()) {
            if (const Item* found = item.popup->findItem(id)) {
                return found;
            }
        } else if (!item.isSeparator() && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

std::optional<Menu::Location> Menu::findCommand(int id)
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        if (item.isPopup()) {
            if (auto found = item.popup->findCommand(id)) {
                return found;
            }
        } else if (!item.isSeparator() && item.id == id) {
            return Location{this, i};
        }
    }
    return std::nullopt;
}

}  // namespace platform
