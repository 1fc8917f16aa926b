// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a single-line edit field keeps besides its text (which is the
// window's own text, so that GetWindowText reads it).

#include "platform/gdi/Font.h"

#include <algorithm>
#include <cstddef>

namespace platform {

struct EditState {
    static constexpr std::size_t kDefaultLimit = 30000;

    std::size_t caret = 0;   // insertion point, 0 to the text's length
    std::size_t anchor = 0;  // the selection runs from anchor to caret
    int scroll = 0;          // pixels of text scrolled out on the left
    std::size_t limit = kDefaultLimit;
    const Font* font = nullptr;  // null: the system font
    bool tracking = false;       // the left button went down in the field

    [[nodiscard]] std::size_t selectionStart() const { return std::min(caret, anchor); }
    [[nodiscard]] std::size_t selectionEnd() const { return std::max(caret, anchor); }
    [[nodiscard]] bool hasSelection() const { return caret != anchor; }
    [[nodiscard]] const Font& fontOrSystem() const { return font != nullptr ? *font : Font::system(); }
};

}  // namespace platform
