// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cards a step taken back or played again moved glide from where they
// showed to where they now lie, as a card glides back when a move is
// undone: in three steps, over the board as it now lies without them. A
// card that comes from the stock or goes back onto it glides from or to
// the stock. The caller paints the board afterwards.

#include "display/CardImages.h"
#include "engine/GameState.h"
#include "engine/Settings.h"
#include "platform/gdi/Bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {
class Window;
}

namespace kovani {

class StepGlide {
public:
    // One card's glide, in board coordinates.
    struct Glide {
        std::uint16_t card = 0;
        std::uint16_t face = 0;  // as it lies after, or as it showed before when it goes onto the stock
        int fromX = 0;
        int fromY = 0;
        int toX = 0;
        int toY = 0;
    };

    // The glides of `cards` between the board `before` and the board `after`.
    [[nodiscard]] static std::vector<Glide> between(const GameState& before, const GameState& after,
                                                    std::span<const std::uint16_t> cards);

    // Draws the three steps of `glides` in `window`, over `after` without
    // the gliding cards.
    void glide(platform::Window* window, const GameState& after, const Settings& settings, CardImages& images,
               const std::vector<Glide>& glides);

    // The board drawn under the cards, for tests.
    [[nodiscard]] const platform::Bitmap& under() const { return under_; }

private:
    platform::Bitmap under_;
    platform::Bitmap frame_;
};

}  // namespace kovani
