// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Moves.h"

#include <cassert>

namespace kovani {

namespace {

// A column's bottom ends where its first card goes: topY never falls below
// the line above y 75.
void lowerTop(GameState& state, int column, int by)
{
    const int y = state.topY[column] - by;
    state.topY[column] = static_cast<std::int16_t>(y < kTableauTop - 10 ? kEmptyTopY : y);
}

// After the top cards left a column: the new top card (or the sentinel of
// an empty column) is whole and uncovered.
void uncoverTop(GameState& state, int column)
{
    CardRecord& top = state.cards[state.columns[column].top()];
    top.strip = kCardSize;
    top.covered = 0;
}

void putOnColumn(Column& to, std::uint16_t card)
{
    // Every card of the game fits in a column, so no move can overrun it.
    assert(to.count < kCardCount);
    to.slots[++to.count] = card;
}

// The band in which a press hits a card that lies under another: 5 pixels
// of a face-down card, 15 of a face-up one.
std::uint16_t coveredStrip(const CardRecord& card)
{
    return static_cast<std::uint16_t>(isFaceDown(card.face) ? kFaceDownStep : kFaceUpStep);
}

}  // namespace

std::uint16_t cardAtPointer(GameState& state, int column)
{
    const Column& c = state.columns[column];
    for (int s = 1; s <= c.count; ++s) {
        const std::uint16_t q = c.slots[s];
        const CardRecord& card = state.cards[q];
        if (card.y <= state.pointer.y && state.pointer.y < card.y + card.strip) {
            if (card.strip == kFaceDownStep) {
                return 0;
            }
            state.sourceSlot = static_cast<std::uint16_t>(s);
            return q;
        }
    }
    return 0;
}

void setGrabOffset(GameState& state, std::uint16_t card)
{
    state.grabOffset = {static_cast<std::int16_t>(state.pointer.x - state.cards[card].x),
                        static_cast<std::int16_t>(state.pointer.y - state.cards[card].y)};
}

int measureRun(GameState& state, int slot, int column)
{
    const Column& c = state.columns[column];
    for (int k = slot + 1; k <= c.count; ++k) {
        if (!fitsOn(state.cards[c.slots[k]].face, state.cards[c.slots[k - 1]].face)) {
            return 0;
        }
    }
    state.runLength = static_cast<std::uint16_t>(c.count - slot + 1);
    return c.count - slot;
}

void pressColumn(GameState& state, GameHost& host)
{
    state.dragCard = cardAtPointer(state, state.sourceColumn);
    if (state.dragCard == 0) {
        return;
    }
    state.pickedSlot = state.sourceSlot;
    CardRecord& card = state.cards[state.dragCard];
    if (isFaceDown(card.face)) {
        // Turning a card up. Only a column's top card can be face down under
        // the pointer: its band is the whole card.
        card.face = state.deckOrder[state.dragCard];
        host.drawCardNow(card.face, card.x, card.y);
        card.covered = 0;
        state.topY[state.sourceColumn] = static_cast<std::int16_t>(state.topY[state.sourceColumn] + 10);
        state.dragCard = 0;
        state.undoAvailable = 0;
        host.setMenuItemEnabled(command::Undo, false);
        state.score = static_cast<std::int16_t>(state.score + 10);
        return;
    }
    setGrabOffset(state, state.dragCard);
    const int n = measureRun(state, state.sourceSlot, state.sourceColumn);
    if (n > 0) {
        state.dragHeight = static_cast<std::uint16_t>(kFaceUpStep * n + kCardSize);
        return;
    }
    state.dragHeight = card.strip;
    if (state.dragHeight < kCardSize) {
        state.dragCard = 0;  // a covered card whose upper cards are no run
    }
}

int moveToColumn(GameState& state, std::uint16_t target)
{
    const std::uint16_t d = state.dragCard;
    const int fromIndex = state.sourceColumn;
    const int toIndex = state.dropColumn;
    Column& from = state.columns[fromIndex];
    Column& to = state.columns[toIndex];
    CardRecord& dragged = state.cards[d];
    const bool single = state.dragHeight == kCardSize;
    const bool onTopCard = target != 0 && state.cards[target].covered == 0;

    if (single && target != 0 && fitsOn(dragged.face, state.cards[target].face)) {
        if (!onTopCard) {
            return 0;
        }
        // One card onto a card: the only move that can be undone.
        CardRecord& under = state.cards[target];
        dragged.x = under.x;
        dragged.y = static_cast<std::int16_t>(under.y + kFaceUpStep);
        putOnColumn(to, d);
        under.strip = kFaceUpStep;
        state.topY[toIndex] = static_cast<std::int16_t>(state.topY[toIndex] + kFaceUpStep);
        from.slots[from.count--] = 0;
        uncoverTop(state, fromIndex);
        under.covered = 1;
        lowerTop(state, fromIndex, kFaceUpStep);
        ++state.moveCount;
        state.undo = {static_cast<std::uint16_t>(fromIndex), from.count, static_cast<std::uint16_t>(toIndex), to.count};
        state.undoAvailable = 1;
        return 1;
    }
    if (isKing(dragged.face) && to.count == 0 && single) {
        dragged.x = state.columnX[toIndex];
        dragged.y = kTableauTop;
        putOnColumn(to, d);
        state.topY[toIndex] = static_cast<std::int16_t>(state.topY[toIndex] + kFaceUpStep);
        from.slots[from.count--] = 0;
        uncoverTop(state, fromIndex);
        lowerTop(state, fromIndex, kFaceUpStep);
        ++state.moveCount;
        state.undoAvailable = 0;
        return 1;
    }
    const bool intoEmpty = isKing(dragged.face) && to.count == 0;
    const bool ontoCard = to.count != 0 && onTopCard && fitsOn(dragged.face, state.cards[target].face);
    if (state.dragHeight > kCardSize && (intoEmpty || ontoCard)) {
        const int n = from.count - state.pickedSlot + 1;
        // Into an empty column the sentinel record stands for the card the
        // run lands on, at y 60.
        CardRecord& base = state.cards[intoEmpty ? 0 : target];
        if (intoEmpty) {
            base.y = kEmptyTopY;
        }
        for (int k = 0; k < n; ++k) {
            const int slot = state.pickedSlot + k;
            const std::uint16_t q = from.slots[slot];
            putOnColumn(to, q);
            state.cards[q].x = state.columnX[toIndex];
            state.cards[q].y = static_cast<std::int16_t>(base.y + kFaceUpStep * (k + 1));
            from.slots[slot] = 0;
        }
        from.count = static_cast<std::uint16_t>(from.count - n);
        base.strip = kFaceUpStep;
        state.cards[from.top()].strip = kCardSize;
        if (!intoEmpty) {
            base.covered = 1;
        }
        state.cards[from.top()].covered = 0;
        lowerTop(state, fromIndex, kFaceUpStep * n);
        state.topY[toIndex] = static_cast<std::int16_t>(state.topY[toIndex] + kFaceUpStep * n);
        ++state.moveCount;
        state.undoAvailable = 0;
        return 1;
    }
    return 0;
}

int undoMove(GameState& state, GameHost& host)
{
    const UndoRecord u = state.undo;
    Column& from = state.columns[u.fromColumn];
    Column& to = state.columns[u.toColumn];
    const std::uint16_t m = to.slots[u.toCount];
    state.dragCard = m;
    const int startX = state.cards[m].x;
    const int startY = state.cards[m].y;

    if (u.fromCount != 0) {
        CardRecord& beneath = state.cards[from.slots[u.fromCount]];
        beneath.covered = 1;
        beneath.strip = coveredStrip(beneath);
    }
    putOnColumn(from, m);
    state.topY[u.fromColumn] = static_cast<std::int16_t>(state.topY[u.fromColumn] + kFaceUpStep);
    state.cards[m].x = state.columnX[u.fromColumn];
    state.cards[m].y = state.topY[u.fromColumn];

    to.slots[u.toCount] = 0;
    CardRecord& under = state.cards[to.slots[u.toCount - 1]];
    under.strip = kCardSize;
    under.covered = 0;
    --to.count;
    state.topY[u.toColumn] = static_cast<std::int16_t>(state.topY[u.toColumn] - kFaceUpStep);

    // The card glides back: composed where it now lies, while the first
    // step shows the card it had been put on complete again.
    state.runLength = 1;
    state.spriteShown = 0;
    state.grabOffset = {};
    state.dragHeight = kCardSize;
    state.sourceColumn = u.fromColumn;
    state.dropColumn = u.fromColumn;
    state.sourceSlot = static_cast<std::uint16_t>(u.fromCount + 1);
    host.createSprite(kCardSize);
    state.sourceSlot = u.toCount;
    state.sourceColumn = u.toColumn;
    host.glideSprite(startX, startY);
    host.releaseSprite();

    state.dragCard = 0;
    host.releaseCapture();
    state.undoAvailable = 0;
    host.setMenuItemEnabled(command::Undo, false);
    --state.moveCount;
    return 1;
}

}  // namespace kovani
