// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws the menu bar along the top of a window's surface and a popup into
// its own surface, in the colours of the classic desktop: white, black text,
// grayed items dark grey, the highlighted title or item navy with white text.

#include "platform/gdi/Bitmap.h"

namespace platform {

class Menu;
struct BarLayout;
struct PopupLayout;

class MenuPainter {
public:
    // The bar over the top metrics::kMenuBarHeight rows, a line under it.
    // highlighted: the index of the title to show selected, or -1.
    static void paintBar(Bitmap& surface, const Menu& bar, const BarLayout& layout, int highlighted);

    // The popup's box and shadow. The two corners of the shadow's bounding
    // rectangle that the shadow leaves uncovered are not touched, so that the
    // caller can put what lies under the popup there.
    static void paintPopup(Bitmap& surface, const Menu& popup, const PopupLayout& layout, int highlighted);
};

}  // namespace platform
