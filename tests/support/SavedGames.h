// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Saved games for tests, made the way the game makes them: a position dealt
// by the game's own rules from a fixed clock, changed by the test where it
// needs to be, and written by the game's own writer. A test names what it
// wants in code instead of keeping binary files nobody can read.

#include "engine/GameHost.h"
#include "engine/NewGame.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Stock.h"
#include "records/SavedGameFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// A host that draws nothing and answers every message with OK.
struct SilentHost final : kovani::GameHost {
    void drawCardNow(std::uint16_t, int, int) override {}
    void drawBitmapNow(int, int, int) override {}
    void setMenuItemEnabled(int, bool) override {}
    kovani::MessageAnswer showMessage(kovani::Message, kovani::MessageIcon, kovani::MessageButtons, bool) override
    {
        return kovani::MessageAnswer::Ok;
    }
    void createSprite(int) override {}
    void glideSprite(int, int) override {}
    void releaseSprite() override {}
    void releaseCapture() override {}
};

// The opening deal of the shuffle at `seconds`, then `stockDeals` deals from
// the stock, with deck `deck`'s back on the face-down cards.
inline kovani::GameState dealtGame(int stockDeals = 0, std::int64_t seconds = 777'777, std::uint16_t deck = 0)
{
    struct StillClock final : kovani::Clock {
        std::int64_t seconds;
        [[nodiscard]] std::int64_t secondsNow() const override { return seconds; }
    } clock;
    clock.seconds = seconds;
    SilentHost host;
    kovani::Settings settings;
    settings.Deck = deck;
    kovani::GameRandom random;
    kovani::GameState state;
    kovani::initColumnX(state);
    kovani::clearGame(state);
    kovani::shuffleDeck(state, random, clock);
    kovani::resetGame(state, random, clock);
    kovani::dealOpening(state, settings.backId());
    state.gameRunning = 1;
    for (int deal = 0; deal < stockDeals; ++deal) {
        kovani::dealFromStock(state, settings, host);
    }
    return state;
}

// Moves the top `count` cards of a column onto foundation `f`, as if they
// had gone home one by one: each takes the face the pile needs next (the
// ace of colour f / 2 first), trading faces in the shuffle with another
// card of that face that is not home yet (one in the stock where there is
// one), so that the deck still holds every face twice. The cards lie as the
// game leaves a card that went home, and the column's new top card and its
// top as the game leaves them.
inline void sendHome(kovani::GameState& state, int column, int f, int count)
{
    using namespace kovani;
    const auto inColumns = [&state](int card) {
        for (const Column& c : state.columns) {
            for (int s = 1; s <= c.count; ++s) {
                if (c.slots[s] == card) {
                    return true;
                }
            }
        }
        return false;
    };
    for (int i = 0; i < count; ++i) {
        Column& c = state.columns[column];
        const std::uint16_t card = c.slots[c.count];
        const auto face = static_cast<std::uint16_t>(f / 2 * 13 + state.foundationCounts[f] + 1);
        if (state.deckOrder[card] != face) {
            int other = 0;
            for (int k = kCardCount; k >= 1 && other == 0; --k) {
                if (k != card && state.deckOrder[k] == face && (k > state.dealtCount || inColumns(k))) {
                    other = k;
                }
            }
            state.deckOrder[other] = state.deckOrder[card];
            if (other <= state.dealtCount && !isFaceDown(state.cards[other].face)) {
                state.cards[other].face = state.deckOrder[other];
            }
            state.deckOrder[card] = face;
        }
        state.cards[card] = {face, static_cast<std::int16_t>(columnXOf(f)), kTopRowY, kCardSize, 1};
        state.foundations[f].cards[++state.foundationCounts[f]] = face;
        c.slots[c.count--] = 0;
        // The card beneath is the column's top now, whole and uncovered.
        CardRecord& top = state.cards[c.top()];
        top.strip = kCardSize;
        top.covered = 0;
        state.topY[column] = c.count == 0  ? static_cast<std::int16_t>(kEmptyTopY)
                           : isFaceDown(top.face) ? static_cast<std::int16_t>(top.y - (kFaceUpStep - kFaceDownStep))
                                                  : top.y;
    }
}

// Positions as tests write them: faces by colour and value, so that a
// position reads as cards, and the columns of a board from the bottom card up.
namespace cards {
using Layout = std::vector<std::vector<int>>;
constexpr int red(int value) { return value; }
constexpr int blue(int value) { return 13 + value; }
constexpr int green(int value) { return 26 + value; }
constexpr int purple(int value) { return 39 + value; }
constexpr int down(int face) { return -face; }
}  // namespace cards

// A position laid out by a test: the faces of each column from the bottom
// card up, a negative number standing for that face lying face down, and
// nothing else on the board. Cards are numbered in the order given, lie
// where the game puts them (15 pixels below a face-up card, 5 below a
// face-down one, from y 75) with the game's bands and marks, and the
// shuffle shows each face-down card's face when it is turned up. The stock
// holds the rest of the deck; with 30, 40, ... or 100 cards on the board
// the position is one the game can save and restore.
inline kovani::GameState boardOf(const std::vector<std::vector<int>>& columns, std::uint16_t backId = 101)
{
    using namespace kovani;
    GameState state;
    initColumnX(state);
    // A column not given is empty, its top where the game puts an empty one's.
    state.topY.fill(kEmptyTopY);
    int card = 0;
    std::vector<int> used(kFaceCount + 1, 0);
    for (std::size_t i = 0; i < columns.size() && i < static_cast<std::size_t>(kColumnCount); ++i) {
        Column& column = state.columns[i];
        int y = kTableauTop;
        for (std::size_t j = 0; j < columns[i].size(); ++j) {
            const int face = columns[i][j] < 0 ? -columns[i][j] : columns[i][j];
            const bool down = columns[i][j] < 0;
            const bool top = j + 1 == columns[i].size();
            ++card;
            ++used[face];
            state.deckOrder[card] = static_cast<std::uint16_t>(face);
            CardRecord& record = state.cards[card];
            record.face = down ? backId : static_cast<std::uint16_t>(face);
            record.x = state.columnX[i];
            record.y = static_cast<std::int16_t>(y);
            record.strip = static_cast<std::uint16_t>(top ? kCardSize : down ? kFaceDownStep : kFaceUpStep);
            record.covered = top ? 0 : 1;
            column.slots[++column.count] = static_cast<std::uint16_t>(card);
            // A face-down top card's turn adds 10 to its column's top.
            state.topY[i] = static_cast<std::int16_t>(down ? y - (kFaceUpStep - kFaceDownStep) : y);
            y += down ? kFaceDownStep : kFaceUpStep;
        }
        if (column.count == 0) {
            state.topY[i] = kEmptyTopY;
        }
    }
    for (int k = card + 1, face = 1; k <= kCardCount; ++k) {
        while (face < kFaceCount && used[face] >= 2) {
            ++face;
        }
        ++used[face];
        state.deckOrder[k] = static_cast<std::uint16_t>(face);
    }
    for (int f = 0; f < kFoundationCount; ++f) {
        state.foundations[f].cards[0] = kEmptyPileMarker;
    }
    state.dealtCount = static_cast<std::uint16_t>(card);
    state.stockX = kStockX;
    state.stockY = kStockY;
    state.gameRunning = 1;
    return state;
}

// A game with the stock dealt out near its end, as the game itself would
// hold it: `columns` laid out as boardOf does and every other card on the
// foundations, each pile of its colour from the ace up to `upTo`, their
// records where a card that went home lies.
inline kovani::GameState nearTheEnd(const std::vector<std::vector<int>>& columns, int upTo)
{
    using namespace kovani;
    GameState state = boardOf(columns);
    for (int f = 0; f < kFoundationCount; ++f) {
        for (int value = 1; value <= upTo; ++value) {
            state.foundations[f].cards[value] = static_cast<std::uint16_t>((f / 2) * 13 + value);
        }
        state.foundationCounts[f] = static_cast<std::uint16_t>(upTo);
    }
    std::vector<int> seen(kFaceCount + 1, 0);
    for (int k = state.dealtCount + 1; k <= kCardCount; ++k) {
        const int face = state.deckOrder[k];
        const int f = 2 * colourOf(face) + seen[static_cast<std::size_t>(face)]++;
        state.cards[k] = {static_cast<std::uint16_t>(face), static_cast<std::int16_t>(columnXOf(f)), kTopRowY,
                          kCardSize, 1};
    }
    state.dealtCount = kCardCount;
    state.stockEmpty = 1;
    state.removeAvailable = 1;
    return state;
}

// A game that cannot be won, as the game itself could hold it: the stock
// dealt out and every pile at its 9. A king tops each of eight columns,
// with no column empty for it; a red jack and a blue jack top the other
// two, with no queen to go on and no pile that takes them.
inline kovani::GameState stuckGame()
{
    using namespace cards;
    return nearTheEnd({{red(12), red(13)},
                       {red(11), red(10), red(13)},
                       {blue(12), blue(13)},
                       {blue(11), blue(10), blue(13)},
                       {green(10), green(11), green(12), green(13)},
                       {green(10), green(11), green(12), green(13)},
                       {purple(10), purple(11), purple(12), purple(13)},
                       {purple(10), purple(11), purple(12), purple(13)},
                       {red(12), red(10), red(11)},
                       {blue(12), blue(10), blue(11)}},
                      9);
}

inline Bytes readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

inline void writeSavedGame(const std::filesystem::path& path, const kovani::GameState& state,
                           std::uint16_t timedGame = 1)
{
    writeBytes(path, kovani::encodeSavedGame(state, timedGame));
}

}  // namespace testsupport
