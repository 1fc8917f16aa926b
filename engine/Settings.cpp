// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Settings.h"

#include "engine/GameState.h"

namespace kovani {

std::uint16_t Settings::backId() const
{
    // Settings are checked when read, so Deck is always a valid index; the
    // guard keeps a stray value from ever reading outside the table.
    return deckBackIds[Deck < deckBackIds.size() ? Deck : 0];
}

}  // namespace kovani
