// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rules of play between the ten columns: which card of a column lies
// under the pointer, what a press on a column does (turn a face-down top
// card up, lift a card or a run, or nothing), whether a lifted card or run
// may be put down on another column and how the board changes when it is,
// and the one-level undo of a single-card move.

#include "engine/GameHost.h"
#include "engine/GameState.h"

#include <cstdint>

namespace kovani {

// Card face `a` may lie directly on card face `b`: b is face up and not an
// ace, and a is one lower, in b's colour or in its partner colour (red with
// green, blue with purple). A face-down card fits nothing and takes nothing.
[[nodiscard]] constexpr bool fitsOn(std::uint16_t a, std::uint16_t b)
{
    if (isFaceDown(a) || isFaceDown(b) || a < 1 || b < 1 || valueOf(b) == 1) {
        return false;
    }
    const int fa = a;
    const int fb = b;
    return fa == fb - 1 || fa == fb + 25 || fa == fb - 27;
}

[[nodiscard]] constexpr bool isKing(std::uint16_t face) { return !isFaceDown(face) && face >= 1 && valueOf(face) == 13; }

// The card of `column` whose press band holds pointer.y, or 0; a face-down
// card with a card on it is never taken. Sets sourceSlot to the card's slot
// when it returns one.
std::uint16_t cardAtPointer(GameState& state, int column);

// grabOffset := pointer minus the card's top-left corner.
void setGrabOffset(GameState& state, std::uint16_t card);

// The number of cards on the card in `slot` when they form a run with it
// (0 for the top card, and 0 when they do not); sets runLength when they do.
int measureRun(GameState& state, int slot, int column);

// A press in column sourceColumn: turns a face-down top card up, or lifts
// the card under the pointer with the cards on it when they form a run.
// Afterwards dragCard is the lifted card, or 0.
void pressColumn(GameState& state, GameHost& host);

// Puts the lifted card or run (dragCard, dragHeight from sourceColumn) on
// column dropColumn, onto `target` (the card under the pointer there, or
// 0). Returns 1 when the rules allow it, 0 when they refuse (nothing
// changes then).
int moveToColumn(GameState& state, std::uint16_t target);

// Takes back the last single-card move onto a card and shows the card
// gliding home. Only while undoAvailable is 1. Returns 1.
int undoMove(GameState& state, GameHost& host);

}  // namespace kovani
