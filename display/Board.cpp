// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/Board.h"

#include "platform/ui/WindowSystem.h"

#include <algorithm>

namespace kovani {

// Frames count from 0, so a last frame of 5 means six images. The -1 tells animateBack() that the
// back has no animation.
int lastAnimationFrame(int backId)
{
    switch (backId) {
    case 101: return 5;
    case 102: return 1;
    case 202: return 16;
    default: return -1;
    }
}

std::array<TopRowImage, kFoundationCount + 1> topRowImages(const GameState& state, const Settings& settings)
{
    std::array<TopRowImage, kFoundationCount + 1> row{};
    for (int f = 0; f < kFoundationCount; ++f) {
        row[f] = {columnXOf(f), kTopRowY, state.foundationTop(f)};
    }
    // The stock takes the slot after the last foundation. Its position is read from the state, so
    // drawTopRow() has to set it first.
    row[kFoundationCount] = {state.stockX, state.stockY, state.stockEmpty == 1 ? kStockEmptyMarker : settings.backId()};
    return row;
}

void drawTopRow(platform::Window* window, GameState& state, const Settings& settings, CardImages& images)
{
    // Must come before topRowImages(), which copies these two fields; animateBack() later draws at
    // them too.
    state.stockY = kStockY;
    state.stockX = kStockX;
    for (const TopRowImage& image : topRowImages(state, settings)) {
        images.drawBitmapToWindow(window, image.x, image.y, image.bitmapId);
    }
}

void drawColumns(platform::DeviceContext& dc, const GameState& state, CardImages& images)
{
    for (const Column& column : state.columns) {
        // Slots are numbered from 1, so the last card is at slots[count], and a column with count
        // 0 draws nothing.
        for (int slot = 1; slot <= column.count; ++slot) {
            const CardRecord& card = state.cards[column.slots[slot]];
            // A face-down card's face is itself the bitmap id of its back; otherwise it is a face
            // number for the face cache.
            if (isFaceDown(card.face)) {
                images.drawBitmapToDC(dc, card.x, card.y, card.face);
            } else {
                images.drawCardToDC(dc, card.x, card.y, card.face);
            }
        }
    }
}

std::vector<CardImages::Image> boardImages(const GameState& state, const Settings& settings)
{
    std::vector<CardImages::Image> images;
    // Keeps one entry per id and kind, so several cards showing the same back add it once.
    const auto add = [&images](CardImages::Image image) {
        if (std::find(images.begin(), images.end(), image) == images.end()) {
            images.push_back(image);
        }
    };
    for (const TopRowImage& image : topRowImages(state, settings)) {
        // Even a foundation's card is marked as no face, because drawTopRow() draws it by bitmap
        // id and fineImage() keeps faces and bitmaps in separate tables.
        add({image.bitmapId, false});
    }
    for (const Column& column : state.columns) {
        for (int slot = 1; slot <= column.count; ++slot) {
            const int face = state.cards[column.slots[slot]].face;
            add({face, !isFaceDown(face)});
        }
    }
    return images;
}

void paintBoard(platform::Window* window, platform::DeviceContext& paintDC, GameState& state,
                const Settings& settings, CardImages& images)
{
    drawTopRow(window, state, settings, images);
    drawColumns(paintDC, state, images);
}

platform::ColorRef boardColour(const Settings& settings)
{
    // Going through 16 signed bits and then unsigned turns a setting of -1 into palette index
    // 65535.
    const auto index = static_cast<std::int16_t>(settings.backgroundColour);
    return platform::paletteIndex(static_cast<std::uint16_t>(index));
}

void fillBackground(platform::DeviceContext& dc, platform::Rect r, const Settings& settings)
{
    dc.fillRect(r, platform::Brush::solid(boardColour(settings)));
}

void repaintAll(platform::Window* window)
{
    auto& system = platform::ui();
    system.invalidateRect(window, nullptr, true);
    system.updateWindow(window);
}

void animateBack(platform::Window* window, GameState& state, const Settings& settings, CardImages& images)
{
    // Returning before the count means that ticks during a hold do not use up the delay.
    if (state.stockEmpty == 1 || state.animationHold == 1) {
        return;
    }
    // The tick count restarts with every game (resetGame) and stops growing
    // once it has reached the delay, so each game waits its own delay
    // before the first frame and then animates one frame per tick.
    if (state.animationTicks < state.animationDelay) {
        // With a delay of 3 and a count of 0, two calls return below and the third draws.
        ++state.animationTicks;
    }
    if (state.animationTicks < state.animationDelay) {
        return;
    }
    const int back = settings.backId();
    const int last = lastAnimationFrame(back);
    if (last < 0) {
        return;
    }
    // Wraps after the last frame, and also catches a frame number left too high by a change from
    // back 202 to 102.
    if (state.animationFrame > last) {
        state.animationFrame = 0;
    }
    // Frame ids are the back's id times ten plus the frame: back 101 runs from 1010 to 1015, back
    // 202 from 2020 to 2036.
    images.drawBitmapToWindow(window, state.stockX, state.stockY, back * 10 + state.animationFrame);
    ++state.animationFrame;
}

}  // namespace kovani
