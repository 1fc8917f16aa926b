// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The mark of the keyboard's place on the board: a frame of the hint's kind
// in another colour, around the card the keyboard names and the cards on
// it (what Enter lifts), the empty column, the foundation or the stock.

#include "engine/GameState.h"
#include "platform/gdi/Geometry.h"

namespace platform {
class DeviceContext;
}

namespace kovani {

// The cards of the keyboard's place, without the frame.
[[nodiscard]] platform::Rect keyboardPlace(const GameState& state);

void drawKeyboardMark(platform::DeviceContext& dc, const platform::Rect& place);

}  // namespace kovani
