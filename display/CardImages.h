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
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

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

    // One image by the way it is drawn: a face, or a bitmap resource.
    struct Image {
        int id = 0;
        bool isFace = false;
        friend bool operator==(const Image&, const Image&) = default;
    };
    // Starts bringing the renditions of `images` to pixel scale `scale` on
    // two threads of their own, while the caller goes on (the window is
    // being shown); the first fineImage() afterwards waits for them and
    // keeps them as if each had been made there. Images kept already, and
    // any scale without renditions, start nothing.
    void prepareFineImages(std::span<const Image> images, int scale);

private:
    int blit(platform::DeviceContext& dc, int x, int y, const platform::Bitmap* image);
    // The renditions kept for `scale`, those of another scale given up.
    void useScale(int scale);
    // Waits for the renditions being prepared and keeps them.
    void finishPreparing();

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
    // Renditions being made on other threads: each thread writes only the
    // results of the images it took, and nobody reads them before the
    // threads are joined.
    struct Preparing {
        int scale = 0;
        bool marked = false;  // the faces for colour-blind eyes
        std::vector<Image> images;
        std::vector<std::optional<platform::Bitmap>> results;
        std::atomic<std::size_t> next{0};  // the next image a thread takes
        std::vector<std::jthread> threads;
    };
    std::unique_ptr<Preparing> preparing_;
};

}  // namespace kovani
