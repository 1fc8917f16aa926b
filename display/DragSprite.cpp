// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/DragSprite.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>

namespace kovani {

using namespace platform;

namespace {

// A memory device context with a bitmap selected for the length of a scope.
class Selected {
public:
    explicit Selected(Bitmap& bitmap) : dc_(DeviceContext::memory()) { previous_ = dc_.selectBitmap(&bitmap); }
    // The image is only read; selecting needs a mutable pointer.
    explicit Selected(const Bitmap& bitmap) : Selected(const_cast<Bitmap&>(bitmap)) {}
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
    ~Selected() { dc_.selectBitmap(previous_); }
    operator DeviceContext&() { return dc_; }
    [[nodiscard]] DeviceContext& dc() { return dc_; }

private:
    DeviceContext dc_;
    Bitmap* previous_ = nullptr;
};

Rect spriteRect(int x, int y, Point16 grab, int height)
{
    return Rect::ofSize(static_cast<std::int16_t>(x - grab.x), static_cast<std::int16_t>(y - grab.y), kCardSize,
                        height);
}

}  // namespace

void DragSprite::createDragBitmaps(Window* /*window*/, int height)
{
    height = std::max(height, 1);
    // At the pixels the window is drawn with.
    const int scale = ui().pixelScale();
    dragImage_ = Bitmap(kCardSize, height, scale);
    underSave_ = Bitmap(kCardSize, height, scale);
    underScratch_ = Bitmap(kCardSize, height, scale);
    dragMask_ = Bitmap(kCardSize, height, scale);
    Selected mask(dragMask_);
    mask.dc().patBlt(0, 0, kCardSize, height, Rop::Blackness);
}

void DragSprite::composeDragImage(Window* /*window*/)
{
    Selected image(dragImage_);
    const Column& column = state_.columns[state_.sourceColumn];
    for (int i = 0; i < state_.runLength; ++i) {
        const int slot = state_.sourceSlot + i;
        if (slot > column.count) {
            break;
        }
        images_.drawCardToDC(image, 0, kFaceUpStep * i, state_.cards[column.slots[slot]].face);
    }
}

void DragSprite::useFaceImage(int face)
{
    Selected image(dragImage_);
    images_.drawCardToDC(image, 0, 0, face);
}

int DragSprite::lowerCardStrip() const
{
    const Column& column = state_.columns[state_.sourceColumn];
    const int slot = state_.sourceSlot - 1;
    const std::uint16_t card = slot >= 0 ? column.slots[slot] : 0;
    return isFaceDown(state_.cards[card].face) ? kFaceDownStep : kFaceUpStep;
}

// One step drawn into `dc`, where the sprite's old place is at `oldAt` and
// its new place at `newAt`.
void DragSprite::drawStep(DeviceContext& dc, Point oldAt, Point newAt, int height)
{
    // Repair the old place: on the first step it still shows the run itself,
    // so it becomes board with the covered rows of the card beneath on top.
    if (state_.spriteShown == 0) {
        const Brush background =
            Brush::solid(paletteIndex(static_cast<std::uint16_t>(static_cast<std::int16_t>(settings_.backgroundColour))));
        const Brush* previousBrush = dc.selectBrush(&background);
        dc.patBlt(oldAt.x, oldAt.y, kCardSize, height, Rop::PatCopy);
        dc.selectBrush(previousBrush);
        const Column& column = state_.columns[state_.sourceColumn];
        const int slot = state_.sourceSlot - 1;
        const std::uint16_t beneath = slot >= 0 ? column.slots[slot] : 0;
        if (beneath != 0) {
            const std::uint16_t face = state_.cards[beneath].face;
            const Bitmap* image = isFaceDown(face) ? images_.bitmap(face) : images_.face(face);
            if (image != nullptr) {
                const int strip = lowerCardStrip();
                Selected card(*image);
                dc.bitBlt(oldAt.x, oldAt.y, kCardSize, kCardSize - strip, card, 0, strip, Rop::SrcCopy);
            }
        }
    } else {
        Selected save(underSave_);
        dc.bitBlt(oldAt.x, oldAt.y, kCardSize, height, save, 0, 0, Rop::SrcCopy);
    }

    {
        Selected scratch(underScratch_);
        scratch.dc().bitBlt(0, 0, kCardSize, height, dc, newAt.x, newAt.y, Rop::SrcCopy);
    }
    state_.spriteShown = 1;
    Selected mask(dragMask_);
    Selected image(dragImage_);
    dc.bitBlt(newAt.x, newAt.y, kCardSize, height, mask, 0, 0, Rop::SrcAnd);
    dc.bitBlt(newAt.x, newAt.y, kCardSize, height, image, 0, 0, Rop::SrcInvert);
}

void DragSprite::stepDragSprite(Window* window, int newX, int newY, int oldX, int oldY)
{
    auto& system = ui();
    if (!system.isWindow(window) || dragMask_.empty()) {
        return;
    }
    const int height = dragMask_.height();
    const Rect oldRect = spriteRect(oldX, oldY, state_.grabOffset, height);
    const Rect newRect = spriteRect(newX, newY, state_.grabOffset, height);
    WindowDC screen(system, *window, window->clientRect());
    // Places far apart are drawn where they are: the rectangle over both
    // would be most of the board. Either way the window reaches the screen
    // once, when its device context is released at the end of the step.
    if (intersect(oldRect, newRect).empty()) {
        drawStep(screen.dc(), oldRect.topLeft(), newRect.topLeft(), height);
    } else {
        const Rect u = unite(oldRect, newRect);
        if (work_.width() < u.width() || work_.height() < u.height() || work_.scale() != dragMask_.scale()) {
            work_ = Bitmap(std::max(work_.width(), u.width()), std::max(work_.height(), u.height()), dragMask_.scale());
        }
        Selected work(work_);
        work.dc().bitBlt(0, 0, u.width(), u.height(), screen, u.left, u.top, Rop::SrcCopy);
        drawStep(work.dc(), oldRect.topLeft() - u.topLeft(), newRect.topLeft() - u.topLeft(), height);
        screen.dc().bitBlt(u.left, u.top, u.width(), u.height(), work, 0, 0, Rop::SrcCopy);
    }
    std::swap(underSave_, underScratch_);
}

void DragSprite::glideDragSprite(Window* window, int fromX, int fromY)
{
    const CardRecord& card = state_.cards[state_.dragCard];
    const int toX = static_cast<std::int16_t>(card.x + state_.grabOffset.x);
    const int toY = static_cast<std::int16_t>(card.y + state_.grabOffset.y);
    // Signed 16-bit division, truncated toward zero as C++ divides.
    const int stepX = static_cast<std::int16_t>(fromX - toX) / 3;
    const int stepY = static_cast<std::int16_t>(fromY - toY) / 3;
    int x = fromX;
    int y = fromY;
    for (int i = 0; i < 2; ++i) {
        if (stepX != 0 || stepY != 0) {
            stepDragSprite(window, x - stepX, y - stepY, x, y);
            x -= stepX;
            y -= stepY;
        }
    }
    stepDragSprite(window, toX, toY, x, y);
}

void DragSprite::redrawColumnTail(Window* window, int column, int firstSlot)
{
    const Column& c = state_.columns[column];
    for (int s = std::max(firstSlot, 1); s <= c.count; ++s) {
        const CardRecord& card = state_.cards[c.slots[s]];
        if (isFaceDown(card.face)) {
            images_.drawBitmapToWindow(window, card.x, card.y, card.face);
        } else {
            images_.drawCardToWindow(window, card.x, card.y, card.face);
        }
    }
}

void DragSprite::releaseDragBitmaps()
{
    dragImage_ = Bitmap();
    underSave_ = Bitmap();
    underScratch_ = Bitmap();
    dragMask_ = Bitmap();
}

}  // namespace kovani
