// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Starting a game: clearing the state, shuffling, resetting and the opening
// deal of 30 cards. A new game is clearGame, shuffleDeck, resetGame and
// dealOpening, in that order; start-up runs initColumnX and resetGame first.

#include "engine/GameState.h"
#include "engine/Random.h"

namespace kovani {

// Zeroes the tables, positions, selection, counters (but not the score) and
// flags, the caption buffer and the game's file path, and the carry flag.
void clearGame(GameState& state);

// Prepares a new game: flags and counters, a fresh animation delay for the
// stock's back, the empty markers of the foundations, and the score.
void resetGame(GameState& state, Random& random, const Clock& clock);

void initColumnX(GameState& state);

// Fills deckOrder[1..104] so that each face 1..52 occurs exactly twice.
void shuffleDeck(GameState& state, Random& random, const Clock& clock);

// Lays two face-down cards and one face-up card on each column. Expects a
// cleared board; draws nothing (the caller repaints).
void dealOpening(GameState& state, std::uint16_t backId);

}  // namespace kovani
