// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Starting a game: clearing the state, shuffling, resetting and the opening
// deal of 30 cards. A new game is clearGame, shuffleDeck, resetGame and
// dealOpening, in that order; start-up runs initColumnX and resetGame first.

#include "engine/GameState.h"
#include "engine/Random.h"

#include <cstdint>
#include <optional>
#include <string_view>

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

// Numbered deals: deal N is the shuffle of the game's own generator seeded
// with N instead of the clock, the same deal on every machine and in every
// build. Numbers run from 1 to 2^31 - 1.
inline constexpr std::uint32_t kFirstDealNumber = 1;
inline constexpr std::uint32_t kLastDealNumber = 2147483647u;
void shuffleNumberedDeal(GameState& state, std::uint32_t number);

// A deal number as a player writes it: decimal digits only, 1 to 2^31 - 1.
[[nodiscard]] std::optional<std::uint32_t> parseDealNumber(std::string_view text);

// Lays two face-down cards and one face-up card on each column. Expects a
// cleared board; draws nothing (the caller repaints).
void dealOpening(GameState& state, std::uint16_t backId);

// Numbered deal `number` as a new game deals it on a board of its own (the
// columns placed, the board cleared, shuffled, reset and dealt, the game
// running), with cards of back `backId`.
[[nodiscard]] GameState numberedGame(std::uint32_t number, std::uint16_t backId, Random& random, const Clock& clock);

}  // namespace kovani
