// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Settings.h"

#include "engine/GameState.h"

#include <gtest/gtest.h>

namespace kovani {
namespace {

// The eight decks and the image of each one's back; a back is face down,
// and so is any image id above the 52 faces, while every face is face up.
TEST(Settings, EachDeckShowsItsOwnBackFaceDown)
{
    const std::uint16_t backs[] = {101, 102, 103, 104, 201, 202, 203, 204};
    for (std::uint16_t deck = 0; deck < 8; ++deck) {
        Settings settings;
        settings.Deck = deck;
        EXPECT_EQ(settings.backId(), backs[deck]) << "deck " << deck;
        EXPECT_TRUE(isFaceDown(settings.backId())) << "deck " << deck;
    }
    for (std::uint16_t face = 1; face <= 52; ++face) {
        EXPECT_FALSE(isFaceDown(face)) << "face " << face;
    }
    EXPECT_TRUE(isFaceDown(53));
}

}  // namespace
}  // namespace kovani
