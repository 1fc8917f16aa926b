// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/menus/MenuLayout.h"

#include "platform/gdi/Font.h"
#include "platform/menus/Menu.h"
#include "platform/menus/MenuText.h"
#include "platform/ui/Metrics.h"

#include <algorithm>

namespace platform {

using namespace menulayout;

// Turns a menu's items into rectangles that drawing and hit tests share, so the area shown as
// highlighted and the area that answers the mouse agree. Titles run from left to right and popup
// items from top to bottom, each rectangle standing at its item's index. A compute must come
// before any hit test, and again when items or texts change.
void BarLayout::compute(const Menu& bar, const Font& font)
{
    titles.clear();
    int x = 0;
    for (const Menu::Item& item : bar.items()) {
        const int width = menuLabelWidth(font, splitMenuText(item.text).label) + 2 * kTitlePadding;
        titles.push_back(Rect::ofSize(x, 0, width, metrics::kMenuBarHeight - 1));
        x += width;
    }
}

int BarLayout::titleAt(Point p) const
{
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (titles[i].contains(p)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void PopupLayout::compute(const Menu& popup, const Font& font, int minimumWidth)
{
    int labels = 0;
    int shortcuts = 0;
    for (const Menu::Item& item : popup.items()) {
        const MenuText text = splitMenuText(item.text);
        labels = std::max(labels, menuLabelWidth(font, text.label));
        if (!text.shortcut.empty()) {
            shortcuts = std::max(shortcuts, menuLabelWidth(font, text.shortcut));
        }
    }
    // Labels 60 wide and shortcuts 20 wide give 16 + 60 + 24 + 20 + 16 = 136, so the box is 138
    // wide and the shortcuts end at 121. Without shortcuts the gap before them goes too.
    const int inner = kLabelLeft + labels + (shortcuts > 0 ? kColumnGap + shortcuts : 0) + kRightMargin;
    const int boxWidth = std::max(inner + 2 * kFrame, minimumWidth);

    items.clear();
    int y = kFrame;
    for (const Menu::Item& item : popup.items()) {
        const int height = item.isSeparator() ? kSeparatorHeight : kItemHeight;
        items.push_back(Rect{kFrame, y, boxWidth - kFrame, y + height});
        y += height;
    }
    const int boxHeight = y + kFrame;
    box = Rect{0, 0, boxWidth, boxHeight};
    size = {boxWidth + kShadow, boxHeight + kShadow};
    labelLeft = kFrame + kLabelLeft;
    shortcutRight = boxWidth - kFrame - kRightMargin;
}

int PopupLayout::itemAt(Point p) const
{
    // Separators have rectangles as well, so their index can come back; the frame and the shadow
    // give -1.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].contains(p)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace platform
