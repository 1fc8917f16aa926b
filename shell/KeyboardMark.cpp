// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/KeyboardMark.h"

#include "shell/HintMarks.h"

namespace kovani {

platform::Rect keyboardPlace(const GameState& state)
{
    const int place = state.cursorColumn < kColumnCount ? state.cursorColumn : 0;
    if (state.cursorInColumns == 0) {
        const int x = place == kColumnCount - 1 ? state.stockX : state.columnX[place];
        return platform::Rect::ofSize(x, kTopRowY, kCardSize, kCardSize);
    }
    const Column& column = state.columns[place];
    if (column.count == 0) {
        return platform::Rect::ofSize(state.columnX[place], kTableauTop, kCardSize, kCardSize);
    }
    const int slot = state.cursorSlot >= 1 && state.cursorSlot <= column.count ? state.cursorSlot : column.count;
    const CardRecord& first = state.cards[column.slots[slot]];
    const CardRecord& top = state.cards[column.top()];
    return {first.x, first.y, first.x + kCardSize, top.y + kCardSize};
}

void drawKeyboardMark(platform::DeviceContext& dc, const platform::Rect& place)
{
    // Sky blue: apart from the hint's yellow for every eye, and from the
    // board's colours and the cards' white.
    drawMarkFrame(dc, place, platform::rgb(86, 180, 233));
}

}  // namespace kovani
