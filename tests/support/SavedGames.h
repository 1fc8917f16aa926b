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

// The opening deal of the shuffle at `seconds`, then `stockDeals` deals from
// the stock, with deck `deck`'s back on the face-down cards.
inline kovani::GameState dealtGame(int stockDeals = 0, std::int64_t seconds = 777'777, std::uint16_t deck = 0)
{
    struct StillClock final : kovani::Clock {
        std::int64_t seconds;
        [[nodiscard]] std::int64_t secondsNow() const override { return seconds; }
    } clock;
    clock.seconds = seconds;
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
    } host;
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
// had gone home one by one (their faces are not looked at).
inline void sendHome(kovani::GameState& state, int column, int f, int count)
{
    for (int i = 0; i < count; ++i) {
        kovani::Column& c = state.columns[column];
        const std::uint16_t card = c.slots[c.count];
        c.slots[c.count--] = 0;
        state.foundations[f].cards[++state.foundationCounts[f]] = state.cards[card].face;
    }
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
