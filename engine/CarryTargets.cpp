// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/CarryTargets.h"

#include "engine/Foundations.h"
#include "engine/Moves.h"

namespace kovani {

// Answers for the lifted card which columns and foundations may take it, reading the state without
// changing it. Both arrays start out false, so an early return or a skipped column reads as a
// refusal.
CarryTargets carryTargets(const GameState& state)
{
    CarryTargets targets;
    const std::uint16_t card = state.dragCard;
    if (card == 0 || state.sourceColumn >= kColumnCount) {
        return targets;
    }
    const std::uint16_t face = state.cards[card].face;
    for (int c = 0; c < kColumnCount; ++c) {
        const Column& column = state.columns[c];
        if (c == state.sourceColumn) {
            continue;
        }
        targets.columns[c] = column.count == 0 ? isKing(face) : fitsOn(face, state.cards[column.top()].face);
    }
    const Column& from = state.columns[state.sourceColumn];
    // moveToFoundation checks the height and the top card too. An empty column is ruled out first,
    // as its top() is the sentinel 0.
    if (state.dragHeight == kCardSize && from.count != 0 && from.top() == card) {
        for (int f = 0; f < kFoundationCount; ++f) {
            targets.foundations[f] = foundationTakes(state, f, face);
        }
    }
    return targets;
}

}  // namespace kovani
