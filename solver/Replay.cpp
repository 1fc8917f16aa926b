// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/Replay.h"

#include "engine/Foundations.h"
#include "engine/HitTest.h"
#include "engine/Moves.h"
#include "engine/Stock.h"

namespace kovani::solver {

namespace {

// A point inside a column's card: one pixel into its press band.
void pointAt(GameState& state, int column, int y)
{
    state.pointer = {static_cast<std::int16_t>(state.columnX[column] + 1), static_cast<std::int16_t>(y + 1)};
}

// A press on the given card of a column, as the left button makes it.
bool pressCard(GameState& state, GameHost& host, int column, std::uint16_t card)
{
    pointAt(state, column, state.cards[card].y);
    // sourceColumn is compared only after the hit test has run, and nothing is pressed unless the
    // point lands on the wanted column.
    if (hitTestPress(state, state.pointer.x, state.pointer.y) != hitColumn || state.sourceColumn != column) {
        return false;
    }
    pressColumn(state, host);
    return true;
}

}  // namespace

// Makes the move with the game's own hit tests and calls and never edits the columns itself. Deals
// come first because they have no source column; the other kinds share the checks on `from`.
bool playMove(GameState& state, GameHost& host, const Settings& settings, const Move& move)
{
    // Both at zero is taken as a stock not yet placed, as in a game replayed without a window. The
    // press point for a deal is measured from here.
    if (state.stockX == 0 && state.stockY == 0) {
        // Where the first paint of the board puts the stock.
        state.stockX = kStockX;
        state.stockY = kStockY;
    }
    if (move.kind == Move::Kind::Deal) {
        state.pointer = {static_cast<std::int16_t>(state.stockX + 1), static_cast<std::int16_t>(state.stockY + 1)};
        // The order matters: the deal is made only once the press is known to hit a stock that
        // still has cards.
        return hitTestPress(state, state.pointer.x, state.pointer.y) == hitStock && state.stockEmpty == 0
            && dealFromStock(state, settings, host) == 1;
    }
    if (move.from >= kColumnCount) {
        return false;
    }
    const Column& from = state.columns[move.from];
    if (from.count == 0) {
        return false;
    }
    switch (move.kind) {
    case Move::Kind::Turn: {
        const std::uint16_t card = from.top();
        // The card must be face down beforehand, otherwise a face-up card would pass the test
        // after the press without having been turned.
        if (!isFaceDown(state.cards[card].face) || !pressCard(state, host, move.from, card)) {
            return false;
        }
        // pressCard only tells that the press was made, so the face is read again to see whether
        // the card turned.
        return !isFaceDown(state.cards[card].face);
    }
    case Move::Kind::Home: {
        const std::uint16_t card = from.top();
        if (!pressCard(state, host, move.from, card) || state.dragCard != card) {
            return false;
        }
        // The release of the double-click's first click leaves the card in
        // place; its second click sends the card to the first foundation
        // that takes it.
        return moveToFoundation(state, findFoundation(state, state.dragCard), host) == 1;
    }
    case Move::Kind::Run: {
        // These bounds come before the slot is read. With 9 cards and a run of 3, the press goes
        // to slot 7.
        if (move.count < 1 || move.count > from.count || move.to >= kColumnCount || move.to == move.from) {
            return false;
        }
        const std::uint16_t card = from.slots[from.count - move.count + 1];
        // The game decides how many cards a press picks up, and that number has to match the
        // move's.
        if (!pressCard(state, host, move.from, card) || state.dragCard != card || state.runLength != move.count) {
            return false;
        }
        const Column& to = state.columns[move.to];
        // An empty column has no card to aim at, so the point is taken at the top of the tableau.
        pointAt(state, move.to, to.count == 0 ? kTableauTop : state.cards[to.top()].y);
        if (hitTestDrop(state, state.pointer.x, state.pointer.y) != hitColumn || state.dropColumn != move.to) {
            return false;
        }
        return moveToColumn(state, cardAtPointer(state, state.dropColumn)) == 1;
    }
    case Move::Kind::Deal:
        break;
    }
    return false;
}

// Stops at the first refusal and takes nothing back: `state` keeps the moves played so far. An
// empty line counts as taken.
std::optional<std::size_t> playLine(GameState& state, const Settings& settings, std::span<const Move> moves)
{
    QuietHost host;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (!playMove(state, host, settings, moves[i])) {
            return i;
        }
    }
    return std::nullopt;
}

bool gameWon(const GameState& state)
{
    return state.stockEmpty == 1 && columnsEmpty(state) && state.dealtCount == kCardCount;
}

std::optional<std::string> lineFault(const GameState& start, const Settings& settings, std::span<const Move> moves)
{
    // Played on a copy, so `start` stays as it was.
    GameState game = start;
    if (const std::optional<std::size_t> refused = playLine(game, settings, moves)) {
        // The index counts from 0 and the text from 1: index 11 reads "move 12 refused".
        return "move " + std::to_string(*refused + 1) + " refused";
    }
    if (!gameWon(game)) {
        return "not won at its end";
    }
    return std::nullopt;
}

}  // namespace kovani::solver
