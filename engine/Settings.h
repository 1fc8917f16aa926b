// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's settings, kept in kovani.ini and in memory while the program
// runs. The fields carry the names of their profile keys.

#include <cstdint>

namespace kovani {

struct Settings {
    std::int8_t backgroundColour = 2;  // key "x": palette index of the board colour
    std::uint16_t AutoDeal = 1;
    std::uint16_t TimedGame = 1;
    std::uint16_t StatusBar = 1;
    std::uint16_t Beep = 1;
    std::uint16_t Deck = 0;  // 0..7, an index into deckBackIds
    // Deviation: the classic game threw the game in play away when it
    // ended; with KeepGame on (the default) it is kept and comes back at
    // the next start, because a closed window or a logout should not cost
    // the player their game. KeepGame=0 gives the classic behaviour.
    std::uint16_t KeepGame = 1;

    [[nodiscard]] std::uint16_t backId() const;
};

}  // namespace kovani
