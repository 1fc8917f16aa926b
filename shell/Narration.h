// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The board in words, for a player who plays by ear: where the keyboard
// is, what a step did, why a drop was refused, and the game's figures.
// Short sentences in the player's words; the cards by what they show,
// "green 7". Nothing here speaks: the caller says the words.

#include "engine/GameState.h"

#include <cstdint>
#include <string>

namespace kovani {

// "green 7".
[[nodiscard]] std::string cardWords(int face);

// How many deals the stock has left.
[[nodiscard]] int dealsLeft(const GameState& state);

// The place of the keyboard's cursor: "Column 3: green 7. Under it red 8,
// blue 9; 2 cards face down.", "Foundation 2: red 5.", "Stock: 3 deals
// left.". While cards are lifted, whether they go there.
[[nodiscard]] std::string placeWords(const GameState& state);

// What was lifted: "Lifted green 7.", "Lifted green 7 and 2 more.".
[[nodiscard]] std::string liftWords(const GameState& state);

// What one step of the player did to the board, from `before` to `after`:
// "Green 7 onto red 8, column 5.", "Turned up: blue 10.", "Dealt 10 cards;
// 2 deals left.", "Red 1 sent home."; empty when the board did not change.
[[nodiscard]] std::string stepWords(const GameState& before, const GameState& after);

// What Undo took back, the board going from `before` to `now`: "Undone:
// green 7 onto red 8, column 5.", "Undone: blue 10 turned face down.",
// "Undone: the deal of 10 cards; 3 deals left.".
[[nodiscard]] std::string undoneWords(const GameState& before, const GameState& now);

// Why the lifted cards of `state` went back from where they were put down
// (the drop's column, or a foundation when `home`): "Green 7 does not go on
// blue 9.".
[[nodiscard]] std::string refusalWords(const GameState& state, bool home);

// The game's figures: "Score 500, 12 moves, 3 minutes 5 seconds. Deal
// 1234." (the time when the game is timed, the deal when it has a number).
[[nodiscard]] std::string figuresWords(const GameState& state, bool timed, std::uint32_t dealNumber);

// The words with their first letter made a capital.
[[nodiscard]] std::string capitalised(std::string words);

}  // namespace kovani
