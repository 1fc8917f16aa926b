// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a list box keeps, and where its parts lie: the item lines and, when
// the items do not fit and the box has WS_VSCROLL, the vertical scroll bar
// with its two arrow buttons, the track and the thumb. ListBox.cpp handles
// the messages; ListBoxView.cpp works out the layout and paints.

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Window;

struct ListBoxState {
    std::vector<std::string> items;
    int selected = -1;  // -1: no item selected
    int top = 0;        // the item on the first line
    // Tab stops in pixels from the text's left edge. None: one every 32
    // dialog units. One: a stop at every multiple of it.
    std::vector<int> tabStops;
    const Font* font = nullptr;  // null: the system font

    enum class Drag : std::uint8_t { None, Items, Thumb };
    Drag drag = Drag::None;
    int thumbGrab = 0;  // where in the thumb the pointer holds it

    [[nodiscard]] int count() const { return static_cast<int>(items.size()); }
    [[nodiscard]] const Font& fontOrSystem() const { return font != nullptr ? *font : Font::system(); }
};

struct ListBoxLayout {
    static constexpr int kScrollBarWidth = 17;  // its black left line and a 16-pixel button width
    static constexpr int kArrowHeight = 16;
    static constexpr int kThumbHeight = 16;
    static constexpr int kTextMargin = 2;  // blank pixels before an item's text

    int lineHeight = 16;
    int pageLines = 1;  // whole lines that fit
    int maxTop = 0;
    Rect items;  // the part the lines are drawn in
    bool scrollBar = false;
    Rect bar;
    Rect upArrow;
    Rect downArrow;
    Rect track;
    Rect thumb;  // empty when the track is too short to hold it

    [[nodiscard]] static ListBoxLayout of(const Window& window, const ListBoxState& state);
    // The top index that puts the thumb's top edge at y of the client area.
    [[nodiscard]] int topForThumbAt(int y) const;
};

// Paints the whole client area of the list box.
void paintListBox(const Window& window, const ListBoxState& state, bool focused, DeviceContext& dc);

}  // namespace platform
