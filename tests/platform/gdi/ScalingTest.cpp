// SPDX-License-Identifier: GPL-3.0-or-later
// A picture shown larger: where it lies at each size, how a point maps back
// to the picture's pixel, and the pixels of the sharp magnification against
// a plain statement of it (magnify by the next whole number, then average
// areas down).

#include "platform/gdi/FitGeometry.h"
#include "platform/gdi/SharpScaler.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

constexpr Size kClassic{675, 580};

struct FitCase {
    Size target;
    Rect content;
    int whole;  // 0 for a fraction
};

TEST(FitGeometry, TheLargestScaleThatFitsCentred)
{
    const FitCase cases[] = {
        {{675, 580}, {0, 0, 675, 580}, 1},
        {{1350, 1160}, {0, 0, 1350, 1160}, 2},
        {{1920, 1080}, Rect::ofSize(332, 0, 1256, 1080), 0},   // the height limits: 1080 / 580
        {{1080, 2000}, Rect::ofSize(0, 536, 1080, 928), 0},    // the width limits: 1080 / 675 = 1.6
        {{1400, 1160}, Rect::ofSize(25, 0, 1350, 1160), 2},
        {{600, 400}, Rect::ofSize(0, 0, 675, 580), 1},          // smaller: scale 1 from the top-left
    };
    for (const FitCase& c : cases) {
        const FitGeometry fit(kClassic, c.target);
        EXPECT_EQ(fit.content(), c.content) << c.target.width << "x" << c.target.height;
        EXPECT_EQ(fit.wholeScale(), c.whole) << c.target.width << "x" << c.target.height;
    }
    EXPECT_TRUE(FitGeometry(kClassic, kClassic).identity());
    EXPECT_FALSE(FitGeometry(kClassic, {700, 580}).identity()) << "centred, not at the corner";
}

// A warp to the target pixel of a picture pixel, read back as the pointer's
// position, is that picture pixel again, at every scale; and every target
// pixel maps to a picture pixel whose area it shows.
TEST(FitGeometry, PointsMapBothWaysToTheSamePixel)
{
    for (const Size target : {Size{675, 580}, Size{1080, 928}, Size{1920, 1080}, Size{1000, 860}, Size{2025, 1740},
                              Size{676, 581}}) {
        const FitGeometry fit(kClassic, target);
        for (int x = -3; x < kClassic.width + 3; ++x) {
            ASSERT_EQ(fit.toSource(fit.toTarget({x, 7})).x, x) << target.width << " at " << x;
        }
        for (int y = -3; y < kClassic.height + 3; ++y) {
            ASSERT_EQ(fit.toSource(fit.toTarget({7, y})).y, y) << target.height << " at " << y;
        }
        const Rect content = fit.content();
        for (int tx = content.left; tx < content.right; ++tx) {
            const int x = fit.toSource({tx, content.top}).x;
            ASSERT_TRUE(fit.targetOf(Rect::ofSize(x, 0, 1, 1)).contains({tx, content.top})) << tx;
        }
        // The margin maps outside the picture (past the picture's last
        // pixel, whose square the content's whole pixels may cut short).
        if (content.left > 1) {
            EXPECT_LT(fit.toSource({content.left - 1, content.top}).x, 0);
            EXPECT_GE(fit.toSource({content.right + 1, content.top}).x, kClassic.width);
        }
    }
}

// The plain statement: each picture pixel a k x k block (k the next whole
// number), then each target pixel the average of the k / scale square of
// blocks it covers, in exact arithmetic.
Pixel reference(const Bitmap& picture, const FitGeometry& fit, Point target)
{
    const std::int64_t num = fit.numerator();
    const std::int64_t den = fit.denominator();
    const std::int64_t k = (num + den - 1) / den;
    const Point d = target - fit.content().topLeft();
    // Target pixel d covers magnified units [d * k * den / num, (d + 1) * k * den / num);
    // in units of 1 / num of a magnified pixel: [d * k * den, (d + 1) * k * den).
    double sum[3] = {0, 0, 0};
    double total = 0;
    for (std::int64_t my = d.y * k * den / num; my * num < (d.y + 1) * k * den; ++my) {
        const double hy = static_cast<double>(std::min((my + 1) * num, (d.y + 1) * k * den) - std::max(my * num, d.y * k * den));
        for (std::int64_t mx = d.x * k * den / num; mx * num < (d.x + 1) * k * den; ++mx) {
            const double hx = static_cast<double>(std::min((mx + 1) * num, (d.x + 1) * k * den) - std::max(mx * num, d.x * k * den));
            const Pixel p = picture.pixel(static_cast<int>(mx / k), static_cast<int>(my / k));
            sum[0] += hx * hy * redOf(p);
            sum[1] += hx * hy * greenOf(p);
            sum[2] += hx * hy * blueOf(p);
            total += hx * hy;
        }
    }
    return pixelRgb(static_cast<std::uint8_t>(sum[0] / total + 0.5), static_cast<std::uint8_t>(sum[1] / total + 0.5),
                    static_cast<std::uint8_t>(sum[2] / total + 0.5));
}

Bitmap scaled(const Bitmap& picture, Size target, Rect area)
{
    Bitmap screen(target.width, target.height);
    SharpScaler scaler;
    scaler.setGeometry(FitGeometry(picture.size(), target));
    scaler.fillMargins(pixelRgb(0, 128, 0), screen.row(0), screen.width());
    scaler.scale(picture, area, screen.row(0), screen.width());
    return screen;
}

TEST(SharpScaler, MatchesMagnifyingByTheNextWholeNumberThenAveraging)
{
    const Bitmap picture = testsupport::noise({45, 29}, 7);
    for (const Size target : {Size{72, 46}, Size{90, 58}, Size{131, 84}, Size{61, 40}, Size{100, 100}}) {
        const FitGeometry fit(picture.size(), target);
        const Bitmap screen = scaled(picture, target, picture.bounds());
        const Rect content = fit.content();
        int worst = 0;
        for (int y = 0; y < target.height; ++y) {
            for (int x = 0; x < target.width; ++x) {
                if (!content.contains({x, y})) {
                    ASSERT_EQ(screen.pixel(x, y), pixelRgb(0, 128, 0)) << "the margin at " << x << "," << y;
                    continue;
                }
                const Pixel want = reference(picture, fit, {x, y});
                const Pixel got = screen.pixel(x, y);
                worst = std::max({worst, std::abs(redOf(want) - redOf(got)), std::abs(greenOf(want) - greenOf(got)),
                                  std::abs(blueOf(want) - blueOf(got))});
            }
        }
        EXPECT_LE(worst, 1) << target.width << "x" << target.height;
    }
}

TEST(SharpScaler, AtAWholeScaleEveryPixelIsAnExactBlock)
{
    const Bitmap picture = testsupport::noise({30, 20}, 3);
    for (const int k : {1, 2, 3}) {
        const Bitmap screen = scaled(picture, {30 * k, 20 * k}, picture.bounds());
        for (int y = 0; y < 20 * k; ++y) {
            for (int x = 0; x < 30 * k; ++x) {
                ASSERT_EQ(screen.pixel(x, y), picture.pixel(x / k, y / k)) << k << " at " << x << "," << y;
            }
        }
    }
}

// Drawing only what a change touched gives the same screen as drawing the
// whole changed picture, and a flat area stays exactly its colour.
TEST(SharpScaler, APartialUpdateEqualsAWholeOneAndFlatAreasStayFlat)
{
    Bitmap picture = testsupport::noise({60, 50}, 11);
    const Size target{151, 118};
    Bitmap screen(target.width, target.height);
    SharpScaler scaler;
    scaler.setGeometry(FitGeometry(picture.size(), target));
    scaler.scale(picture, picture.bounds(), screen.row(0), screen.width());

    const Rect changed{13, 7, 29, 31};
    for (int y = changed.top; y < changed.bottom; ++y) {
        for (int x = changed.left; x < changed.right; ++x) {
            picture.setPixel(x, y, pixelRgb(200, 10, 90));
        }
    }
    const Rect drawn = scaler.scale(picture, changed, screen.row(0), screen.width());
    const Bitmap whole = scaled(picture, target, picture.bounds());
    const Rect inner = FitGeometry(picture.size(), target).targetOf({14, 8, 28, 30});
    for (int y = 0; y < target.height; ++y) {
        for (int x = 0; x < target.width; ++x) {
            if (FitGeometry(picture.size(), target).content().contains({x, y})) {
                ASSERT_EQ(screen.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
            }
            if (inner.contains({x, y})) {
                ASSERT_EQ(screen.pixel(x, y), pixelRgb(200, 10, 90)) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(drawn, FitGeometry(picture.size(), target).targetOf(changed));
}

TEST(SharpScaler, ATargetSmallerThanThePictureShowsItsTopLeft)
{
    const Bitmap picture = testsupport::noise({40, 30}, 5);
    const Bitmap screen = scaled(picture, {25, 20}, picture.bounds());
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 25; ++x) {
            ASSERT_EQ(screen.pixel(x, y), picture.pixel(x, y));
        }
    }
}

// A window shown at a given scale (a dialog at the board's scale) takes the
// whole pixels its picture fills; a window the player sizes at that scale
// (help) is laid out at the picture size that covers it, and the two sizes
// give each other back, so following one never changes the other.
TEST(FitGeometry, AGivenScaleStartsAtTheCornerAndItsSizesGiveEachOtherBack)
{
    const Scale scales[] = {{1, 1}, {2, 1}, {3, 1}, {1061, 580}, {3, 2}, {9, 5}, {4, 4}};
    for (const Scale scale : scales) {
        SCOPED_TRACE(std::to_string(scale.numerator) + "/" + std::to_string(scale.denominator));
        for (int length = 1; length < 1200; ++length) {
            ASSERT_EQ(scale.shownBy(scale.of(length)), length) << length;
            ASSERT_GE(scale.of(scale.shownBy(length)), length) << "the picture covers the window, " << length;
        }
        const Size picture{480, 420};
        const Size window{scale.of(picture.width), scale.of(picture.height)};
        const FitGeometry fit(picture, window, scale);
        EXPECT_EQ(fit.content(), Rect::ofSize(0, 0, window.width, window.height));
        EXPECT_EQ(fit.scale(), scale);
        EXPECT_EQ(fit.wholeScale(), scale.whole());
        for (int x = 0; x < picture.width; ++x) {
            ASSERT_EQ(fit.toSource(fit.toTarget({x, 5})).x, x);
        }
    }
    EXPECT_EQ(FitGeometry({10, 10}, {10, 10}, Scale{1, 2}).scale(), Scale{}) << "never smaller";
    EXPECT_EQ(FitGeometry({10, 10}, {10, 10}, Scale{3, 0}).scale(), Scale{});
    // Cut off where the window ends: only the window's pixels are drawn.
    const Bitmap picture = testsupport::noise({40, 30}, 9);
    Bitmap screen(50, 40);
    SharpScaler scaler;
    scaler.setGeometry(FitGeometry(picture.size(), screen.size(), Scale{2, 1}));
    EXPECT_EQ(scaler.scale(picture, picture.bounds(), screen.row(0), screen.width()), (Rect{0, 0, 50, 40}));
    EXPECT_EQ(screen.pixel(49, 39), picture.pixel(24, 19));
}

// The desktop is measured in the layer's pixels at the board's scale: a
// desktop place lies in the layer pixel whose square holds it, on either
// side of the main screen's corner. A screen left of or above the main one
// (negative places) is measured as one right of or below it is: moved by a
// whole number of layer pixels, a place's layer pixel moves by as many.
TEST(Scale, ATargetPlaceLiesInThePicturePixelHoldingItOnEitherSideOfZero)
{
    struct Case {
        Scale scale;
        int place;
        int inverse;
    };
    const Case cases[] = {
        {{1, 1}, -7, -7},
        {{2, 1}, 1280, 640},
        {{2, 1}, -1280, -640},
        {{2, 1}, -1279, -640},
        {{2, 1}, -1, -1},
        {{3, 2}, 1280, 853},
        {{3, 2}, -1280, -854},   // a 1280 pixel wide screen left of the main one
        {{3, 2}, -768, -512},
        {{3, 2}, -1, -1},
        {{1061, 580}, 1920, 1049},
        {{1061, 580}, -1920, -1050},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.scale.inverse(c.place), c.inverse)
            << c.place << " at " << c.scale.numerator << "/" << c.scale.denominator;
    }
    for (const Scale scale : {Scale{2, 1}, Scale{3, 2}, Scale{9, 5}, Scale{1061, 580}}) {
        SCOPED_TRACE(std::to_string(scale.numerator) + "/" + std::to_string(scale.denominator));
        const int step = static_cast<int>(scale.numerator);  // desktop pixels of `denominator` layer pixels
        for (int place = 0; place < 2 * step; ++place) {
            for (const int screens : {1, 2, 3}) {
                ASSERT_EQ(scale.inverse(place - screens * step),
                          scale.inverse(place) - screens * static_cast<int>(scale.denominator))
                    << place << " moved left by " << screens * step;
            }
        }
    }
}

}  // namespace
}  // namespace platform
