// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A generator that plays the numbers a test names, for tests that must know
// what the rules draw, and keeps the seeds it was given. Drawing past the end
// of the script fails the test; the draws then go on from the game's own
// generator, so that a shuffle still ends instead of hanging the run.

#include "engine/GameState.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace testsupport {

class ScriptedRandom final : public kovani::Random {
public:
    explicit ScriptedRandom(std::vector<int> draws) : draws_(std::move(draws)) {}

    void seed(std::uint32_t value) override { seeds.push_back(value); }

    int next() override
    {
        const std::size_t index = drawn_++;
        if (index < draws_.size()) {
            return draws_[index];
        }
        if (index == draws_.size()) {
            ADD_FAILURE() << "the rules drew more than the " << draws_.size() << " numbers scripted";
        }
        return fallback_.next();
    }

    // How many numbers were drawn, counting any past the script's end.
    [[nodiscard]] std::size_t drawn() const { return drawn_; }

    std::vector<std::uint32_t> seeds;

private:
    std::vector<int> draws_;
    std::size_t drawn_ = 0;
    kovani::GameRandom fallback_;
};

// The largest draw that the rules' scaling 1 + r * n / 32768 turns into
// `value` (1..n): the top of the value's band, where a scaling that divides
// or rounds otherwise shows first.
constexpr int topDrawFor(int value, int n) { return (value * 32768 + n - 1) / n - 1; }

// Draws under which shuffleDeck lays out the deck highest first: 104, 103,
// ... 1, that is faces 52 down to 1 and then 52 down to 1 again. The first
// draw is 32767 (104), and two draws repeat a value already taken, which
// the shuffle must draw over: 106 draws in all.
inline std::vector<int> highestFirstDeckDraws()
{
    std::vector<int> draws;
    for (int value = kovani::kCardCount; value >= 1; --value) {
        draws.push_back(topDrawFor(value, kovani::kCardCount));
        if (value == kovani::kCardCount) {
            draws.push_back(32767);
        }
        if (value == 50) {
            draws.push_back(topDrawFor(60, kovani::kCardCount));
        }
    }
    return draws;
}

// deckOrder[1..104] after those draws.
inline std::vector<std::uint16_t> highestFirstDeck()
{
    std::vector<std::uint16_t> deck;
    for (int k = 0; k < kovani::kCardCount; ++k) {
        deck.push_back(static_cast<std::uint16_t>(kovani::kFaceCount - k % kovani::kFaceCount));
    }
    return deck;
}

}  // namespace testsupport
