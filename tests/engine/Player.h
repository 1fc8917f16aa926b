// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player of the rules without a window: presses, drops, cards sent home
// and deals, made by the engine's own moves as the input handling makes
// them.

#include "engine/Foundations.h"
#include "engine/Moves.h"
#include "engine/Settings.h"
#include "engine/Stock.h"
#include "tests/engine/FakeHost.h"

namespace kovani::test {

inline std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// The steps the player takes, made by the engine's own moves as the input
// handling makes them.
class Player {
public:
    explicit Player(GameState& state) : state_(state) {}

    // Presses the top card of `column`: turns it up when it is face down,
    // else lifts it (and the run it heads from `slot`, when one is given).
    bool press(int column, int slot = 0)
    {
        const Column& c = state_.columns[column];
        if (c.count == 0) {
            return false;
        }
        const int at = slot != 0 ? slot : c.count;
        const CardRecord& card = state_.cards[c.slots[at]];
        state_.sourceColumn = static_cast<std::uint16_t>(column);
        state_.pointer = {i16(state_.columnX[column] + 20), i16(card.y + 2)};
        pressColumn(state_, host_);
        return state_.dragCard != 0;
    }
    // Puts the lifted cards on `column`'s top card (or into it, empty).
    bool drop(int column)
    {
        const Column& c = state_.columns[column];
        state_.dropColumn = static_cast<std::uint16_t>(column);
        state_.pointer = {i16(state_.columnX[column] + 30), i16(c.count == 0 ? kTableauTop + 5 : state_.topCard(column).y + 30)};
        return moveToColumn(state_, cardAtPointer(state_, column)) == 1;
    }
    // Sends `column`'s top card to the first foundation that takes it.
    bool home(int column)
    {
        const Column& c = state_.columns[column];
        if (c.count == 0 || isFaceDown(state_.topCard(column).face) || !press(column) || state_.runLength != 1) {
            return false;
        }
        const int f = findFoundation(state_, state_.dragCard);
        return foundationTakes(state_, f, state_.cards[state_.dragCard].face)
            && moveToFoundation(state_, f, host_) == 1;
    }
    bool deal()
    {
        Settings settings;
        return dealFromStock(state_, settings, host_) == 1;
    }

private:
    GameState& state_;
    FakeHost host_;
};

}  // namespace kovani::test
