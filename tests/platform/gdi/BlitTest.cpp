// SPDX-License-Identifier: GPL-3.0-or-later
// Block transfers: each raster operation, clipping on both sides, and copies
// within one bitmap.

#include "platform/gdi/DeviceContext.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks block transfers and the clip that bounds them by comparing small bitmaps pixel by pixel.
// The tests select bitmaps into device contexts by address, run bitBlt, patBlt or fillRect, and
// then look at the bitmap itself. expectArea sweeps the whole bitmap, so a pixel changed outside
// the target is caught as well as a wrong one inside. kA and kB differ in all three colour bytes
// and share some bits, which gives each source operation a result of its own.
constexpr Pixel kA = pixelRgb(0xF0, 0x0F, 0x33);
constexpr Pixel kB = pixelRgb(0x3C, 0xFF, 0x05);
constexpr Pixel kBg = pixelRgb(1, 2, 3);

Bitmap filled(int w, int h, Pixel p)
{
    Bitmap b(w, h);
    b.fill(p);
    return b;
}

// Every pixel of the bitmap: inside `inside` it must be `in`, elsewhere `out`.
void expectArea(const Bitmap& b, Rect inside, Pixel in, Pixel out)
{
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            const Pixel want = inside.contains({x, y}) ? in : out;
            // A failed ASSERT leaves this helper at the first wrong pixel, which keeps the report
            // short, but the calling test goes on.
            ASSERT_EQ(b.pixel(x, y), want) << "at " << x << "," << y;
        }
    }
}

struct SourceRopCase {
    Rop rop;
    Pixel expected;
};

TEST(GdiBitBlt, SourceRopsCombineDestinationAndSource)
{
    // Worked out on 0xF00F33 and 0x3CFF05: AND gives 0x300F01, XOR 0xCCF036 and OR 0xFCFF37. No
    // two results are alike, so a mixed-up operation shows.
    const SourceRopCase cases[] = {
        {Rop::SrcCopy, kB},
        {Rop::SrcAnd, kA & kB},
        {Rop::SrcInvert, kA ^ kB},
        {Rop::SrcPaint, kA | kB},
    };
    for (const SourceRopCase& c : cases) {
        Bitmap source = filled(4, 4, kB);
        Bitmap dest = filled(6, 6, kA);
        testsupport::PictureOnFailure picture(dest, std::to_string(static_cast<int>(c.rop)));
        DeviceContext src = DeviceContext::memory();
        DeviceContext dst = DeviceContext::memory();
        src.selectBitmap(&source);
        dst.selectBitmap(&dest);
        // Covers columns 1 to 3 and rows 2 to 3 of a 6 x 6 bitmap, which leaves untouched pixels
        // on all four sides to check.
        dst.bitBlt(1, 2, 3, 2, src, 0, 0, c.rop);
        SCOPED_TRACE(static_cast<int>(c.rop));
        expectArea(dest, Rect::ofSize(1, 2, 3, 2), c.expected, kA);
    }
}

TEST(GdiBitBlt, XorTwiceRestoresAndMaskThenInvertDrawsTheImage)
{
    // The drag sprite draws an all-black AND mask and then the image with XOR:
    // the result must be exactly the image, whatever lay under it.
    Bitmap image = filled(3, 3, kB);
    // One odd pixel in the middle shows whether the image lands in the right place; it must arrive
    // at (2, 2) of the board.
    image.setPixel(1, 1, kA);
    Bitmap mask = filled(3, 3, kBlack);
    Bitmap board = filled(5, 5, kBg);
    testsupport::PictureOnFailure picture(board);
    DeviceContext img = DeviceContext::memory();
    DeviceContext msk = DeviceContext::memory();
    DeviceContext dst = DeviceContext::memory();
    img.selectBitmap(&image);
    msk.selectBitmap(&mask);
    dst.selectBitmap(&board);

    // The mask has to come first: AND with black clears the area to 0, and 0 XOR the image is the
    // image. The other way round, the mask would wipe out the image and leave black.
    dst.bitBlt(1, 1, 3, 3, msk, 0, 0, Rop::SrcAnd);
    dst.bitBlt(1, 1, 3, 3, img, 0, 0, Rop::SrcInvert);
    EXPECT_EQ(board.pixel(1, 1), kB);
    EXPECT_EQ(board.pixel(2, 2), kA);
    EXPECT_EQ(board.pixel(0, 0), kBg);

    // The image XOR itself is 0, so the area ends up black and not kBg: the mask has already
    // destroyed what lay there.
    dst.bitBlt(1, 1, 3, 3, img, 0, 0, Rop::SrcInvert);
    expectArea(board, Rect::ofSize(1, 1, 3, 3), kBlack, kBg);
}

TEST(GdiPatBlt, PatternRopsUseTheBrushOrAFixedColour)
{
    const Brush red = Brush::solid(rgb(255, 0, 0));
    // Pixels use 24 bits, so an inverted value is cut to 0xFFFFFF: ~0xF00F33 becomes 0x0FF0CC.
    // PatInvert with red changes the top colour byte alone, giving 0x0F0F33.
    const struct {
        Rop rop;
        Pixel expected;
    } cases[] = {
        {Rop::PatCopy, pixelRgb(255, 0, 0)},
        {Rop::PatInvert, kA ^ pixelRgb(255, 0, 0)},
        {Rop::DstInvert, ~kA & 0xFFFFFFu},
        {Rop::Blackness, kBlack},
        {Rop::Whiteness, kWhite},
        {Rop::SrcCopy, kA},  // needs a source: nothing happens
    };
    for (const auto& c : cases) {
        Bitmap dest = filled(5, 5, kA);
        testsupport::PictureOnFailure picture(dest, std::to_string(static_cast<int>(c.rop)));
        DeviceContext dc = DeviceContext::memory();
        dc.selectBitmap(&dest);
        dc.selectBrush(&red);
        dc.patBlt(1, 1, 2, 3, c.rop);
        SCOPED_TRACE(static_cast<int>(c.rop));
        expectArea(dest, Rect::ofSize(1, 1, 2, 3), c.expected, kA);
    }
}

TEST(GdiBitBlt, ClipsToTargetClipRectangleAndSourceBounds)
{
    // Surface position is client position plus (2, 1). For "negative destination", (-4, -3)
    // becomes (-2, -2), and of the 4 x 4 block just 2 x 2 is on the surface. For "negative
    // source", the first two columns and three rows have no source pixel, so the change starts at
    // (4, 4) instead of (2, 1) and is 2 wide and 1 high.
    const struct {
        const char* what;
        Rect clip;           // of the surface device context (surface coordinates)
        int x, y, w, h;      // destination, client coordinates
        int sx, sy;          // source position
        Rect changed;        // surface pixels that must take the source colour
    } cases[] = {
        {"inside", {0, 0, 8, 8}, 1, 1, 2, 2, 0, 0, Rect::ofSize(3, 2, 2, 2)},
        {"negative destination", {0, 0, 8, 8}, -4, -3, 4, 4, 0, 0, Rect::ofSize(0, 0, 2, 2)},
        {"past the surface edge", {0, 0, 8, 8}, 4, 4, 10, 10, 0, 0, Rect{6, 5, 8, 8}},
        {"clip rectangle", {4, 3, 6, 8}, 0, 0, 8, 8, 0, 0, Rect{4, 3, 6, 6}},
        {"source edge", {0, 0, 8, 8}, 0, 0, 8, 8, 2, 1, Rect::ofSize(2, 1, 3, 4)},
        {"negative source", {0, 0, 8, 8}, 0, 0, 4, 4, -2, -3, Rect{4, 4, 6, 5}},
        {"clip outside the surface", {-5, -5, 30, 30}, -9, -9, 40, 40, -9, -9, Rect{2, 1, 7, 6}},
    };
    for (const auto& c : cases) {
        Bitmap source = filled(5, 5, kB);
        Bitmap surface = filled(8, 8, kA);
        testsupport::PictureOnFailure picture(surface, c.what);
        DeviceContext src = DeviceContext::memory();
        src.selectBitmap(&source);
        // Client (0, 0) lies at (2, 1) of the surface.
        DeviceContext dst(surface, Point{2, 1}, c.clip);
        dst.bitBlt(c.x, c.y, c.w, c.h, src, c.sx, c.sy, Rop::SrcCopy);
        SCOPED_TRACE(c.what);
        expectArea(surface, c.changed, kB, kA);
    }
}

TEST(GdiBitBlt, CopiesWithinOneBitmapWhateverTheOverlap)
{
    // A 6 x 6 bitmap whose pixel (x, y) holds x + 10 y, shifted by each
    // direction onto itself; every copied pixel must hold its source's
    // original value.
    const Point shifts[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 2}, {-2, -1}, {1, -2}};
    // SrcInvert also reads the destination, so it checks that both operands are the values from
    // before the copy.
    for (const Rop rop : {Rop::SrcCopy, Rop::SrcInvert}) {
        for (const Point d : shifts) {
            Bitmap b(6, 6);
            for (int y = 0; y < 6; ++y) {
                for (int x = 0; x < 6; ++x) {
                    // As x stays below 10, the 36 values all differ, from 1 at (0, 0) to 56 at (5,
                    // 5). Two different values never XOR to 0.
                    b.setPixel(x, y, static_cast<Pixel>(x + 10 * y + 1));
                }
            }
            // The expected values come from this copy, because the bitmap is its own source and
            // changes during the transfer.
            const Bitmap before = b.clone();
            DeviceContext dc = DeviceContext::memory();
            dc.selectBitmap(&b);
            // Some shifts also push the 4 x 4 block over an edge: with (2, 2) it would reach
            // column and row 6, which do not exist and must be clipped.
            dc.bitBlt(1 + d.x, 1 + d.y, 4, 4, dc, 1, 1, rop);
            for (int y = 0; y < 6; ++y) {
                for (int x = 0; x < 6; ++x) {
                    const bool copied = Rect::ofSize(1 + d.x, 1 + d.y, 4, 4).contains({x, y});
                    const Pixel old = before.pixel(x, y);
                    const Pixel src = before.pixel(x - d.x, y - d.y);
                    const Pixel want = !copied ? old : rop == Rop::SrcCopy ? src : (old ^ src);
                    ASSERT_EQ(b.pixel(x, y), want) << "shift " << d.x << "," << d.y << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(GdiClip, NarrowedClipHoldsForFillsAndIsResetBySelectingABitmap)
{
    Bitmap surface = filled(8, 8, kA);
    DeviceContext window(surface, Point{2, 1}, Rect{0, 0, 6, 8});
    // The clip box is reported in client coordinates: the surface rectangle {0, 0, 6, 8} less the
    // origin (2, 1) is {-2, -1, 4, 7}.
    EXPECT_EQ(window.clipBox(), (Rect{-2, -1, 4, 7}));
    // The rectangle passed in is in client coordinates too, so the fill below may touch the
    // surface from (2, 1) up to but not including (5, 4).
    window.intersectClipRect({0, 0, 3, 3});
    EXPECT_EQ(window.clipBox(), (Rect{0, 0, 3, 3}));
    window.fillRect({-5, -5, 20, 20}, Brush::solid(rgb(0, 0, 0)));
    expectArea(surface, Rect{2, 1, 5, 4}, kBlack, kA);

    Bitmap other = filled(4, 4, kA);
    DeviceContext dc = DeviceContext::memory();
    dc.selectBitmap(&surface);
    // A 1 x 1 clip on the first bitmap must not carry over: after the second is selected, the box
    // is that bitmap's full bounds.
    dc.intersectClipRect({0, 0, 1, 1});
    dc.selectBitmap(&other);
    EXPECT_EQ(dc.clipBox(), other.bounds());
}

TEST(GdiBitBlt, NothingHappensWithoutABitmap)
{
    Bitmap dest = filled(3, 3, kA);
    // Has no bitmap selected. It is tried as the source, as the target and for a pattern fill, and
    // none of these may touch dest.
    DeviceContext empty = DeviceContext::memory();
    DeviceContext dst = DeviceContext::memory();
    dst.selectBitmap(&dest);
    dst.bitBlt(0, 0, 3, 3, empty, 0, 0, Rop::SrcCopy);
    empty.bitBlt(0, 0, 3, 3, dst, 0, 0, Rop::SrcCopy);
    empty.patBlt(0, 0, 3, 3, Rop::Whiteness);
    EXPECT_TRUE(empty.clipBox().empty());
    expectArea(dest, {}, kA, kA);
}

}  // namespace
}  // namespace platform
