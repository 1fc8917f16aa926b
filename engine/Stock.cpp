// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Stock.h"

namespace kovani {

int dealFromStock(GameState& state, const Settings& settings, GameHost& host)
{
    if (state.stockEmpty == 1) {
        host.showMessage(Message::NoMoreCards, MessageIcon::Exclamation, MessageButtons::Ok, settings.Beep != 0);
        return 0;
    }

    state.undoAvailable = 0;
    host.setMenuItemEnabled(command::Undo, false);

    const int columnsToDeal = columnsInNextDeal(state.dealtCount);
    if (columnsToDeal < kColumnCount) {
        host.drawBitmapNow(kStockEmptyMarker, state.stockX, state.stockY);
        state.stockEmpty = 1;
        state.removeAvailable = 1;
        host.setMenuItemEnabled(command::Remove, true);
    }

    for (int i = 0; i < columnsToDeal; ++i) {
        const int k = ++state.dealtCount;
        CardRecord& card = state.cards[k];
        card.face = state.deckOrder[k];
        state.topY[i] = static_cast<std::int16_t>(state.topY[i] + kFaceUpStep);
        host.drawCardNow(card.face, state.columnX[i], state.topY[i]);
        card.x = state.columnX[i];
        card.y = state.topY[i];
        card.strip = kCardSize;
        // The whole record is the deal's: a restored game's cards in the
        // stock hold whatever its file held, and a top card marked covered
        // takes no card and makes the game's own save unreadable.
        card.covered = 0;

        Column& column = state.columns[i];
        const std::uint16_t below = column.top();
        if (below != 0) {
            CardRecord& under = state.cards[below];
            under.covered = 1;
            under.strip = isFaceDown(under.face) ? kFaceDownStep : kFaceUpStep;
        }
        ++column.count;
        column.slots[column.count] = static_cast<std::uint16_t>(k);
    }
    return 1;
}

}  // namespace kovani
