// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Painting the whole board, the top row, and the stock's back animation.

#include "display/CardImages.h"
#include "engine/GameState.h"
#include "engine/Settings.h"
#include "platform/gdi/Colour.h"
#include "platform/gdi/Geometry.h"

#include <array>
#include <vector>

namespace platform {
class DeviceContext;
class Window;
}  // namespace platform

namespace kovani {

// The last frame number of the animated backs: 101 (six frames), 102 (two)
// and 202 (seventeen); nothing for the other backs.
[[nodiscard]] int lastAnimationFrame(int backId);

// One image of the top row: a foundation's top card (or its empty marker)
// or the stock.
struct TopRowImage {
    int x = 0;
    int y = 0;
    int bitmapId = 0;
};

// The images of the top row as it stands: the eight foundations, then the
// stock at stockX, stockY.
[[nodiscard]] std::array<TopRowImage, kFoundationCount + 1> topRowImages(const GameState& state,
                                                                         const Settings& settings);

// The foundations and the stock, each through its own window device context.
void drawTopRow(platform::Window* window, GameState& state, const Settings& settings, CardImages& images);

// Every column, bottom card first, into a device context.
void drawColumns(platform::DeviceContext& dc, const GameState& state, CardImages& images);

// The images paintBoard() draws for the board as it stands, each once.
[[nodiscard]] std::vector<CardImages::Image> boardImages(const GameState& state, const Settings& settings);
// The whole board: the top row, then the columns.
void paintBoard(platform::Window* window, platform::DeviceContext& paintDC, GameState& state,
                const Settings& settings, CardImages& images);

// Fills r with the board's background colour: the palette index of the
// setting "x", widened with its sign.
void fillBackground(platform::DeviceContext& dc, platform::Rect r, const Settings& settings);
// The board's colour, as the palette index of setting "x".
[[nodiscard]] platform::ColorRef boardColour(const Settings& settings);

// Invalidates the whole window with erasing and paints it at once.
void repaintAll(platform::Window* window);

// One step of the stock's animation, once per timer tick.
void animateBack(platform::Window* window, GameState& state, const Settings& settings, CardImages& images);

}  // namespace kovani
