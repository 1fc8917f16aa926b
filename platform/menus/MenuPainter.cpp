// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/menus/MenuPainter.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/menus/Menu.h"
#include "platform/menus/MenuLayout.h"
#include "platform/menus/MenuText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/SystemColours.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

using namespace menulayout;

// Serves bar titles, popup labels and shortcuts alike; the shortcut column adds dt::Right to it.
constexpr unsigned kTextFormat = dt::SingleLine | dt::Mnemonic | dt::NoClip;

ColorRef textColourOf(const Menu::Item& item, bool highlighted)
{
    if (item.grayed()) {
        // Deviation: the classic menu drew a highlighted grayed item's text in
        // dark grey on navy; we use light grey because dark grey hardly shows.
        return highlighted ? colours::kButtonFace : colours::kGrayText;
    }
    return highlighted ? colours::kHighlightText : colours::kMenuText;
}

// t is the place of the nearest point along the segment, clamped so that a point beyond an end is
// measured to that end: for (0,0)-(4,0) and the point (6,0), t is 24/16, clamped to 1, and the
// distance is 2. The two ends must differ, since the squared length is the divisor.
double distanceToSegment(double x, double y, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// A check mark in the middle of r: a short stroke down to the right, a long
// one up, 1.6 units thick, at the target's own pixels.
void drawCheckMark(DeviceContext& dc, Rect r, ColorRef ink)
{
    // Halved as doubles, so that an odd width keeps its half pixel: a width of 15 from 0 has its
    // centre at 7.5.
    const double cx = r.left + r.width() / 2.0;
    const double cy = r.top + r.height() / 2.0;
    dc.shade(r, [&](double x, double y) -> std::optional<ColorRef> {
        const double d = std::min(distanceToSegment(x, y, cx - 4, cy, cx - 1.5, cy + 3),
                                  distanceToSegment(x, y, cx - 1.5, cy + 3, cx + 4, cy - 4));
        // Half of the 1.6 thickness lies on each side of a stroke's middle line. Taking the
        // smaller of the two distances joins the strokes at their shared end without a gap.
        return d < 0.8 ? std::optional<ColorRef>(ink) : std::nullopt;
    });
}

}  // namespace

void MenuPainter::paintBar(Bitmap& surface, const Menu& bar, const BarLayout& layout, int highlighted)
{
    const int height = std::min(metrics::kMenuBarHeight, surface.height());
    if (surface.empty() || height <= 0) {
        return;
    }
    DeviceContext dc(surface, {0, 0}, Rect{0, 0, surface.width(), height});
    dc.fillRect(Rect{0, 0, surface.width(), height - 1}, Brush::solid(colours::kMenu));
    // The line takes the last of the rows, which the fill above leaves out; on a surface lower
    // than the bar it moves up with the clamped height.
    dc.fillRect(Rect{0, height - 1, surface.width(), height}, Brush::solid(colours::kFrame));
    dc.setBackgroundMode(BackgroundMode::Transparent);
    const std::size_t count = std::min(bar.items().size(), layout.titles.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Menu::Item& item = bar.items()[i];
        const Rect title = layout.titles[i];
        const bool lit = static_cast<int>(i) == highlighted;
        if (lit) {
            dc.fillRect(title, Brush::solid(colours::kHighlight));
        }
        dc.setTextColour(textColourOf(item, lit));
        // Only the left side is moved in by the padding; a title starting at 10 has its text at
        // 18.
        const Rect text{title.left + kTitlePadding, title.top + kTitleTextTop, title.right, title.bottom};
        dc.drawText(splitMenuText(item.text).label, text, kTextFormat);
    }
}

// Each call redraws the whole box, which wipes the old highlight, so moving the highlight needs no
// erasing step. The pixels that MenuTracker::openPopup copied into the two corners survive these
// calls.
void MenuPainter::paintPopup(Bitmap& surface, const Menu& popup, const PopupLayout& layout, int highlighted)
{
    if (surface.empty()) {
        return;
    }
    DeviceContext dc(surface, {0, 0}, surface.bounds());
    const Rect box = layout.box;
    const Brush shadow = Brush::solid(colours::kButtonShadow);
    // For a box of 0,0 to 100,50 this strip covers x 100 to 102 and y 2 to 52, and the next one x
    // 2 to 100 and y 50 to 52, so they meet without overlapping.
    dc.fillRect(Rect{box.right, box.top + kShadow, box.right + kShadow, box.bottom + kShadow}, shadow);
    dc.fillRect(Rect{box.left + kShadow, box.bottom, box.right, box.bottom + kShadow}, shadow);
    dc.fillRect(box, Brush::solid(colours::kMenu));
    // Must follow the fill, which also covers the box's edge pixels.
    dc.frameRect(box, Brush::solid(colours::kFrame));

    dc.setBackgroundMode(BackgroundMode::Transparent);
    const std::size_t count = std::min(popup.items().size(), layout.items.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Menu::Item& item = popup.items()[i];
        const Rect r = layout.items[i];
        if (item.isSeparator()) {
            const int y = r.top + r.height() / 2;
            dc.fillRect(Rect{r.left, y, r.right, y + 1}, Brush::solid(colours::kFrame));
            continue;
        }
        const bool lit = static_cast<int>(i) == highlighted;
        if (lit) {
            dc.fillRect(r, Brush::solid(colours::kHighlight));
        }
        dc.setTextColour(textColourOf(item, lit));
        const MenuText text = splitMenuText(item.text);
        // Centres one text line in the row: text 14 high in a row of 18 starts 2 pixels down.
        // Label and shortcut share this top, so they stay level.
        const int top = r.top + (r.height() - dc.textMetrics().height) / 2;
        dc.drawText(text.label, Rect{layout.labelLeft, top, r.right, r.bottom}, kTextFormat);
        if ((item.flags & MF_CHECKED) != 0) {
            // The mark lies in the space left of the labels and takes the text's colour, so it
            // stays visible on the highlight.
            drawCheckMark(dc, Rect{r.left, r.top, layout.labelLeft, r.bottom}, textColourOf(item, lit));
        }
        if (!text.shortcut.empty()) {
            dc.drawText(text.shortcut, Rect{layout.labelLeft, top, layout.shortcutRight, r.bottom},
                        kTextFormat | dt::Right);
        }
    }
}

}  // namespace platform
