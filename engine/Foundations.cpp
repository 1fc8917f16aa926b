// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Foundations.h"

#include <algorithm>

namespace kovani {

bool foundationTakes(const GameState& state, int f, std::uint16_t face)
{
    return pileTakes(state.foundationCounts[f], state.foundationTop(f), face);
}

int findFoundation(const GameState& state, std::uint16_t card)
{
    for (int f = 0; f < kFoundationCount; ++f) {
        if (foundationTakes(state, f, state.cards[card].face)) {
            return f;
        }
    }
    return 0;
}

bool columnsEmpty(const GameState& state)
{
    return std::all_of(state.columns.begin(), state.columns.end(), [](const Column& c) { return c.count == 0; });
}

int moveToFoundation(GameState& state, int f, GameHost& host)
{
    const std::uint16_t card = state.dragCard;
    Column& column = state.columns[state.sourceColumn];
    // Only a column's top card, lifted alone, goes up. A card that a drag
    // has since moved elsewhere is no longer the top of its old column.
    if (card == 0 || state.dragHeight > kCardSize || column.count == 0 || column.top() != card
        || !foundationTakes(state, f, state.cards[card].face)) {
        return 0;
    }
    CardRecord& record = state.cards[card];
    state.foundations[f].cards[++state.foundationCounts[f]] = record.face;
    record.x = state.columnX[f];
    record.y = state.stockY;
    record.covered = 1;

    column.slots[column.count--] = 0;
    CardRecord& top = state.cards[column.top()];
    top.strip = kCardSize;
    top.covered = 0;
    const int topY = state.topY[state.sourceColumn] - kFaceUpStep;
    state.topY[state.sourceColumn] = static_cast<std::int16_t>(topY < kTableauTop - 10 ? kEmptyTopY : topY);

    state.undoAvailable = 0;
    host.setMenuItemEnabled(command::Undo, false);
    state.score = static_cast<std::int16_t>(state.score + 1);
    if (state.stockEmpty == 1 && columnsEmpty(state)) {
        state.gameRunning = 0;  // every card is home: the clock stops
    }
    return 1;
}

}  // namespace kovani
