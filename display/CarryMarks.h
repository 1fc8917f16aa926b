// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// While a card or a run is carried, the places it may be put down are
// marked: the top card of each column that takes it (or the empty place
// of a column that takes a king) and each foundation that takes it. Each
// mark is the four corners of a frame just outside the card, a white line
// between two black ones, so that it shows on every board colour and card
// back; lighter than a hint's frame and unlike it. Drawn in board
// coordinates, it scales with the board.

#include "engine/GameState.h"
#include "platform/gdi/Geometry.h"

#include <array>
#include <span>

namespace platform {
class DeviceContext;
class Window;
}  // namespace platform

namespace kovani {

class CarryMarks {
public:
    // Marks, on the window, the targets of the cards lifted in `state`.
    void show(platform::Window* window, const GameState& state);
    // Takes the marks off: their places are painted again at once.
    void clear(platform::Window* window);
    // Draws the marks in a paint of the board.
    void paint(platform::DeviceContext& dc) const;

    [[nodiscard]] bool shown() const { return count_ != 0; }
    // The cards marked, for tests.
    [[nodiscard]] std::span<const platform::Rect> marked() const { return {marked_.data(), count_}; }

private:
    std::array<platform::Rect, kColumnCount + kFoundationCount> marked_{};
    std::size_t count_ = 0;
};

// The board area a mark of `card` covers.
[[nodiscard]] platform::Rect carryMarkArea(const platform::Rect& card);

}  // namespace kovani
