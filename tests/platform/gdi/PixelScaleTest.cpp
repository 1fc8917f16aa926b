// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing at a finer pixel scale: every shape lands on exactly the pixels of
// the classic picture magnified, text is rasterised finer within the same
// layout, and a finer picture is reduced to the screen by averaging areas.

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FitGeometry.h"
#include "platform/gdi/SharpScaler.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace platform {
namespace {

// Every shape the drawing code makes, on a device context of any scale.
struct Scene {
    const char* name;
    std::function<void(DeviceContext&, const DeviceContext& source)> draw;
};

const Scene kScenes[] = {
    {"fills and frames",
     [](DeviceContext& dc, const DeviceContext&) {
         dc.fillRect({3, 4, 20, 17}, Brush::solid(rgb(200, 30, 40)));
         dc.frameRect({1, 1, 30, 22}, Brush::solid(rgb(0, 0, 128)));
         dc.invertRect({10, 10, 25, 14});
         dc.setPixel(28, 20, rgb(255, 255, 0));
         dc.setPixel(-1, 3, rgb(255, 255, 0));
     }},
    {"rectangles and lines",
     [](DeviceContext& dc, const DeviceContext&) {
         static const Pen thick = Pen::solid(3, rgb(0, 128, 0));
         static const Brush inside = Brush::solid(rgb(128, 0, 128));
         dc.selectPen(&thick);
         dc.selectBrush(&inside);
         dc.rectangle(2, 2, 18, 15);
         dc.selectPen(&Pen::black());
         dc.moveTo({0, 20});
         dc.lineTo({31, 20});
         dc.moveTo({25, 0});
         dc.lineTo({25, 23});
         dc.moveTo({3, 23});
         dc.lineTo({20, 16});
         dc.setDrawMode(DrawMode::XorPen);
         dc.rectangle(12, 8, 28, 19);
     }},
    {"raster operations",
     [](DeviceContext& dc, const DeviceContext& source) {
         static const Brush pattern = Brush::solid(rgb(0, 255, 255));
         dc.selectBrush(&pattern);
         dc.patBlt(0, 0, 32, 12, Rop::PatCopy);
         dc.patBlt(5, 5, 10, 10, Rop::PatInvert);
         dc.patBlt(20, 2, 8, 18, Rop::DstInvert);
         dc.bitBlt(2, 10, 14, 9, source, 1, 2, Rop::SrcCopy);
         dc.bitBlt(12, 3, 14, 9, source, 4, 0, Rop::SrcInvert);
         dc.bitBlt(18, 12, 10, 10, source, 0, 0, Rop::SrcAnd);
         dc.bitBlt(0, 14, 6, 6, source, 3, 3, Rop::SrcPaint);
         // Within itself, overlapping both ways.
         dc.bitBlt(4, 6, 20, 10, dc, 6, 4, Rop::SrcCopy);
         dc.bitBlt(6, 4, 20, 10, dc, 4, 6, Rop::SrcCopy);
     }},
    {"clipped",
     [](DeviceContext& dc, const DeviceContext& source) {
         dc.intersectClipRect({5, 3, 26, 19});
         dc.fillRect({0, 0, 32, 24}, Brush::solid(rgb(255, 128, 0)));
         dc.bitBlt(-4, -2, 40, 30, source, 0, 0, Rop::SrcCopy);
         dc.frameRect({4, 4, 22, 12}, Brush::black());
     }},
};

// A device context over `target` whose client area starts at (2, 1).
void drawScene(const Scene& scene, Bitmap& target, const Bitmap& source)
{
    target.fill(pixelRgb(255, 255, 255));
    DeviceContext dc(target, {2, 1}, target.bounds());
    DeviceContext from = DeviceContext::memory();
    from.selectBitmap(const_cast<Bitmap*>(&source));
    scene.draw(dc, from);
}

TEST(PixelScale, EveryShapeIsTheClassicPictureMagnified)
{
    const Bitmap classicSource = testsupport::noise({16, 14}, 9, 1);
    for (const Scene& scene : kScenes) {
        Bitmap classic(36, 26);
        drawScene(scene, classic, classicSource);
        for (const int k : {2, 3, 5}) {
            // The same source at the scale, each of its pixels a block, and
            // the same source classic: both give the classic picture.
            Bitmap fineSource(16, 14, k);
            for (int y = 0; y < 14; ++y) {
                for (int x = 0; x < 16; ++x) {
                    fineSource.setPixel(x, y, classicSource.pixel(x, y));
                }
            }
            for (const Bitmap* source : {static_cast<const Bitmap*>(&fineSource), &classicSource}) {
                Bitmap fine(36, 26, k);
                drawScene(scene, fine, *source);
                ASSERT_EQ(fine.size(), classic.size());
                for (int y = 0; y < fine.pixelHeight(); ++y) {
                    for (int x = 0; x < fine.pixelWidth(); ++x) {
                        ASSERT_EQ(fine.row(y)[x], classic.pixel(x / k, y / k))
                            << scene.name << " at scale " << k << (source == &classicSource ? " from a classic source" : "")
                            << ", pixel " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(PixelScale, AFinerSourceGivesACoarserTargetEachUnitsFirstPixel)
{
    const Bitmap fine = testsupport::noise({10, 8}, 4, 3);
    Bitmap classic(10, 8);
    DeviceContext dc(classic, {0, 0}, classic.bounds());
    DeviceContext from = DeviceContext::memory();
    from.selectBitmap(const_cast<Bitmap*>(&fine));
    dc.bitBlt(0, 0, 10, 8, from, 0, 0, Rop::SrcCopy);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            ASSERT_EQ(classic.pixel(x, y), fine.row(y * 3)[x * 3]) << x << "," << y;
        }
    }
    EXPECT_EQ(from.pixel(4, 5), fine.row(15)[12]);
    // Outside the bitmap or the clip a pixel reads black, whatever lies there.
    EXPECT_EQ(from.pixel(10, 0), kBlack);
    EXPECT_EQ(from.pixel(-1, 3), kBlack);
    from.intersectClipRect({0, 0, 5, 5});
    EXPECT_NE(fine.row(18)[18], kBlack);
    EXPECT_EQ(from.pixel(6, 6), kBlack);
}

TEST(PixelScale, TextKeepsItsLayoutAndIsDrawnFiner)
{
    const std::string text = "Deal &Number 10";
    const Rect box{0, 0, 160, 20};
    Bitmap classic(160, 20);
    Bitmap fine(160, 20, 3);
    int heights[2] = {};
    Rect touched[2];
    for (int i = 0; i < 2; ++i) {
        Bitmap& target = i == 0 ? classic : fine;
        target.fill(kWhite);
        DeviceContext dc(target, {0, 0}, target.bounds());
        heights[i] = dc.drawText(text, box, dt::SingleLine | dt::Center | dt::Mnemonic);
        touched[i] = dc.touched();
        EXPECT_EQ(dc.textExtent(text).width, Font::system().textWidth(text));
    }
    EXPECT_EQ(heights[0], heights[1]);
    // The ink of each character stays about where the classic one is: no
    // ink of the finer text lies two units away from the classic ink, and
    // it covers nearly the same units.
    int inkUnits = 0;
    int sharedUnits = 0;
    int mixedBlocks = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 160; ++x) {
            bool inked = false;
            bool uniform = true;
            for (int dy = 0; dy < 3; ++dy) {
                for (int dx = 0; dx < 3; ++dx) {
                    const Pixel p = fine.row(y * 3 + dy)[x * 3 + dx];
                    inked = inked || redOf(p) < 128;
                    uniform = uniform && p == fine.row(y * 3)[x * 3];
                }
            }
            mixedBlocks += uniform ? 0 : 1;
            if (!inked) {
                continue;
            }
            ++inkUnits;
            bool near = false;
            for (int cy = std::max(0, y - 1); cy <= std::min(19, y + 1); ++cy) {
                for (int cx = std::max(0, x - 1); cx <= std::min(159, x + 1); ++cx) {
                    near = near || redOf(classic.pixel(cx, cy)) < 200;
                }
            }
            ASSERT_TRUE(near) << "ink at unit " << x << "," << y << " far from the classic text";
            sharedUnits += redOf(classic.pixel(x, y)) < 200 ? 1 : 0;
        }
    }
    EXPECT_GT(inkUnits, 100);
    EXPECT_GT(sharedUnits * 10, inkUnits * 7);
    // Finer: many units hold more than one colour, as a magnified picture's never do.
    EXPECT_GT(mixedBlocks, 100);
    // What was drawn is said in units, and the underline of the N is there.
    EXPECT_FALSE(touched[1].empty());
    EXPECT_LE(touched[1].right, 160);
    EXPECT_LE(touched[1].bottom, 20);
}

// A shape shaded at the target's pixels: each pixel takes the colour of its
// own centre, within the units asked for and the clip, so that a finer
// target draws the same disc more finely, not magnified.
TEST(PixelScale, AShadedShapeTakesEachPixelsOwnCentre)
{
    const auto disc = [](double x, double y) -> std::optional<ColorRef> {
        if ((x - 12) * (x - 12) + (y - 10) * (y - 10) <= 49) {
            return rgb(255, 0, 0);
        }
        return std::nullopt;
    };
    for (const int k : {1, 2, 3}) {
        Bitmap target(30, 24, k);
        target.fill(kWhite);
        DeviceContext dc(target, {2, 1}, target.bounds());
        dc.intersectClipRect({0, 0, 100, 14});  // logical rows 0 to 13
        dc.shade({4, 2, 20, 18}, disc);
        EXPECT_EQ(dc.touched(), (Rect{6, 3, 22, 15})) << k;
        int blocksMixed = 0;
        for (int py = 0; py < target.pixelHeight(); ++py) {
            for (int px = 0; px < target.pixelWidth(); ++px) {
                const double x = (px + 0.5) / k - 2;
                const double y = (py + 0.5) / k - 1;
                const bool inside = x >= 4 && x < 20 && y >= 2 && y < 14 && disc(x, y).has_value();
                ASSERT_EQ(target.row(py)[px], inside ? pixelRgb(255, 0, 0) : kWhite) << k << " at " << px << "," << py;
            }
        }
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 30; ++x) {
                blocksMixed += target.row(y * k)[x * k] != target.row(y * k + k - 1)[x * k + k - 1] ? 1 : 0;
            }
        }
        EXPECT_EQ(blocksMixed > 0, k > 1) << "finer than the units at " << k;
    }
}

// The plain statement of the reduction: each target pixel the exact average
// of the finer picture's pixels over its square.
Pixel reference(const Bitmap& picture, const FitGeometry& fit, Point target)
{
    const std::int64_t num = fit.numerator();
    const std::int64_t span = fit.denominator() * picture.scale();
    const Point d = target - fit.content().topLeft();
    double sum[3] = {0, 0, 0};
    double total = 0;
    for (std::int64_t py = d.y * span / num; py * num < (d.y + 1) * span; ++py) {
        const double hy = static_cast<double>(std::min((py + 1) * num, (d.y + 1) * span) - std::max(py * num, d.y * span));
        for (std::int64_t px = d.x * span / num; px * num < (d.x + 1) * span; ++px) {
            const double hx
                = static_cast<double>(std::min((px + 1) * num, (d.x + 1) * span) - std::max(px * num, d.x * span));
            const Pixel p = picture.row(static_cast<int>(py))[px];
            sum[0] += hx * hy * redOf(p);
            sum[1] += hx * hy * greenOf(p);
            sum[2] += hx * hy * blueOf(p);
            total += hx * hy;
        }
    }
    return pixelRgb(static_cast<std::uint8_t>(sum[0] / total + 0.5), static_cast<std::uint8_t>(sum[1] / total + 0.5),
                    static_cast<std::uint8_t>(sum[2] / total + 0.5));
}

TEST(PixelScale, AFinerPictureIsReducedByAveragingAreas)
{
    struct Case {
        int scale;
        Size target;
    };
    const Case cases[] = {
        {2, {46, 30}}, {2, {59, 38}}, {2, {72, 47}}, {2, {90, 58}},  // from 1.02 to exactly 2
        {3, {100, 64}}, {3, {135, 87}},                              // 2.2 and exactly 3
        {5, {190, 123}},                                              // 4.2
    };
    for (const Case& c : cases) {
        const Bitmap picture = testsupport::noise({45, 29}, 17, c.scale);
        const FitGeometry fit(picture.size(), c.target);
        Bitmap screen(c.target.width, c.target.height);
        SharpScaler scaler;
        scaler.setGeometry(fit, c.scale);
        scaler.fillMargins(pixelRgb(0, 128, 0), screen.row(0), screen.pixelWidth());
        EXPECT_EQ(scaler.scale(picture, picture.pixelBounds(), screen.row(0), screen.pixelWidth()),
                  intersect(fit.content(), screen.bounds()));
        int worst = 0;
        for (int y = 0; y < c.target.height; ++y) {
            for (int x = 0; x < c.target.width; ++x) {
                if (!fit.content().contains({x, y})) {
                    ASSERT_EQ(screen.pixel(x, y), pixelRgb(0, 128, 0));
                    continue;
                }
                const Pixel want = reference(picture, fit, {x, y});
                const Pixel got = screen.pixel(x, y);
                worst = std::max({worst, std::abs(redOf(want) - redOf(got)), std::abs(greenOf(want) - greenOf(got)),
                                  std::abs(blueOf(want) - blueOf(got))});
            }
        }
        EXPECT_LE(worst, 2) << "scale " << c.scale << " to " << c.target.width << "x" << c.target.height;
    }
}

TEST(PixelScale, AReducedPartialUpdateEqualsAWholeOne)
{
    Bitmap picture = testsupport::noise({60, 50}, 23, 2);
    const Size target{97, 81};
    const FitGeometry fit(picture.size(), target);
    Bitmap screen(target.width, target.height);
    SharpScaler scaler;
    scaler.setGeometry(fit, 2);
    scaler.scale(picture, picture.pixelBounds(), screen.row(0), screen.pixelWidth());
    const Rect changed{27, 13, 58, 61};  // pixels
    for (int y = changed.top; y < changed.bottom; ++y) {
        std::fill(picture.row(y) + changed.left, picture.row(y) + changed.right, pixelRgb(10, 200, 90));
    }
    scaler.scale(picture, changed, screen.row(0), screen.pixelWidth());
    Bitmap whole(target.width, target.height);
    SharpScaler fresh;
    fresh.setGeometry(fit, 2);
    fresh.scale(picture, picture.pixelBounds(), whole.row(0), whole.pixelWidth());
    for (int y = 0; y < target.height; ++y) {
        for (int x = 0; x < target.width; ++x) {
            if (fit.content().contains({x, y})) {
                ASSERT_EQ(screen.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
            }
        }
    }
    // A picture of another scale than the scaler was set for is not drawn.
    const Bitmap other = testsupport::noise({60, 50}, 1, 3);
    EXPECT_TRUE(scaler.scale(other, other.pixelBounds(), screen.row(0), screen.pixelWidth()).empty());
}

// The target rows of a whole picture drawn in two parts by two scalers give
// the whole drawn at once (two threads may draw them together), at every
// pixel scale and fraction, and each scaler draws only its rows.
TEST(PixelScale, AWholePictureDrawnInTwoPartsOfRowsIsTheWhole)
{
    const struct {
        Size units;
        int scale;
        Size target;
    } cases[] = {
        {{675, 580}, 4, {2511, 2160}},  // the game at 4K
        {{675, 580}, 2, {1256, 1080}},  // at 1920 x 1080
        {{60, 50}, 2, {120, 100}},      // exactly 2
        {{45, 29}, 3, {110, 70}},       // 2.4, with margins
        {{45, 29}, 1, {97, 61}},        // magnified: 2.1
    };
    for (const auto& c : cases) {
        const Bitmap picture = testsupport::noise(c.units, 5, c.scale);
        const FitGeometry fit(picture.size(), c.target);
        SharpScaler one;
        one.setGeometry(fit, c.scale);
        const Pixel unset = pixelRgb(1, 2, 3);
        Bitmap whole(c.target.width, c.target.height);
        whole.fill(unset);
        one.scale(picture, picture.pixelBounds(), whole.row(0), whole.pixelWidth());
        SharpScaler two;
        two.setGeometry(fit, c.scale);
        const Rect place = intersect(fit.content(), whole.bounds());
        const int middle = place.top + place.height() / 3;
        Bitmap parts(c.target.width, c.target.height);
        parts.fill(unset);
        const Rect lower = two.scaleRows(picture, middle, place.bottom + 5, parts.row(0), parts.pixelWidth());
        EXPECT_EQ(lower, (Rect{place.left, middle, place.right, place.bottom}));
        for (int y = 0; y < c.target.height; ++y) {
            const bool drawn = y >= middle && y < place.bottom;
            EXPECT_EQ(parts.row(y)[place.left] != unset, drawn) << "row " << y;
        }
        const Rect upper = one.scaleRows(picture, place.top - 5, middle, parts.row(0), parts.pixelWidth());
        EXPECT_EQ(upper, (Rect{place.left, place.top, place.right, middle}));
        int differ = 0;
        for (int y = 0; y < c.target.height; ++y) {
            differ += std::equal(whole.row(y), whole.row(y) + whole.width(), parts.row(y)) ? 0 : 1;
        }
        EXPECT_EQ(differ, 0) << c.units.width << "x" << c.units.height << " at " << c.scale;
    }
}

}  // namespace
}  // namespace platform
