// SPDX-License-Identifier: GPL-3.0-or-later
// The high-definition art compiled into the game: every image has its
// rendition, six times its size, and reduced to the classic size it looks
// like the classic image, block by block.

#include "platform/gdi/AreaResampling.h"
#include "platform/gdi/BitmapLoading.h"
#include "platform/gdi/PngReading.h"
#include "resources/EmbeddedHighDefinition.h"
#include "resources/Resources.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr int kScale = resources::kHighDefinitionScale;
constexpr int kBlock = 8;

// The worst difference (0-255) of a block's mean in one colour channel that
// still counts as the same picture. The classic images dither two colours
// where the renditions blend them, their edges are stepped where these are
// smooth, and their values and letters are a pixel font where these are an
// outline font, which moves a block's mean by up to about 29. Another image,
// or the right one two pixels out of place, moves some block by more.
constexpr double kTolerance = 32.0;

// The base names of every image, as the art tool names its files.
std::vector<std::string> allArt()
{
    std::vector<std::string> names;
    char name[32];
    for (int face = 1; face <= 52; ++face) {
        std::snprintf(name, sizeof name, "face-%02d", face);
        names.emplace_back(name);
        std::snprintf(name, sizeof name, "marked-face-%02d", face);
        names.emplace_back(name);
    }
    for (const int back : {101, 102, 103, 104, 201, 202, 203, 204}) {
        names.push_back("back-" + std::to_string(back));
    }
    names.emplace_back("marker-301");
    names.emplace_back("marker-302");
    for (int frame = 1010; frame <= 1015; ++frame) {
        names.push_back("frame-" + std::to_string(frame));
    }
    names.emplace_back("frame-1020");
    names.emplace_back("frame-1021");
    for (int frame = 2020; frame <= 2036; ++frame) {
        names.push_back("frame-" + std::to_string(frame));
    }
    names.emplace_back("trophy");
    names.emplace_back("kovani-icon");
    return names;
}

std::optional<Bitmap> classicImage(const std::string& name)
{
    const ResourceModule& art = resources::kovaniResources();
    if (name == "kovani-icon") {
        return loadIcon(art, "KOVANI");
    }
    if (name == "trophy") {
        return loadBitmap(art, "TROPHY");
    }
    // The faces for colour-blind eyes are bitmaps 401 to 452.
    const int offset = name.starts_with("marked-") ? 400 : 0;
    return loadBitmap(art, offset + std::stoi(name.substr(name.rfind('-') + 1)));
}

std::optional<Bitmap> renditionAtClassicSize(const std::string& name, Size classic)
{
    const std::optional<Bitmap> rendition = decodePng(resources::highDefinitionArt(name));
    if (!rendition || rendition->size() != Size{classic.width * kScale, classic.height * kScale}) {
        return std::nullopt;
    }
    return resampleArea(*rendition, classic);
}

// The classic image moved by (dx, dy), its edge pixels repeated.
Bitmap shifted(const Bitmap& image, int dx, int dy)
{
    Bitmap out(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            out.setPixel(x, y, image.pixel(std::clamp(x - dx, 0, image.width() - 1),
                                           std::clamp(y - dy, 0, image.height() - 1)));
        }
    }
    return out;
}

// The largest difference between the two pictures' block means in any
// channel.
double blockDifference(const Bitmap& a, const Bitmap& b)
{
    double worst = 0;
    for (int by = 0; by + kBlock <= a.height(); by += kBlock) {
        for (int bx = 0; bx + kBlock <= a.width(); bx += kBlock) {
            std::array<double, 3> sum{};
            for (int y = by; y < by + kBlock; ++y) {
                for (int x = bx; x < bx + kBlock; ++x) {
                    const Pixel p = a.pixel(x, y);
                    const Pixel q = b.pixel(x, y);
                    sum[0] += redOf(p) - redOf(q);
                    sum[1] += greenOf(p) - greenOf(q);
                    sum[2] += blueOf(p) - blueOf(q);
                }
            }
            for (const double channel : sum) {
                worst = std::max(worst, std::abs(channel) / (kBlock * kBlock));
            }
        }
    }
    return worst;
}

TEST(HighDefinitionArt, EveryImageHasARenditionThatLooksLikeIt)
{
    const std::vector<std::string> names = allArt();
    EXPECT_EQ(resources::detail::embeddedHighDefinitionArt().size(), names.size())
        << "a rendition without a classic image, or one missing from this list";
    for (const std::string& name : names) {
        const std::optional<Bitmap> classic = classicImage(name);
        ASSERT_TRUE(classic) << name;
        const std::optional<Bitmap> reduced = renditionAtClassicSize(name, classic->size());
        ASSERT_TRUE(reduced) << name << ": missing, damaged, or not " << kScale << " times the classic size";
        const testsupport::PictureOnFailure picture(*reduced, name);
        EXPECT_LE(blockDifference(*classic, *reduced), kTolerance) << name;
    }
}

TEST(HighDefinitionArt, TheComparisonTellsAnotherImageOrAShiftedOneApart)
{
    struct Case {
        const char* rendition;
        const char* classic;
        int dx, dy;
    };
    const Case cases[] = {
        {"face-01", "face-14", 0, 0},  {"face-27", "face-40", 0, 0},   {"back-101", "back-102", 0, 0},
        {"back-201", "back-203", 0, 0}, {"marker-301", "marker-302", 0, 0}, {"frame-2020", "frame-2024", 0, 0},
        {"face-13", "face-13", 2, 0},  {"face-13", "face-13", 0, -2},  {"back-102", "back-102", 0, 2},
        {"back-204", "back-204", -2, 0}, {"kovani-icon", "kovani-icon", 2, 0}, {"trophy", "trophy", 0, 2},
        {"marked-face-01", "face-01", 0, 0}, {"marked-face-27", "marked-face-40", 0, 0},
        {"marked-face-13", "marked-face-13", 2, 0},
    };
    for (const Case& c : cases) {
        const std::optional<Bitmap> classic = classicImage(c.classic);
        ASSERT_TRUE(classic) << c.classic;
        const std::optional<Bitmap> reduced = renditionAtClassicSize(c.rendition, classic->size());
        ASSERT_TRUE(reduced) << c.rendition;
        EXPECT_GT(blockDifference(shifted(*classic, c.dx, c.dy), *reduced), kTolerance)
            << c.rendition << " against " << c.classic << " moved by " << c.dx << ", " << c.dy;
    }
}

TEST(HighDefinitionArt, UnknownNamesHaveNoRendition)
{
    EXPECT_TRUE(resources::highDefinitionArt("").empty());
    EXPECT_TRUE(resources::highDefinitionArt("face-53").empty());
    EXPECT_TRUE(resources::highDefinitionArt("face-01.png").empty());
    EXPECT_FALSE(resources::highDefinitionArt("face-01").empty());
}

}  // namespace
}  // namespace platform
