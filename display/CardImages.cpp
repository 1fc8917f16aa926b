// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/CardImages.h"

#include "engine/GameState.h"
#include "platform/gdi/BitmapLoading.h"
#include "platform/ui/WindowSystem.h"

namespace kovani {

void CardImages::loadFaceImages()
{
    // The table is made here; each face is decoded the first time it is
    // drawn and kept, so that start-up decodes only the faces of the deal.
    faces_ = std::make_unique<FaceTable>();
}

void CardImages::freeFaceImages() { faces_.reset(); }

const platform::Bitmap* CardImages::face(int face) const
{
    if (faces_ == nullptr || face < 1 || face > kFaceCount) {
        return nullptr;
    }
    FaceTable& table = *faces_;
    const auto index = static_cast<std::size_t>(face);
    if (!table.decoded[index]) {
        table.decoded[index] = true;
        table.images[index] = platform::loadBitmap(resources_, face);
    }
    return table.images[index] ? &*table.images[index] : nullptr;
}

const platform::Bitmap* CardImages::bitmap(int bitmapId)
{
    // Deviation: the classic game loaded backs, markers and frames from the
    // resources for every drawing and deleted them after; they are decoded
    // once and kept here, so that painting and animating allocate nothing.
    auto it = others_.find(bitmapId);
    if (it == others_.end()) {
        it = others_.emplace(bitmapId, platform::loadBitmap(resources_, bitmapId)).first;
    }
    return it->second ? &*it->second : nullptr;
}

int CardImages::blit(platform::DeviceContext& dc, int x, int y, const platform::Bitmap* image)
{
    if (image == nullptr) {
        return 1;
    }
    platform::DeviceContext memory = platform::DeviceContext::memory();
    // The image is only read; selecting needs a mutable pointer.
    platform::Bitmap* previous = memory.selectBitmap(const_cast<platform::Bitmap*>(image));
    dc.bitBlt(x, y, kCardSize, kCardSize, memory, 0, 0, platform::Rop::SrcCopy);
    memory.selectBitmap(previous);
    return 1;
}

int CardImages::drawCardToDC(platform::DeviceContext& dc, int x, int y, int faceId)
{
    return blit(dc, x, y, face(faceId));
}

int CardImages::drawBitmapToDC(platform::DeviceContext& dc, int x, int y, int bitmapId)
{
    return blit(dc, x, y, bitmap(bitmapId));
}

int CardImages::drawCardToWindow(platform::Window* window, int x, int y, int faceId)
{
    auto& system = platform::ui();
    if (!system.isWindow(window)) {
        return 1;
    }
    platform::WindowDC dc(system, *window, window->clientRect());
    return drawCardToDC(dc.dc(), x, y, faceId);
}

int CardImages::drawBitmapToWindow(platform::Window* window, int x, int y, int bitmapId)
{
    auto& system = platform::ui();
    if (!system.isWindow(window)) {
        return 1;
    }
    platform::WindowDC dc(system, *window, window->clientRect());
    return drawBitmapToDC(dc.dc(), x, y, bitmapId);
}

}  // namespace kovani
