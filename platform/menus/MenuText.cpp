// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/menus/MenuText.h"

#include "platform/gdi/Font.h"

#include <cctype>
#include <string>

namespace platform {

// Splits item texts at the first tab and interprets the '&' marks of labels for layout, painting
// and keyboard choice; the returned views point into the caller's text, which must outlive them.
MenuText splitMenuText(std::string_view text)
{
    const std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, tab), text.substr(tab + 1)};
}

char menuMnemonic(std::string_view label)
{
    for (std::size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&') {
            continue;
        }
        if (label[i + 1] == '&') {
            // Stepping over both characters keeps the second '&' from marking a letter: "&&&File"
            // gives 'f'.
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(label[i + 1])));
    }
    return 0;
}

int menuLabelWidth(const Font& font, std::string_view label)
{
    // Measured when a menu is laid out, not per frame, so a copy is cheap.
    std::string shown;
    shown.reserve(label.size());
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            // "&Deal" is measured as "Deal" and "A && B" as "A & B"; a lone '&' at the end is
            // dropped.
            if (i + 1 < label.size() && label[i + 1] == '&') {
                ++i;
            } else {
                continue;
            }
        }
        shown.push_back(label[i]);
    }
    return font.textWidth(shown);
}

}  // namespace platform
