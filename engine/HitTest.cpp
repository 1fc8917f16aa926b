// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/HitTest.h"

namespace kovani {

namespace {

// The column whose card-wide strip holds x, or -1 in a gap or outside.
int columnAt(const GameState& state, int x)
{
    for (int i = 0; i < kColumnCount; ++i) {
        // Columns are 65 pixels apart and a card is 56 wide, so 9 pixels between neighbours belong
        // to no column: column 0 takes x 15 to 70 and column 1 starts at 80.
        if (state.columnX[i] <= x && x < state.columnX[i] + kCardSize) {
            return i;
        }
    }
    return -1;
}

}  // namespace

int hitTestPress(GameState& state, int x, int y)
{
    if (y >= kTableauTop) {
        const int column = columnAt(state, x);
        if (column >= 0) {
            state.sourceColumn = static_cast<std::uint16_t>(column);
            return hitColumn;
        }
    }
    // The stock must be tried before the row: at kStockX, 600, it has the same x as place 9 (15 +
    // 65 * 9), which columnAt would report as hitFoundationRow.
    if (state.stockX <= x && x < state.stockX + kCardSize && state.stockY <= y && y < state.stockY + kCardSize) {
        return hitStock;
    }
    if (state.stockY <= y && y < state.stockY + kCardSize) {
        const int place = columnAt(state, x);
        if (place >= 0) {
            state.sourceColumn = static_cast<std::uint16_t>(place);
            return hitFoundationRow;
        }
    }
    return 0;
}

int hitTestDrop(GameState& state, int x, int y)
{
    if (y >= kTableauTop) {
        const int column = columnAt(state, x);
        if (column >= 0) {
            state.dropColumn = static_cast<std::uint16_t>(column);
            return hitColumn;
        }
    }
    if (state.stockY <= y && y < state.stockY + kCardSize) {
        const int place = columnAt(state, x);
        // columnAt also finds places 8 and 9; the bound keeps dropFoundation a valid index into
        // the eight-entry foundation tables.
        if (place >= 0 && place < kFoundationCount) {
            state.dropFoundation = static_cast<std::uint16_t>(place);
            return hitFoundationRow;
        }
    }
    return 0;
}

}  // namespace kovani
