// SPDX-License-Identifier: GPL-3.0-or-later
// Area resampling: a flat colour stays flat, the mean of a picture is kept,
// a whole-number reduction is the mean of exact blocks, and a picture at its
// own size is copied unchanged.

#include "platform/gdi/AreaResampling.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <array>

namespace platform {
namespace {

// Checks resampleArea from outside, through the sizes and pixels it returns. One table of size
// pairs drives the first two tests: one resizes a uniform bitmap, the other compares the channel
// means of a noise picture before and after. The third recomputes a 3 to 1 reduction with integer
// sums and demands equal pixels, and the last covers the unchanged size and the sizes that must
// give an empty bitmap.
std::array<double, 3> mean(const Bitmap& bitmap)
{
    std::array<double, 3> sum{};
    for (const Pixel p : bitmap.pixels()) {
        sum[0] += redOf(p);
        sum[1] += greenOf(p);
        sum[2] += blueOf(p);
    }
    // A bitmap without pixels would give 0 / 0, a NaN, which fails any EXPECT_NEAR it reaches.
    for (double& channel : sum) {
        channel /= static_cast<double>(bitmap.pixels().size());
    }
    return sum;
}

// The axes are independent: 7 x 5 to 5 x 7 shrinks the width while it enlarges the height.
struct Resize {
    Size from;
    Size to;
};

// Reductions and magnifications, by whole and by broken ratios.
constexpr Resize kResizes[] = {
    {{336, 336}, {112, 112}}, {{336, 336}, {56, 56}}, {{192, 192}, {22, 22}}, {{56, 56}, {336, 336}},
    {{32, 32}, {48, 48}},     {{7, 5}, {5, 7}},       {{1, 1}, {3, 2}},       {{24, 64}, {144, 384}},
};

TEST(GdiAreaResampling, AFlatColourStaysFlat)
{
    for (const Resize& resize : kResizes) {
        Bitmap flat(resize.from.width, resize.from.height);
        flat.fill(pixelRgb(201, 17, 99));
        const Bitmap out = resampleArea(flat, resize.to);
        // Checked first, because an empty result would let the loop below pass without comparing a
        // pixel.
        ASSERT_EQ(out.size(), resize.to);
        for (const Pixel p : out.pixels()) {
            ASSERT_EQ(p, pixelRgb(201, 17, 99)) << resize.from.width << " to " << resize.to.width;
        }
    }
}

TEST(GdiAreaResampling, KeepsTheMeanOfAPicture)
{
    for (const Resize& resize : kResizes) {
        const Bitmap picture = testsupport::noise({resize.from.width, resize.from.height}, 11);
        const std::array<double, 3> before = mean(picture);
        const std::array<double, 3> after = mean(resampleArea(picture, resize.to));
        for (int c = 0; c < 3; ++c) {
            // Only each pixel's rounding to a whole value may move it.
            EXPECT_NEAR(after[c], before[c], 0.5) << resize.from.width << " to " << resize.to.width;
        }
    }
}

TEST(GdiAreaResampling, AThirdOfTheSizeIsTheMeanOfEachThreeByThreeBlock)
{
    const Bitmap picture = testsupport::noise({336, 336}, 3);
    const Bitmap out = resampleArea(picture, {112, 112});
    ASSERT_EQ(out.size(), (Size{112, 112}));
    for (int y = 0; y < 112; ++y) {
        for (int x = 0; x < 112; ++x) {
            std::array<int, 3> sum{};
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i < 3; ++i) {
                    // Blocks neither overlap nor leave a gap: x = 111 reads columns 333 to 335,
                    // the last of 336.
                    const Pixel p = picture.pixel(3 * x + i, 3 * y + j);
                    sum[0] += redOf(p);
                    sum[1] += greenOf(p);
                    sum[2] += blueOf(p);
                }
            }
            // Adding 4 before dividing by 9 rounds to nearest: a sum of 13 gives 1, 14 gives 2.
            // The largest sum, 2295, gives 255, so the cast loses nothing.
            const Pixel expected = pixelRgb(static_cast<std::uint8_t>((sum[0] + 4) / 9),
                                            static_cast<std::uint8_t>((sum[1] + 4) / 9),
                                            static_cast<std::uint8_t>((sum[2] + 4) / 9));
            ASSERT_EQ(out.pixel(x, y), expected) << "at " << x << ", " << y;
        }
    }
}

TEST(GdiAreaResampling, CopiesAtTheSameSizeAndRefusesEmptySizes)
{
    const Bitmap picture = testsupport::noise({29, 13}, 5);
    const Bitmap same = resampleArea(picture, picture.size());
    // Must stop the test on a mismatch, since std::equal below takes its length from the first
    // range alone.
    ASSERT_EQ(same.size(), picture.size());
    EXPECT_TRUE(std::equal(same.pixels().begin(), same.pixels().end(), picture.pixels().begin()));

    EXPECT_TRUE(resampleArea(picture, {0, 5}).empty());
    EXPECT_TRUE(resampleArea(picture, {5, -1}).empty());
    EXPECT_TRUE(resampleArea(picture, {Bitmap::kMaxSide + 1, 1}).empty());
    EXPECT_TRUE(resampleArea(Bitmap(), {5, 5}).empty());
}

}  // namespace
}  // namespace platform
