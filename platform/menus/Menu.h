// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A menu: the bar of a top-level window or one of its popups. Items are
// commands (an id), separators, or popup titles that own the popup menu
// below them. Each menu has a small nonzero handle value, which the layer
// reports in WM_MENUSELECT.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Menu {
public:
    enum class Kind { Bar, Popup };

    struct Item {
        std::string text;
        int id = 0;
        unsigned flags = 0;           // MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP
        std::shared_ptr<Menu> popup;  // set exactly when flags has MF_POPUP

        [[nodiscard]] bool isSeparator() const;
        [[nodiscard]] bool isPopup() const;
        [[nodiscard]] bool grayed() const;
        // Neither grayed nor disabled: choosing it gives its command.
        [[nodiscard]] bool selectable() const;
    };

    // Where an item found by its command id lies.
    struct Location {
        Menu* menu = nullptr;
        std::size_t index = 0;
        [[nodiscard]] Item& item() const { return menu->items()[index]; }
    };

    explicit Menu(Kind kind);
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    ~Menu() = default;

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] std::uint16_t handle() const { return handle_; }
    [[nodiscard]] std::vector<Item>& items() { return items_; }
    [[nodiscard]] const std::vector<Item>& items() const { return items_; }

    // The first item with this command id, searching popups depth first in
    // item order, as the classic lookup by command did. Popup titles and
    // separators have no command and are never found.
    [[nodiscard]] std::optional<Location> findCommand(int id);
    [[nodiscard]] const Item* findItem(int id) const;

private:
    Kind kind_;
    std::uint16_t handle_;
    std::vector<Item> items_;
};

}  // namespace platform
