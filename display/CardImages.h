// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The card artwork and the four small routines that put a 56 x 56 image on
// the board: a face from the cache of the 52 face images, or any bitmap
// resource (backs, markers, animation frames) by its id, into a device
// context or straight into a window. Into a device context of a finer pixel
// scale each image is drawn from its high-definition rendition, brought to
// that scale, where there is one.

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ResourceModule.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace platform {
class Window;
}

namespace kovani {

class CardImages {
public:
    explicit CardImages(const platform::ResourceModule& resources) : resources_(resources) {}

    // Where the high-definition renditions come from: a PNG file by the
    // base name of the image's file ("face-01", "back-101", "frame-1010").
    // Without one every scale draws the classic images.
    using FineArt = std::function<std::span<const std::uint8_t>(std::string_view baseName)>;
    void setFineArt(FineArt art) { art_ = std::move(art); }

    // Loads the 52 face images (at start-up; each is decoded when first
    // drawn) and deletes them (at Exit).
    void loadFaceImages();
    void freeFaceImages();
    [[nodiscard]] bool facesLoaded() const { return faces_ != nullptr; }

    // Deviation: the faces can come from a second set, in inks that
    // colour-blind eyes tell apart and with each colour's mark; the classic
    // game has only the one. They are bitmaps kMarkedFaceBase + face, with
    // renditions "marked-face-NN". Switching takes effect at the next draw.
    static constexpr int kMarkedFaceBase = 400;
    void setColourBlindFaces(bool on);
    [[nodiscard]] bool colourBlindFaces() const { return colourBlind_; }

    // Each copies exactly 56 x 56 pixels and returns 1. A face that is not
    // loaded, or a resource that does not exist, draws nothing.
    int drawCardToDC(platform::DeviceContext& dc, int x, int y, int face);
    int drawBitmapToDC(platform::DeviceContext& dc, int x, int y, int bitmapId);
    int drawCardToWindow(platform::Window* window, int x, int y, int face);
    int drawBitmapToWindow(platform::Window* window, int x, int y, int bitmapId);

    // A bitmap resource by id, kept once loaded; null when there is none.
    [[nodiscard]] const platform::Bitmap* bitmap(int bitmapId);
    [[nodiscard]] const platform::Bitmap* face(int face) const;
    [[nodiscard]] const platform::ResourceModule& resources() const { return resources_; }

    // The image (a face for `isFace`, else a bitmap resource) drawn for
    // pixel scale `scale` from its rendition, kept while that scale lasts;
    // null where there is none.
    [[nodiscard]] const platform::Bitmap* fineImage(int id, bool isFace, int scale);

private:
    int blit(platform::DeviceContext& dc, int x, int y, const platform::Bitmap* image);

    const platform::ResourceModule& resources_;
    struct FaceTable {
        std::array<std::optional<platform::Bitmap>, 53> images;
        std::array<bool, 53> decoded{};
    };
    std::unique_ptr<FaceTable> faces_;
    std::map<int, std::optional<platform::Bitmap>> others_;
    FineArt art_;
    bool colourBlind_ = false;
    // The renditions at one pixel scale, faces by face and the others by
    // bitmap id.
    int fineScale_ = 0;
    std::map<int, std::optional<platform::Bitmap>> fineFaces_;
    std::map<int, std::optional<platform::Bitmap>> fineOthers_;
};

}  // namespace kovani
