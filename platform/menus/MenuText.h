// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parts of a menu item's text: the label with its '&' mnemonic mark, and
// the shortcut shown after a tab.

#include <string_view>

namespace platform {

class Font;

struct MenuText {
    std::string_view label;
    std::string_view shortcut;
};

[[nodiscard]] MenuText splitMenuText(std::string_view text);

// The mnemonic letter of a label in lower case ('&&' is no mark), or 0.
[[nodiscard]] char menuMnemonic(std::string_view label);

// The width of a label as drawn with mnemonics: the marks take no room.
[[nodiscard]] int menuLabelWidth(const Font& font, std::string_view label);

}  // namespace platform
