// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/CarryMarks.h"

#include "engine/CarryTargets.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/WindowSystem.h"

namespace kovani {

using namespace platform;

namespace {

// The frame lies in the gap around the card (9 pixels between two columns
// and between the rows), three pixels wide; each corner runs a fifth of the
// card along each side.
constexpr int kWidth = 3;
// Integer division: a 56-pixel card gives 11.
constexpr int kCorner = kCardSize / 5;

void drawMark(DeviceContext& dc, const Rect& card, const Brush& black, const Brush& white)
{
    const Rect o = carryMarkArea(card);
    // Measured from the frame's outer corner, so the 3 pixels outside the card are added: 11 + 3 =
    // 14.
    const int arm = kCorner + kWidth;
    // The four corners as (x, y, the x and y directions into the frame).
    const int xs[2] = {o.left, o.right};
    const int ys[2] = {o.top, o.bottom};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const int dx = i == 0 ? 1 : -1;
            const int dy = j == 0 ? 1 : -1;
            const int x = xs[i];
            const int y = ys[j];
            const auto band = [&](int along, int thick, int inset, bool horizontal, const Brush& brush) {
                const int x0 = x + dx * inset;
                const int y0 = y + dy * inset;
                const int x1 = horizontal ? x0 + dx * along : x0 + dx * thick;
                const int y1 = horizontal ? y0 + dy * thick : y0 + dy * along;
                // On the right and bottom sides dx or dy is -1 and x1 or y1 comes out smaller, so
                // the edges are put in order first.
                dc.fillRect({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, brush);
            };
            band(arm, kWidth, 0, true, black);
            band(arm, kWidth, 0, false, black);
            // White goes on after both black bands, or the second black one would cut it at the
            // corner. Starting 1 pixel in and 2 shorter, it runs from 1 to 13 of 14 and keeps a
            // black end.
            band(arm - 2, 1, 1, true, white);
            band(arm - 2, 1, 1, false, white);
        }
    }
}

}  // namespace

// Drawing and invalidating both take their area from here, so clear() covers exactly what
// drawMark() painted.
Rect carryMarkArea(const Rect& card)
{
    return {card.left - kWidth, card.top - kWidth, card.right + kWidth, card.bottom + kWidth};
}

void CarryMarks::show(Window* window, const GameState& state)
{
    const CarryTargets targets = carryTargets(state);
    // The old list is overwritten here without erasing its marks; clear() has to come first if any
    // are on the screen.
    count_ = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (targets.columns[c]) {
            const Column& column = state.columns[c];
            // An empty column has no top card to read a place from.
            const int y = column.count == 0 ? kTableauTop : state.cards[column.top()].y;
            marked_[count_++] = Rect::ofSize(state.columnX[c], y, kCardSize, kCardSize);
        }
    }
    for (int f = 0; f < kFoundationCount; ++f) {
        if (targets.foundations[f]) {
            // Foundation f shares its x with column f, in the stock's row.
            marked_[count_++] = Rect::ofSize(state.columnX[f], state.stockY, kCardSize, kCardSize);
        }
    }
    auto& system = ui();
    // The list stays filled even if nothing is drawn now, so a later paint() can show it.
    if (count_ != 0 && system.isWindow(window)) {
        WindowDC screen(system, *window, window->clientRect());
        paint(screen.dc());
    }
}

void CarryMarks::clear(Window* window)
{
    auto& system = ui();
    if (system.isWindow(window)) {
        for (const Rect& card : marked()) {
            const Rect area = carryMarkArea(card);
            system.invalidateRect(window, &area, true);
        }
    }
    // Zeroed after the loop, which needs the count, and before updateWindow(), whose immediate
    // repaint could otherwise draw the marks again.
    count_ = 0;
    system.updateWindow(window);
}

void CarryMarks::paint(DeviceContext& dc) const
{
    if (count_ == 0) {
        return;
    }
    const Brush black = Brush::solid(rgb(0, 0, 0));
    const Brush white = Brush::solid(rgb(255, 255, 255));
    for (const Rect& card : marked()) {
        drawMark(dc, card, black, white);
    }
}

}  // namespace kovani
