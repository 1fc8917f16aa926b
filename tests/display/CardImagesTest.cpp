// SPDX-License-Identifier: GPL-3.0-or-later
// The card images at each pixel scale: the classic images at the classic
// one, and at a finer one the high-definition renditions brought to it,
// with the classic image where a rendition is missing or unreadable.

#include "display/CardImages.h"

#include "engine/GameState.h"
#include "platform/gdi/AreaResampling.h"
#include "platform/gdi/BitmapLoading.h"
#include "platform/gdi/PngReading.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace kovani {
namespace {

using namespace platform;

// What a draw at (3, 2) puts into a board of `scale`.
Bitmap drawn(CardImages& images, int scale, bool face, int id)
{
    Bitmap board(kCardSize + 6, kCardSize + 4, scale);
    DeviceContext dc = DeviceContext::memory();
    dc.selectBitmap(&board);
    if (face) {
        images.drawCardToDC(dc, 3, 2, id);
    } else {
        images.drawBitmapToDC(dc, 3, 2, id);
    }
    dc.selectBitmap(nullptr);
    return board;
}

// The rendition of `name` as the board at `scale` must show it.
Bitmap rendition(const std::string& name, int scale)
{
    const std::optional<Bitmap> art = decodePng(resources::highDefinitionArt(name));
    EXPECT_TRUE(art) << name;
    return resampleArea(*art, {kCardSize * scale, kCardSize * scale});
}

// Whether the card at (3, 2) of the board is `expected` pixel for pixel.
bool shows(const Bitmap& board, const Bitmap& expected)
{
    const int k = board.scale();
    for (int y = 0; y < kCardSize * k; ++y) {
        for (int x = 0; x < kCardSize * k; ++x) {
            if (board.row(2 * k + y)[3 * k + x] != expected.row(y)[x]) {
                return false;
            }
        }
    }
    return true;
}

Bitmap magnified(const Bitmap& classic, int k)
{
    Bitmap out(kCardSize * k, kCardSize * k);
    for (int y = 0; y < kCardSize * k; ++y) {
        for (int x = 0; x < kCardSize * k; ++x) {
            out.row(y)[x] = classic.pixel(x / k, y / k);
        }
    }
    return out;
}

TEST(CardImages, AFinerScaleDrawsTheRenditionAndTheClassicScaleTheClassicImage)
{
    CardImages images(resources::kovaniResources());
    images.loadFaceImages();
    images.setFineArt(resources::highDefinitionArt);
    const struct {
        bool face;
        int id;
        const char* name;
    } cases[] = {
        {true, 1, "face-01"}, {true, 52, "face-52"},      {false, 101, "back-101"},
        {false, 302, "marker-302"}, {false, 1010, "frame-1010"},
    };
    for (const auto& c : cases) {
        const Bitmap classic = *loadBitmap(resources::kovaniResources(), c.id);
        EXPECT_TRUE(shows(drawn(images, 1, c.face, c.id), classic)) << c.name << " at the classic scale";
        for (const int k : {2, 3, 5, 4}) {
            EXPECT_TRUE(shows(drawn(images, k, c.face, c.id), rendition(c.name, k))) << c.name << " at " << k;
        }
    }
    // A face not loaded draws nothing at any scale.
    images.freeFaceImages();
    const Bitmap none = drawn(images, 2, true, 1);
    EXPECT_EQ(none.row(10)[10], kBlack);
}

// With the faces for colour-blind eyes every face comes from that set, at
// the classic scale and a finer one, while backs and markers stay; turned
// off again, even after both were drawn, the classic faces come back.
TEST(CardImages, ColourBlindFacesReplaceTheFacesAtEveryScaleAndNothingElse)
{
    CardImages images(resources::kovaniResources());
    images.loadFaceImages();
    images.setFineArt(resources::highDefinitionArt);
    const Bitmap back = *loadBitmap(resources::kovaniResources(), 101);
    for (const bool on : {true, false, true}) {
        images.setColourBlindFaces(on);
        for (const int face : {1, 27, 52}) {
            const int id = on ? CardImages::kMarkedFaceBase + face : face;
            char name[24];
            std::snprintf(name, sizeof name, on ? "marked-face-%02d" : "face-%02d", face);
            const Bitmap classic = *loadBitmap(resources::kovaniResources(), id);
            EXPECT_TRUE(shows(drawn(images, 1, true, face), classic)) << name << " at the classic scale";
            EXPECT_TRUE(shows(drawn(images, 3, true, face), rendition(name, 3))) << name << " at 3";
        }
        EXPECT_TRUE(shows(drawn(images, 1, false, 101), back)) << "the back, faces " << on;
        EXPECT_TRUE(shows(drawn(images, 3, false, 101), rendition("back-101", 3))) << "the back, faces " << on;
    }
    // The sets differ, or the checks above prove nothing.
    EXPECT_FALSE(shows(drawn(images, 1, true, 1), *loadBitmap(resources::kovaniResources(), 1)));
}

TEST(CardImages, WithoutARenditionTheClassicImageIsMagnified)
{
    std::vector<std::string> asked;
    CardImages images(resources::kovaniResources());
    images.loadFaceImages();
    const std::vector<std::uint8_t> damaged(100, 0x89);
    images.setFineArt([&](std::string_view name) -> std::span<const std::uint8_t> {
        asked.emplace_back(name);
        return name == "face-07" ? std::span<const std::uint8_t>(damaged) : std::span<const std::uint8_t>();
    });
    const Bitmap seven = *loadBitmap(resources::kovaniResources(), 7);
    const Bitmap back = *loadBitmap(resources::kovaniResources(), 204);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(shows(drawn(images, 3, true, 7), magnified(seven, 3))) << "a damaged rendition";
        EXPECT_TRUE(shows(drawn(images, 3, false, 204), magnified(back, 3))) << "none at all";
    }
    // Each is looked for once at a scale, and again at another.
    drawn(images, 2, true, 7);
    EXPECT_EQ(asked, (std::vector<std::string>{"face-07", "back-204", "face-07"}));
}

TEST(CardImages, RenditionsPreparedAheadAreTheOnesDrawnAndAreMadeOnce)
{
    std::mutex lock;
    std::vector<std::string> asked;
    CardImages images(resources::kovaniResources());
    images.loadFaceImages();
    images.setFineArt([&](std::string_view name) {
        const std::lock_guard<std::mutex> held(lock);
        asked.emplace_back(name);
        return name == "back-204" ? std::span<const std::uint8_t>() : resources::highDefinitionArt(name);
    });
    const CardImages::Image prepared[] = {{1, true}, {52, true}, {101, false}, {302, false}, {1, true}, {204, false}};
    images.prepareFineImages(prepared, 3);
    const struct {
        bool face;
        int id;
        const char* name;
    } cases[] = {{true, 1, "face-01"}, {true, 52, "face-52"}, {false, 101, "back-101"}, {false, 302, "marker-302"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(shows(drawn(images, 3, c.face, c.id), rendition(c.name, 3))) << c.name;
    }
    const Bitmap back = *loadBitmap(resources::kovaniResources(), 204);
    EXPECT_TRUE(shows(drawn(images, 3, false, 204), magnified(back, 3))) << "none at all";
    // Each was looked for once, by the threads; none again for the drawing
    // or for preparing what is kept.
    images.prepareFineImages(prepared, 3);
    drawn(images, 3, true, 52);
    std::vector<std::string> once = asked;
    std::sort(once.begin(), once.end());
    EXPECT_EQ(once, (std::vector<std::string>{"back-101", "back-204", "face-01", "face-52", "marker-302"}));

    // Prepared for one scale and drawn at another first: the drawing's own.
    images.prepareFineImages(prepared, 2);
    EXPECT_TRUE(shows(drawn(images, 4, true, 1), rendition("face-01", 4)));
    EXPECT_TRUE(shows(drawn(images, 2, true, 1), rendition("face-01", 2)));
    // At the classic scale nothing is prepared.
    asked.clear();
    images.prepareFineImages(prepared, 1);
    EXPECT_TRUE(shows(drawn(images, 1, true, 52), *loadBitmap(resources::kovaniResources(), 52)));
    EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace kovani
