// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/GameHost.h"
#include "engine/GameState.h"
#include "engine/Settings.h"

namespace kovani {

// How many columns the next deal from the stock covers, from the first: ten,
// and four for the last deal (the one made when 100 cards are out).
[[nodiscard]] constexpr int columnsInNextDeal(int dealtCount) { return dealtCount == 100 ? 4 : kColumnCount; }

// Deals once from the stock: one face-up card on each column, or on the
// first four for the last deal, drawing each card at once. Returns 1 when
// cards were dealt, 0 (after "There are no more cards") when the stock is
// empty.
int dealFromStock(GameState& state, const Settings& settings, GameHost& host);

}  // namespace kovani
