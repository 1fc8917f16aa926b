// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/MoveText.h"

#include "engine/Stock.h"

#include <array>

namespace kovani::solver {

namespace {

// Turns solver moves into text: moveLine writes a terse form from the move alone, while
// moveInWords looks up the cards in a game state and hintWords makes a sentence of that phrase.
// The state must be the one before the move, since cards are found by counting from the column
// tops. Columns run 0 to 9 in moves and 1 to 10 in text.
std::string columnNumber(int column) { return std::to_string(column + 1); }

// The true face of the card in a slot, face down or not.
int faceInSlot(const GameState& state, int column, int slot)
{
    return state.deckOrder[state.columns[column].slots[slot]];
}

}  // namespace

std::string moveLine(const Move& move)
{
    switch (move.kind) {
    case Move::Kind::Deal:
        return "deal";
    case Move::Kind::Turn:
        return "turn " + columnNumber(move.from);
    case Move::Kind::Home:
        return "home " + columnNumber(move.from);
    case Move::Kind::Run:
        return "move " + columnNumber(move.from) + " " + std::to_string(move.count) + " " + columnNumber(move.to);
    }
    return {};
}

std::string cardName(int face)
{
    // By what the card shows: its colour and its number, 1 to 13.
    static constexpr std::array<const char*, 4> colours = {"red", "blue", "green", "purple"};
    // Faces run 13 to a colour, so face 20 is colour 1, value 7: "the blue 7".
    return std::string("the ") + colours[static_cast<std::size_t>(colourOf(face))] + " "
         + std::to_string(valueOf(face));
}

std::string moveInWords(const GameState& state, const Move& move)
{
    switch (move.kind) {
    case Move::Kind::Deal: {
        const int cards = columnsInNextDeal(state.dealtCount);
        return "deal " + std::string(cards == kColumnCount ? "ten" : "the last four") + " cards from the stock";
    }
    case Move::Kind::Turn:
        return "turn up the face-down card on top of column " + columnNumber(move.from);
    case Move::Kind::Home: {
        const Column& column = state.columns[move.from];
        return "send " + cardName(faceInSlot(state, move.from, column.count)) + " from column "
             + columnNumber(move.from) + " to a foundation";
    }
    case Move::Kind::Run: {
        const Column& from = state.columns[move.from];
        const Column& to = state.columns[move.to];
        // Names the base of the run, the card that lands on the target: with 12 cards and 3
        // moving, slot 12 - 3 + 1 = 10.
        std::string words = "move " + cardName(faceInSlot(state, move.from, from.count - move.count + 1));
        if (move.count == 2) {
            words += " and the card on it";
        } else if (move.count > 2) {
            words += " and the " + std::to_string(move.count - 1) + " cards on it";
        }
        words += " from column " + columnNumber(move.from);
        // An empty column has no top card to name, so it must be handled before the slot lookup
        // below.
        if (to.count == 0) {
            return words + " into the empty column " + columnNumber(move.to);
        }
        return words + " onto " + cardName(faceInSlot(state, move.to, to.count)) + " in column " + columnNumber(move.to);
    }
    }
    return {};
}

std::string hintWords(const GameState& state, const Move& move)
{
    if (move.kind == Move::Kind::Deal) {
        return "Deal from the stock.";
    }
    std::string words = moveInWords(state, move);
    // Relies on each phrase starting with a lower-case ASCII letter: 'm' becomes 'M'.
    words.front() = static_cast<char>(words.front() - 'a' + 'A');
    return words + ".";
}

}  // namespace kovani::solver
