// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/NewGame.h"

#include <algorithm>

namespace kovani {

namespace {

// The generator is seeded with the time of day in seconds; only its low 32
// bits matter.
void seedFromClock(Random& random, const Clock& clock)
{
    random.seed(static_cast<std::uint32_t>(clock.secondsNow()));
}

// 1 + (r * n) / 32768 in 32-bit arithmetic: 1..n for r in 0..32767.
int scaled(int r, int n)
{
    // With n = 104, r = 315 gives 32760 / 32768 = 0 and so 1, r = 316 gives 2, and r = 32767 gives
    // 103 + 1 = 104. The product stays far below the 32-bit limit.
    return 1 + static_cast<int>((static_cast<std::int32_t>(r) * n) / 32768);
}

// The shuffle proper, from a generator already seeded.
void shuffleSeeded(GameState& state, Random& random)
{
    auto& order = state.deckOrder;
    // Cards are numbered from 1; index 0 means no card elsewhere, so it gets no face.
    order[0] = 0;
    for (int k = 1; k <= kCardCount; ++k) {
        // Draw again until the value is not yet taken: a permutation of 1..104.
        for (;;) {
            const int v = scaled(random.next(), kCardCount);
            // Only the slots filled so far, 1..k-1, are searched; for k = 1 the range is empty and
            // the first draw stands.
            if (std::find(order.begin() + 1, order.begin() + k, v) == order.begin() + k) {
                order[k] = static_cast<std::uint16_t>(v);
                break;
            }
        }
    }
    // Folding 53..104 onto 1..52 (57 becomes 5) makes each face occur twice. It has to wait until
    // the permutation is complete, or the search above would reject the second copy.
    for (int k = 1; k <= kCardCount; ++k) {
        if (order[k] > kFaceCount) {
            order[k] = static_cast<std::uint16_t>(order[k] - kFaceCount);
        }
    }
}

}  // namespace

void clearGame(GameState& state)
{
    state.cards = {};
    state.columns = {};
    state.deckOrder = {};
    state.foundations = {};
    state.foundationCounts = {};
    // dealOpening fills the column positions in again.
    state.columnX = {};
    state.topY = {};
    state.stockX = 0;
    state.stockY = 0;
    state.dragCard = 0;
    state.sourceColumn = 0;
    state.sourceSlot = 0;
    state.pickedSlot = 0;
    state.dropColumn = 0;
    state.dropFoundation = 0;
    state.runLength = 0;
    state.dragHeight = 0;
    // dealOpening counts up from here, so it must be 0 for the first card dealt to be card 1.
    state.dealtCount = 0;
    state.gameRunning = 0;
    state.paused = 0;
    state.undoAvailable = 0;
    state.removeAvailable = 0;
    state.stockEmpty = 0;
    state.elapsedTime = 0;
    state.moveCount = 0;
    state.windowTitle = {};
    state.gameFilePath.clear();
    state.carrying = 0;
}

void resetGame(GameState& state, Random& random, const Clock& clock)
{
    state.gameRunning = 0;
    state.undoAvailable = 0;
    state.removeAvailable = 0;
    state.elapsedTime = 0;
    state.moveCount = 0;
    // Holds until dealOpening sets it back to 0.
    state.stockEmpty = 1;

    state.animationHold = 0;
    // Each game waits its own delay before the stock's first frame.
    state.animationTicks = 0;
    // Reseeding here cannot disturb the deal: deckOrder is already filled when a new game gets
    // this far.
    seedFromClock(random, clock);
    // Gives 1..20: the largest draw, 32767, yields 655340 / 32768 = 19, plus 1.
    state.animationDelay = static_cast<std::uint16_t>(1 + (random.next() * 20) / 32768);
    state.animationFrame = 0;

    for (int f = 0; f < kFoundationCount; ++f) {
        // The count is the index, so the marker lands in slot 0 only if clearGame has zeroed the
        // counts first.
        state.foundations[f].cards[state.foundationCounts[f]] = kEmptyPileMarker;
    }
    state.score = 0;
    state.finalScore = 0;
}

void initColumnX(GameState& state)
{
    for (int i = 0; i < kColumnCount; ++i) {
        state.columnX[i] = static_cast<std::int16_t>(columnXOf(i));
    }
}

void shuffleDeck(GameState& state, Random& random, const Clock& clock)
{
    seedFromClock(random, clock);
    shuffleSeeded(state, random);
}

void shuffleNumberedDeal(GameState& state, std::uint32_t number)
{
    // Always the game's own generator, whatever the shell plays with, so
    // that a number names the same deal everywhere.
    GameRandom random;
    random.seed(number);
    shuffleSeeded(state, random);
}

std::optional<std::uint32_t> parseDealNumber(std::string_view text)
{
    // Ten characters are enough for the largest number and keep the sum below within 64 bits.
    // Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Ten digits can reach 9999999999, beyond 32 bits, so the range is checked before narrowing.
    if (value < kFirstDealNumber || value > kLastDealNumber) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

void dealOpening(GameState& state, std::uint16_t backId)
{
    state.stockEmpty = 0;
    for (int i = 0; i < kColumnCount; ++i) {
        Column& column = state.columns[i];
        for (int j = 1; j <= 2; ++j) {
            // The face-down pairs go column by column: cards 1 and 2 to the first column, 19 and
            // 20 to the last. The face-up row then takes 21 to 30.
            const int k = ++state.dealtCount;
            CardRecord& card = state.cards[k];
            card.x = static_cast<std::int16_t>(columnXOf(i));
            card.y = static_cast<std::int16_t>(70 + kFaceDownStep * j);
            // The record shows only the back; the real face stays in deckOrder[k], where
            // pressColumn looks it up when the card is turned.
            card.face = backId;
            card.strip = kFaceDownStep;
            card.covered = 1;
            column.slots[j] = static_cast<std::uint16_t>(k);
            column.count = static_cast<std::uint16_t>(j);
        }
    }
    for (int i = 0; i < kColumnCount; ++i) {
        Column& column = state.columns[i];
        const int k = ++state.dealtCount;
        state.columnX[i] = static_cast<std::int16_t>(columnXOf(i));
        // topY follows the y of the column's top card; later moves shift it by the same steps as
        // the cards.
        state.topY[i] = kOpeningTopY;
        CardRecord& card = state.cards[k];
        card.face = state.deckOrder[k];
        card.x = state.columnX[i];
        card.y = kOpeningTopY;
        card.strip = kCardSize;
        card.covered = 0;
        column.count = 3;
        column.slots[3] = static_cast<std::uint16_t>(k);
    }
}

GameState numberedGame(std::uint32_t number, std::uint16_t backId, Random& random, const Clock& clock)
{
    GameState state;
    initColumnX(state);
    clearGame(state);
    shuffleNumberedDeal(state, number);
    // The caller's generator and clock serve only the animation delay here, so the cards depend on
    // the number alone.
    resetGame(state, random, clock);
    dealOpening(state, backId);
    // Set last, since both clearGame and resetGame put it to 0.
    state.gameRunning = 1;
    return state;
}

}  // namespace kovani
