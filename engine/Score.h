// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The clock and the penalty of a slow game, and the end of a won game with
// its bonuses.

#include "engine/GameHost.h"
#include "engine/GameState.h"
#include "engine/Settings.h"

#include <cstdint>

namespace kovani {

// One timer step of a running game: every 10th tick takes 1, 5 or 10
// points for more than 50, 100 or 150 moves; every 2nd tick is a second of
// play, up to 32767.
void clockTick(GameState& state);

// The bonuses of a timed game won with these moves and seconds.
[[nodiscard]] int moveBonus(std::uint16_t moveCount);
[[nodiscard]] int timeBonus(std::int16_t elapsedTime);

enum class GameEnd {
    NotOver,          // nothing happened
    Congratulated,    // an untimed win: the message was shown
    EarnsAPlace,      // a timed win whose finalScore enters the high-score table
    EarnsNoPlace,     // a timed win that does not
};

// Ends a won game: the stock dealt out, the clock stopped by the last card
// going home and no card left in the columns. Grays Pause, Save and
// Remove; congratulates an untimed win (beeping whatever the setting); in a
// timed game works out finalScore and whether it earns a place in a table
// of `tableCount` entries whose lowest is `tableLowest`.
GameEnd checkGameEnd(GameState& state, const Settings& settings, GameHost& host, int tableCount,
                     std::int16_t tableLowest);

}  // namespace kovani
