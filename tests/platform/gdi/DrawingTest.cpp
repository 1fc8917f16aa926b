// SPDX-License-Identifier: GPL-3.0-or-later
// Filling, rectangles with pens and drawing modes, colours, and the state a
// device context keeps.

#include "platform/gdi/DeviceContext.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks fills, rectangles, lines, colour conversion and the state of a device context on bitmaps
// of a few pixels. Canvas joins a bitmap to a memory context that draws on it; a test selects a
// pen, a brush or a mode, draws, and compares pixels or the rows of letters that sketch makes from
// them. Pens, brushes, fonts and bitmaps are selected by address, so they must live as long as the
// context uses them.
constexpr Pixel kBlue = pixelRgb(0, 0, 255);
constexpr Pixel kGrey = pixelRgb(0x40, 0x80, 0xC0);

// The context holds the address of the bitmap member, so a copied or moved Canvas would still draw
// on the old one. The bitmap is declared first and therefore outlives the context when the two are
// destroyed.
struct Canvas {
    explicit Canvas(int w, int h, Pixel background = kWhite) : bitmap(w, h)
    {
        bitmap.fill(background);
        dc.selectBitmap(&bitmap);
    }
    Bitmap bitmap;
    DeviceContext dc = DeviceContext::memory();
};

// Rows of the bitmap as characters: pixels equal to one of the keys take its
// letter, others '?'.
std::string sketch(const Bitmap& b, std::initializer_list<std::pair<Pixel, char>> keys)
{
    std::string out;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            // A colour that no key names stays '?', so an unexpected pixel breaks the comparison
            // instead of passing unseen.
            char c = '?';
            for (const auto& [pixel, letter] : keys) {
                if (b.pixel(x, y) == pixel) {
                    // The search goes on after a match, so if two keys have the same colour, the
                    // later letter wins.
                    c = letter;
                }
            }
            out += c;
        }
        out += '\n';
    }
    return out;
}

TEST(GdiColour, PaletteIndicesResolveThroughTheDefaultPalette)
{
    EXPECT_EQ(toPixel(paletteIndex(2)), pixelRgb(0, 128, 0));
    EXPECT_EQ(toPixel(paletteIndex(9)), pixelRgb(166, 202, 240));
    EXPECT_EQ(toPixel(paletteIndex(19)), pixelRgb(255, 255, 255));
    // No entry 20 or beyond (a setting of -1 widens to 0xFFFF): black.
    EXPECT_EQ(toPixel(paletteIndex(20)), kBlack);
    EXPECT_EQ(toPixel(paletteIndex(0xFFFF)), kBlack);
    // A plain colour reference is red in the low byte; a pixel has red on top.
    EXPECT_EQ(toPixel(rgb(0x12, 0x34, 0x56)), 0x123456u);
    EXPECT_EQ(rgb(0x12, 0x34, 0x56), 0x563412u);
    // kVgaColours is a separate table from the default palette: its entry 9 is red, while
    // paletteIndex(9) above gives (166, 202, 240). An index must not be carried from one to the
    // other.
    EXPECT_EQ(kVgaColours[8], pixelRgb(128, 128, 128));
    EXPECT_EQ(kVgaColours[9], pixelRgb(255, 0, 0));

    Canvas canvas(2, 1);
    // A brush may hold a palette index; by the time of the fill it must have become the real
    // colour, here (0, 0, 128).
    canvas.dc.fillRect({0, 0, 2, 1}, Brush::solid(paletteIndex(4)));
    EXPECT_EQ(canvas.bitmap.pixel(1, 0), pixelRgb(0, 0, 128));
}

TEST(GdiDeviceContext, StartsWithTheClassicDefaultsAndSelectsReturnThePrevious)
{
    Bitmap first(2, 2);
    Bitmap second(2, 2);
    DeviceContext dc = DeviceContext::memory();
    // Addresses are compared, not colours: a new context must refer to the shared stock objects
    // themselves.
    EXPECT_EQ(dc.brush(), &Brush::white());
    EXPECT_EQ(dc.pen(), &Pen::black());
    EXPECT_EQ(&dc.font(), &Font::system());
    EXPECT_EQ(dc.textColour(), rgb(0, 0, 0));
    EXPECT_EQ(dc.backgroundColour(), rgb(255, 255, 255));
    EXPECT_EQ(dc.backgroundMode(), BackgroundMode::Opaque);
    EXPECT_EQ(dc.drawMode(), DrawMode::CopyPen);

    // A new memory context has no bitmap, so the first selection returns null. The second returns
    // the first bitmap, which proves that it was really selected.
    EXPECT_EQ(dc.selectBitmap(&first), nullptr);
    EXPECT_EQ(dc.selectBitmap(&second), &first);
    const Brush red = Brush::solid(rgb(255, 0, 0));
    EXPECT_EQ(dc.selectBrush(&red), &Brush::white());
    // The calls come in pairs: what the second returns shows that the first took effect, and the
    // context is back at its default afterwards.
    EXPECT_EQ(dc.selectBrush(&Brush::white()), &red);
    const Pen wide = Pen::solid(2, rgb(0, 0, 255));
    EXPECT_EQ(dc.selectPen(&wide), &Pen::black());
    EXPECT_EQ(dc.selectPen(&Pen::black()), &wide);
    const Font big(FontDescription{.height = 30});
    EXPECT_EQ(dc.selectFont(&big), &Font::system());
    // A null font selects the system font again, unlike a null brush, which in the rectangle tests
    // below means no filling.
    EXPECT_EQ(dc.selectFont(nullptr), &big);
    EXPECT_EQ(&dc.font(), &Font::system());
    EXPECT_EQ(dc.setDrawMode(DrawMode::MaskPen), DrawMode::CopyPen);
    EXPECT_EQ(dc.setDrawMode(DrawMode::CopyPen), DrawMode::MaskPen);
    EXPECT_EQ(dc.setTextColour(rgb(1, 2, 3)), rgb(0, 0, 0));
    EXPECT_EQ(dc.setTextColour(rgb(0, 0, 0)), rgb(1, 2, 3));
    EXPECT_EQ(dc.setBackgroundColour(rgb(4, 5, 6)), rgb(255, 255, 255));
    EXPECT_EQ(dc.setBackgroundMode(BackgroundMode::Transparent), BackgroundMode::Opaque);
    EXPECT_EQ(dc.setBackgroundMode(BackgroundMode::Opaque), BackgroundMode::Transparent);

    // A window's device context has its surface for good.
    DeviceContext window(first, Point{}, first.bounds());
    // The call returns null and changes nothing, so null does not by itself mean that the
    // selection succeeded.
    EXPECT_EQ(window.selectBitmap(&second), nullptr);
    EXPECT_EQ(window.bitmap(), &first);
}

TEST(GdiRectangle, PenOutlineLiesInsideAndBrushFillsTheRest)
{
    Canvas canvas(7, 6, kGrey);
    testsupport::PictureOnFailure picture(canvas.bitmap);
    const Pen pen = Pen::solid(2, rgb(0, 0, 255));
    canvas.dc.selectPen(&pen);
    // The right and bottom edges are excluded: columns 1 to 6 and rows 0 to 5 are drawn. Two
    // pixels of pen on each side leave a 2 x 2 inside at columns 3 and 4, filled by the default
    // white brush, and column 0 keeps the grey.
    canvas.dc.rectangle(1, 0, 7, 6);
    EXPECT_EQ(sketch(canvas.bitmap, {{kBlue, 'B'}, {kWhite, 'w'}, {kGrey, '.'}}),
              ".BBBBBB\n"
              ".BBBBBB\n"
              ".BBwwBB\n"
              ".BBwwBB\n"
              ".BBBBBB\n"
              ".BBBBBB\n");
}

TEST(GdiRectangle, DeckFrameIsDrawnAndErasedByTheMaskAndMergeModes)
{
    // On white with the white brush: MaskPen with blue draws a blue frame,
    // MergeNotPen with blue turns it white again; the inside never changes.
    Canvas canvas(8, 8);
    canvas.bitmap.setPixel(4, 4, kGrey);  // something inside that must survive
    testsupport::PictureOnFailure picture(canvas.bitmap);
    const Pen pen = Pen::solid(2, rgb(0, 0, 255));
    canvas.dc.selectPen(&pen);

    // MaskPen is AND: white AND blue is blue, and any pixel AND the white brush is itself.
    // MergeNotPen is the pixel OR the inverted ink: blue OR not blue is white, and OR not white
    // adds nothing. That is why the grey pixel at (4, 4) lives through both.
    canvas.dc.setDrawMode(DrawMode::MaskPen);
    canvas.dc.rectangle(1, 1, 7, 7);
    EXPECT_EQ(sketch(canvas.bitmap, {{kBlue, 'B'}, {kWhite, 'w'}, {kGrey, 'g'}}),
              "wwwwwwww\n"
              "wBBBBBBw\n"
              "wBBBBBBw\n"
              "wBBwwBBw\n"
              "wBBwgBBw\n"
              "wBBBBBBw\n"
              "wBBBBBBw\n"
              "wwwwwwww\n");

    // Drawing the frame again (new index equal to the old) keeps it.
    canvas.dc.setDrawMode(DrawMode::MergeNotPen);
    // Erase, then draw, on the same rectangle: the pair must end with the frame visible, as it was
    // before.
    canvas.dc.rectangle(1, 1, 7, 7);
    canvas.dc.setDrawMode(DrawMode::MaskPen);
    canvas.dc.rectangle(1, 1, 7, 7);
    EXPECT_EQ(canvas.bitmap.pixel(1, 1), kBlue);

    canvas.dc.setDrawMode(DrawMode::MergeNotPen);
    canvas.dc.rectangle(1, 1, 7, 7);
    EXPECT_EQ(sketch(canvas.bitmap, {{kWhite, 'w'}, {kGrey, 'g'}}),
              "wwwwwwww\n"
              "wwwwwwww\n"
              "wwwwwwww\n"
              "wwwwwwww\n"
              "wwwwgwww\n"
              "wwwwwwww\n"
              "wwwwwwww\n"
              "wwwwwwww\n");
}

TEST(GdiRectangle, DrawModesCombineOnce)
{
    // With 0xF00F33 under ink 0x3CFF05, MergeNotPen gives 0xF30FFB and NotXorPen 0x330FC9.
    // Inverted values are cut to the 24 bits of a pixel.
    const Pixel dest = pixelRgb(0xF0, 0x0F, 0x33);
    const Pixel ink = pixelRgb(0x3C, 0xFF, 0x05);
    const struct {
        DrawMode mode;
        Pixel expected;
    } cases[] = {
        {DrawMode::CopyPen, ink},
        {DrawMode::MergeNotPen, (dest | ~ink) & 0xFFFFFFu},
        {DrawMode::MaskPen, dest & ink},
        {DrawMode::XorPen, dest ^ ink},
        {DrawMode::NotXorPen, ~(dest ^ ink) & 0xFFFFFFu},
        {DrawMode::Not, ~dest & 0xFFFFFFu},
    };
    for (const auto& c : cases) {
        Canvas canvas(6, 6, dest);
        // A pen takes a colour reference, with red in the low byte, while ink is a pixel with red
        // on top, so it has to be converted.
        const Pen pen = Pen::solid(3, toColorRef(ink));
        canvas.dc.selectPen(&pen);
        canvas.dc.selectBrush(nullptr);
        canvas.dc.setDrawMode(c.mode);
        // A pen 3 wide meets in the middle of a 6 x 6 square. Sides that overlapped at the corners
        // would apply the mode twice there, and XorPen or Not would then bring back the old pixel.
        canvas.dc.rectangle(0, 0, 6, 6);  // all outline: each pixel exactly once
        SCOPED_TRACE(static_cast<int>(c.mode));
        for (const Pixel p : canvas.bitmap.pixels()) {
            ASSERT_EQ(p, c.expected);
        }
    }
}

TEST(GdiRectangle, NullPenFillsOnePixelLessAndNullBrushLeavesTheInside)
{
    Canvas canvas(5, 5, kGrey);
    const Brush blue = Brush::solid(rgb(0, 0, 255));
    canvas.dc.selectPen(&Pen::null());
    canvas.dc.selectBrush(&blue);
    // Without a pen the fill stops one pixel short on the right and at the bottom: columns and
    // rows 1 to 3, not 1 to 4.
    canvas.dc.rectangle(1, 1, 5, 5);
    EXPECT_EQ(testsupport::inkBounds(canvas.bitmap, kGrey), (Rect{1, 1, 4, 4}));

    Canvas hollow(5, 5, kGrey);
    hollow.dc.selectBrush(nullptr);
    hollow.dc.rectangle(0, 0, 5, 5);
    // The null brush leaves the middle grey, while the default black pen still draws the outline.
    EXPECT_EQ(hollow.bitmap.pixel(2, 2), kGrey);
    EXPECT_EQ(hollow.bitmap.pixel(0, 2), kBlack);
}

TEST(GdiLine, LineToDrawsUpToButNotTheEndPoint)
{
    Canvas canvas(6, 4);
    testsupport::PictureOnFailure picture(canvas.bitmap);
    canvas.dc.moveTo({0, 1});
    canvas.dc.lineTo({5, 1});
    // Starts where the last line ended, at (5, 1), and draws the corner which that line left out.
    // It goes down to (5, 2) and leaves out (5, 3) in turn.
    canvas.dc.lineTo({5, 3});
    EXPECT_EQ(sketch(canvas.bitmap, {{kBlack, '#'}, {kWhite, '.'}}),
              "......\n"
              "######\n"
              ".....#\n"
              "......\n");
}

}  // namespace
}  // namespace platform
