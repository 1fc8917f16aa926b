// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/StepGlide.h"

#include "display/Board.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <optional>

namespace kovani {

using namespace platform;

namespace {

struct Place {
    int x = 0;
    int y = 0;
};

// Where a card shows on the board: its place in a column, or on the pile
// it was sent to (a card dealt and in no column is home); nothing for a
// card in the stock.
std::optional<Place> placeOf(const GameState& state, std::uint16_t card)
{
    if (card > state.dealtCount) {
        return std::nullopt;
    }
    return Place{state.cards[card].x, state.cards[card].y};
}

bool gliding(const std::vector<StepGlide::Glide>& glides, std::uint16_t card)
{
    return std::any_of(glides.begin(), glides.end(), [card](const StepGlide::Glide& g) { return g.card == card; });
}

}  // namespace

std::vector<StepGlide::Glide> StepGlide::between(const GameState& before, const GameState& after,
                                                 std::span<const std::uint16_t> cards)
{
    std::vector<Glide> glides;
    for (const std::uint16_t card : cards) {
        const Place stock{kStockX, kStockY};
        const std::optional<Place> shown = placeOf(before, card);
        const std::optional<Place> lies = placeOf(after, card);
        const Place from = shown.value_or(stock);
        const Place to = lies.value_or(stock);
        const std::uint16_t face = lies ? after.cards[card].face : before.cards[card].face;
        if (from.x != to.x || from.y != to.y) {
            glides.push_back({card, face, from.x, from.y, to.x, to.y});
        }
    }
    // The lower cards of a column first, so that each lies over the one it
    // covers.
    std::stable_sort(glides.begin(), glides.end(), [](const Glide& a, const Glide& b) { return a.toY < b.toY; });
    return glides;
}

void StepGlide::glide(Window* window, const GameState& after, const Settings& settings, CardImages& images,
                      const std::vector<Glide>& glides)
{
    auto& system = ui();
    if (glides.empty() || !system.isWindow(window)) {
        return;
    }
    // The board as it now lies, without the gliding cards on top of their
    // columns and piles.
    GameState board = after;
    for (Column& column : board.columns) {
        while (column.count > 0 && gliding(glides, column.slots[column.count])) {
            column.slots[column.count--] = 0;
        }
    }
    // Cards gliding home: each pile shows the card beneath them meanwhile.
    for (bool lifted = true; lifted;) {
        lifted = false;
        for (const StepGlide::Glide& g : glides) {
            for (int f = 0; f < kFoundationCount; ++f) {
                std::uint16_t& count = board.foundationCounts[f];
                if (g.toY == kTopRowY && g.toX == columnXOf(f) && count > 0
                    && board.foundations[f].cards[count] == g.face) {
                    --count;
                    lifted = true;
                }
            }
        }
    }
    const Rect client = window->clientRect();
    const int scale = system.pixelScale();
    if (under_.width() != client.width() || under_.height() != client.height() || under_.scale() != scale) {
        under_ = Bitmap(client.width(), client.height(), scale);
        frame_ = Bitmap(client.width(), client.height(), scale);
    }
    DeviceContext underDC = DeviceContext::memory();
    Bitmap* const previousUnder = underDC.selectBitmap(&under_);
    fillBackground(underDC, Rect::ofSize(0, 0, client.width(), client.height()), settings);
    for (const TopRowImage& image : topRowImages(board, settings)) {
        images.drawBitmapToDC(underDC, image.x, image.y, image.bitmapId);
    }
    drawColumns(underDC, board, images);

    DeviceContext frameDC = DeviceContext::memory();
    Bitmap* const previousFrame = frameDC.selectBitmap(&frame_);
    for (int step = 1; step <= 3; ++step) {
        frameDC.bitBlt(0, 0, client.width(), client.height(), underDC, 0, 0, Rop::SrcCopy);
        for (const Glide& g : glides) {
            // As a card glides back: a third of the way at each step,
            // truncated as the classic glide truncates, and the last step
            // exactly onto its place.
            const int stepX = (g.fromX - g.toX) / 3;
            const int stepY = (g.fromY - g.toY) / 3;
            const int x = step == 3 ? g.toX : g.fromX - stepX * step;
            const int y = step == 3 ? g.toY : g.fromY - stepY * step;
            if (isFaceDown(g.face)) {
                images.drawBitmapToDC(frameDC, x, y, g.face);
            } else {
                images.drawCardToDC(frameDC, x, y, g.face);
            }
        }
        WindowDC screen(system, *window, client);
        screen.dc().bitBlt(0, 0, client.width(), client.height(), frameDC, 0, 0, Rop::SrcCopy);
    }
    frameDC.selectBitmap(previousFrame);
    underDC.selectBitmap(previousUnder);
}

}  // namespace kovani
