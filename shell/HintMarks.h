// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The marks of a hint on the board: a frame around the cards to move (or
// the stock to deal from, or the card to turn up) and one around the place
// they go. Each frame lies just outside the cards, a band of yellow inside a
// line of black, so that it shows on every board colour and card back, and
// scales with the board as everything drawn in it does.

#include "engine/GameState.h"
#include "platform/gdi/Colour.h"
#include "platform/gdi/Geometry.h"
#include "solver/Position.h"

#include <optional>

namespace platform {
class DeviceContext;
}

namespace kovani {

struct HintMarks {
    platform::Rect from;
    std::optional<platform::Rect> to;
};

// The marks of `move` on the board of `state`, before the move.
[[nodiscard]] HintMarks hintMarksFor(const GameState& state, const solver::Move& move);

// The board area the marks cover, frames included.
[[nodiscard]] platform::Rect markedArea(const platform::Rect& marked);

void drawHintMarks(platform::DeviceContext& dc, const HintMarks& marks);

// One frame of the marks' kind around `marked`, its band in `band`.
void drawMarkFrame(platform::DeviceContext& dc, const platform::Rect& marked, platform::ColorRef band);

}  // namespace kovani
