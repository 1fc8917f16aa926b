// SPDX-License-Identifier: GPL-3.0-or-later
// The list box's layout and painting: white lines of items, the selected one
// in navy with white text, a dotted focus frame, tab stops, and the classic
// light grey scroll bar with raised arrow buttons and thumb.

#include "platform/controls/ListBoxState.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SystemColours.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

// The default tab stop distance in dialog units.
constexpr int kDefaultTabUnits = 32;

// Tab stops are given in dialog units of the system font, whatever font the
// box draws with: a quarter of its average character width (2 pixels).
int dialogUnitsToPixels(int units) { return units * Font::system().metrics().averageCharWidth / 4; }

int nextTabStop(int pen, const std::vector<int>& stops)
{
    if (stops.size() <= 1) {
        const int interval = stops.empty() || stops.front() <= 0 ? dialogUnitsToPixels(kDefaultTabUnits)
                                                                  : stops.front();
        return (pen / interval + 1) * interval;
    }
    for (const int stop : stops) {
        if (stop > pen) {
            return stop;
        }
    }
    // Past the last stop a tab is as wide as an average character.
    return pen + Font::system().metrics().averageCharWidth;
}

void drawItemText(DeviceContext& dc, std::string_view text, Point at, int lineHeight, bool useTabs,
                  const std::vector<int>& stops)
{
    constexpr unsigned format = dt::SingleLine | dt::NoClip | dt::Left | dt::Top;
    const Font& font = dc.font();
    int pen = 0;
    for (;;) {
        const std::size_t tab = useTabs ? text.find('\t') : std::string_view::npos;
        const std::string_view part = text.substr(0, tab);
        const int width = font.textWidth(part);
        dc.drawText(part, Rect::ofSize(at.x + pen, at.y, width, lineHeight), format);
        if (tab == std::string_view::npos) {
            return;
        }
        pen = nextTabStop(pen + width, stops);
        text.remove_prefix(tab + 1);
    }
}

// A dotted frame drawn by inverting every other pixel, like the classic focus
// rectangle.
void drawFocusFrame(DeviceContext& dc, Rect r)
{
    for (int x = r.left; x < r.right; ++x) {
        for (const int y : {r.top, r.bottom - 1}) {
            if (((x + y) & 1) == 0) {
                dc.invertRect(Rect::ofSize(x, y, 1, 1));
            }
        }
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        for (const int x : {r.left, r.right - 1}) {
            if (((x + y) & 1) == 0) {
                dc.invertRect(Rect::ofSize(x, y, 1, 1));
            }
        }
    }
}

// A raised light grey button face: white on the top and left edges, dark
// grey on the bottom and right.
void drawRaised(DeviceContext& dc, Rect r)
{
    dc.fillRect(r, Brush::solid(colours::kButtonFace));
    const Brush light = Brush::solid(colours::kButtonHighlight);
    const Brush shadow = Brush::solid(colours::kButtonShadow);
    dc.fillRect({r.left, r.top, r.right - 1, r.top + 1}, light);
    dc.fillRect({r.left, r.top, r.left + 1, r.bottom - 1}, light);
    dc.fillRect({r.left + 1, r.bottom - 1, r.right, r.bottom}, shadow);
    dc.fillRect({r.right - 1, r.top + 1, r.right, r.bottom}, shadow);
    dc.fillRect({r.left + 2, r.bottom - 2, r.right - 1, r.bottom - 1}, shadow);
    dc.fillRect({r.right - 2, r.top + 2, r.right - 1, r.bottom - 1}, shadow);
}

// A black triangle of four rows in the middle of an arrow button.
void drawArrow(DeviceContext& dc, Rect r, bool up)
{
    const int cx = r.left + (r.width() - 1) / 2;
    const int cy = r.top + (r.height() - 4) / 2;
    for (int row = 0; row < 4; ++row) {
        const int half = up ? row : 3 - row;
        dc.fillRect({cx - half, cy + row, cx + half + 1, cy + row + 1}, Brush::black());
    }
}

void drawScrollBar(DeviceContext& dc, const ListBoxLayout& layout)
{
    const Rect bar = layout.bar;
    dc.fillRect({bar.left, bar.top, bar.left + 1, bar.bottom}, Brush::black());
    dc.fillRect(layout.track, Brush::solid(colours::kButtonFace));
    drawRaised(dc, layout.upArrow);
    drawArrow(dc, layout.upArrow, true);
    drawRaised(dc, layout.downArrow);
    drawArrow(dc, layout.downArrow, false);
    // Black lines part the arrow buttons from the track.
    dc.fillRect({layout.track.left, layout.track.top - 1, layout.track.right, layout.track.top}, Brush::black());
    dc.fillRect({layout.track.left, layout.track.bottom, layout.track.right, layout.track.bottom + 1},
                Brush::black());
    if (!layout.thumb.empty()) {
        const Rect t = layout.thumb;
        dc.fillRect({t.left, t.top, t.right, t.top + 1}, Brush::black());
        dc.fillRect({t.left, t.bottom - 1, t.right, t.bottom}, Brush::black());
        drawRaised(dc, {t.left, t.top + 1, t.right, t.bottom - 1});
    }
}

}  // namespace

ListBoxLayout ListBoxLayout::of(const Window& window, const ListBoxState& state)
{
    ListBoxLayout l;
    const Rect client = window.clientRect();
    l.lineHeight = std::max(1, state.fontOrSystem().metrics().height);
    l.pageLines = std::max(1, client.height() / l.lineHeight);
    l.maxTop = std::max(0, state.count() - l.pageLines);
    l.items = client;
    l.scrollBar = (window.style() & WS_VSCROLL) != 0 && state.count() > l.pageLines;
    if (!l.scrollBar) {
        return l;
    }
    l.items.right = std::max(0, client.right - kScrollBarWidth);
    l.bar = {l.items.right, 0, client.right, client.bottom};
    const int left = l.bar.left + 1;
    l.upArrow = {left, 0, client.right, std::min(kArrowHeight, client.bottom)};
    l.downArrow = {left, std::max(0, client.bottom - kArrowHeight), client.right, client.bottom};
    l.track = {left, l.upArrow.bottom + 1, client.right, std::max(l.upArrow.bottom + 1, l.downArrow.top - 1)};
    const int room = l.track.height() - kThumbHeight;
    if (room >= 0) {
        const int y = l.track.top + (l.maxTop > 0 ? room * state.top / l.maxTop : 0);
        l.thumb = {left, y, client.right, y + kThumbHeight};
    }
    return l;
}

int ListBoxLayout::topForThumbAt(int y) const
{
    const int room = track.height() - kThumbHeight;
    if (room <= 0 || maxTop == 0) {
        return 0;
    }
    const int offset = std::clamp(y - track.top, 0, room);
    return (offset * maxTop + room / 2) / room;
}

void paintListBox(const Window& window, const ListBoxState& state, bool focused, DeviceContext& dc)
{
    const ListBoxLayout layout = ListBoxLayout::of(window, state);
    dc.fillRect(layout.items, Brush::solid(colours::kWindow));
    if (layout.scrollBar) {
        drawScrollBar(dc, layout);
    }
    dc.intersectClipRect(layout.items);
    dc.selectFont(&state.fontOrSystem());
    dc.setBackgroundMode(BackgroundMode::Transparent);
    const bool useTabs = (window.style() & LBS_USETABSTOPS) != 0;
    const Brush highlight = Brush::solid(colours::kHighlight);
    for (int i = state.top; i < state.count(); ++i) {
        const int y = (i - state.top) * layout.lineHeight;
        if (y >= layout.items.bottom) {
            break;
        }
        const Rect line{layout.items.left, y, layout.items.right, y + layout.lineHeight};
        if (i == state.selected) {
            dc.fillRect(line, highlight);
            dc.setTextColour(colours::kHighlightText);
        } else {
            dc.setTextColour(window.enabled() ? colours::kWindowText : colours::kGrayText);
        }
        drawItemText(dc, state.items[static_cast<std::size_t>(i)], {line.left + ListBoxLayout::kTextMargin, y},
                     layout.lineHeight, useTabs, state.tabStops);
    }
    // The focus frame sits on the selected item, or on the first line when
    // nothing is selected.
    if (focused && state.count() > 0) {
        const int item = state.selected >= 0 ? state.selected : state.top;
        const int y = (item - state.top) * layout.lineHeight;
        if (item >= state.top && y < layout.items.bottom) {
            drawFocusFrame(dc, {layout.items.left, y, layout.items.right, y + layout.lineHeight});
        }
    }
}

}  // namespace platform
