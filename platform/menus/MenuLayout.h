// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the parts of the menu bar and of a popup lie. Layouts are computed
// when a bar is drawn or a popup opens and kept while it is shown, so that
// hit tests during tracking do not measure text again.

#include "platform/gdi/Geometry.h"

#include <vector>

namespace platform {

class Font;
class Menu;

namespace menulayout {

inline constexpr int kTitlePadding = 8;    // each side of a bar title's text
inline constexpr int kTitleTextTop = 1;    // of the title text in the bar
inline constexpr int kFrame = 1;           // a popup's black frame
inline constexpr int kShadow = 2;          // the shadow right of and below a popup
inline constexpr int kItemHeight = 18;     // one text line and a pixel above and below
inline constexpr int kSeparatorHeight = 8;
inline constexpr int kLabelLeft = 16;      // room for a check mark before the labels
inline constexpr int kColumnGap = 24;      // between the longest label and the shortcuts
inline constexpr int kRightMargin = 16;

}  // namespace menulayout

struct BarLayout {
    std::vector<Rect> titles;  // one per item of the bar, in the window's surface

    void compute(const Menu& bar, const Font& font);
    // The index of the title at a point of the surface, or -1.
    [[nodiscard]] int titleAt(Point p) const;
};

struct PopupLayout {
    Size size;                // the window: the frame with its shadow
    Rect box;                 // the framed box inside it
    std::vector<Rect> items;  // one per item, in the popup's own coordinates
    int labelLeft = 0;
    int shortcutRight = 0;

    void compute(const Menu& popup, const Font& font, int minimumWidth);
    // The index of the item at a point of the popup, or -1.
    [[nodiscard]] int itemAt(Point p) const;
};

}  // namespace platform
