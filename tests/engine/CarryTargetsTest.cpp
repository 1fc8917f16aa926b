// SPDX-License-Identifier: GPL-3.0-or-later
// The places marked for a lifted card or run are exactly those where the
// drop takes it: on boards of random play, every card and run that can be
// lifted is tried on every column and every foundation.

#include "engine/CarryTargets.h"

#include "tests/engine/Player.h"
#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>

#include <random>

namespace kovani {
namespace {

using test::Player;

// The slots of `column` from which a press lifts cards: its face-up cards
// heading a run to the top.
std::vector<int> liftableSlots(const GameState& state, int column)
{
    std::vector<int> slots;
    const Column& c = state.columns[column];
    for (int slot = c.count; slot >= 1; --slot) {
        const std::uint16_t face = state.cards[c.slots[slot]].face;
        if (isFaceDown(face) || (slot < c.count && !fitsOn(state.cards[c.slots[slot + 1]].face, face))) {
            break;
        }
        slots.push_back(slot);
    }
    return slots;
}

struct Counts {
    int onColumns = 0;
    int kingsIntoEmpty = 0;
    int home = 0;
};

// Every card and run that can be lifted from `state`, tried everywhere.
void expectTargetsAreTheDrops(const GameState& state, Counts& counts)
{
    for (int from = 0; from < kColumnCount; ++from) {
        for (const int slot : liftableSlots(state, from)) {
            GameState lifted = state;
            ASSERT_TRUE(Player(lifted).press(from, slot));
            const CarryTargets targets = carryTargets(lifted);
            EXPECT_FALSE(targets.columns[from]) << "a run is not marked onto its own column";
            for (int to = 0; to < kColumnCount; ++to) {
                if (to == from) {
                    continue;
                }
                GameState dropped = lifted;
                const bool takes = Player(dropped).drop(to);
                ASSERT_EQ(targets.columns[to], takes) << "from " << from << " slot " << slot << " to " << to;
                counts.onColumns += takes;
                counts.kingsIntoEmpty += takes && state.columns[to].count == 0;
            }
            for (int f = 0; f < kFoundationCount; ++f) {
                GameState dropped = lifted;
                test::FakeHost host;
                const bool takes = moveToFoundation(dropped, f, host) == 1;
                ASSERT_EQ(targets.foundations[f], takes) << "from " << from << " slot " << slot << " to foundation " << f;
                counts.home += takes;
            }
        }
    }
}

TEST(CarryTargets, AreWhereTheDropTakesTheCards)
{
    Counts counts;
    for (const std::uint32_t seed : {1u, 2u}) {
        GameState state = testsupport::dealtGame();
        Player player(state);
        std::mt19937 random(seed);
        for (int step = 0; step < 600; ++step) {
            ASSERT_NO_FATAL_FAILURE(expectTargetsAreTheDrops(state, counts));
            // Plays on: a card home, a run moved, a card turned, or a deal
            // now and then.
            const int column = static_cast<int>(random() % kColumnCount);
            const int other = static_cast<int>(random() % kColumnCount);
            if (!player.home(column)) {
                const auto slots = liftableSlots(state, column);
                const bool moved = !slots.empty() && player.press(column, slots.back()) && player.drop(other);
                if (!moved && !(state.columns[column].count > 0 && !player.press(column)) && step % 25 == 0
                    && state.stockEmpty == 0) {
                    (void)player.deal();
                }
            }
            state.dragCard = 0;
        }
    }
    // Laid by hand: a red king heading a run and a blue king alone, an
    // empty column, aces for the empty foundations, a 2 for a pile with
    // its ace, and a 2 lying under a card.
    GameState laid = testsupport::boardOf({{-40, 13, 12}, {}, {1}, {26}, {14}, {-5, 2, 40}});
    laid.foundations[1].cards[1] = 1;
    laid.foundationCounts[1] = 1;
    ASSERT_NO_FATAL_FAILURE(expectTargetsAreTheDrops(laid, counts));
    EXPECT_GT(counts.onColumns, 100);
    EXPECT_GT(counts.home, 20);
    EXPECT_GE(counts.kingsIntoEmpty, 2) << "a king alone and one heading a run go into the empty column";
}

TEST(CarryTargets, NothingLiftedHasNoTargets)
{
    GameState state = testsupport::dealtGame();
    state.dragCard = 0;
    const CarryTargets targets = carryTargets(state);
    for (const bool t : targets.columns) {
        EXPECT_FALSE(t);
    }
    for (const bool t : targets.foundations) {
        EXPECT_FALSE(t);
    }
}

}  // namespace
}  // namespace kovani
