// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts and text: the DejaVu files, the system font's metrics, alignment,
// clipping and the background of drawn text.

#include "platform/gdi/DeviceContext.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform {
namespace {

using testsupport::inkBounds;
using testsupport::PictureOnFailure;

// Neither black nor white, so the text colour and the opaque background both stand out from it and
// inkBounds can report either.
constexpr Pixel kPaper = pixelRgb(0, 128, 0);

// The context draws into the bitmap through the pointer it is given here. The bitmap is therefore
// declared first: it is built before the context and destroyed after it. A copied Canvas would
// have a context that still draws into the first one's bitmap.
struct Canvas {
    Canvas(int w, int h) : bitmap(w, h)
    {
        bitmap.fill(kPaper);
        dc.selectBitmap(&bitmap);
    }
    Bitmap bitmap;
    DeviceContext dc = DeviceContext::memory();
};

TEST(GdiFont, DejaVuFilesAreFoundAndTheSystemFontHasItsClassicMetrics)
{
    // Fatal, because the figures below mean nothing when the font files are absent.
    ASSERT_TRUE(Font::system().valid()) << "the DejaVu fonts (fonts-dejavu-core) are not installed";
    ASSERT_TRUE(Font::dialog().valid());
    const TextMetrics m = Font::system().metrics();
    EXPECT_EQ(m.height, 16);
    EXPECT_EQ(m.averageCharWidth, 8);
    EXPECT_EQ(m.ascent + m.descent, m.height);

    const TextMetrics dialog = Font::dialog().metrics();
    EXPECT_GE(dialog.height, 12);
    EXPECT_LE(dialog.height, 15);
}

TEST(GdiFont, DescriptionPicksSizeFaceAndWeight)
{
    // The pause screen's font: cell height 50, weight 1000, FF_MODERN.
    const Font pause(FontDescription{.height = 50, .weight = 1000, .charset = 255, .pitchAndFamily = 0x30});
    ASSERT_TRUE(pause.valid());
    // A positive height asks for the whole character cell. The font found may be up to three
    // pixels lower than the 50 asked for, but not taller.
    EXPECT_LE(pause.metrics().height, 50);
    EXPECT_GE(pause.metrics().height, 47);
    // Fixed pitch: every character advances alike.
    EXPECT_EQ(pause.textWidth("iiii"), pause.textWidth("WWWW"));

    // A negative height gives the pixel size itself rather than the cell: -20 must yield exactly
    // 20. With no pitch given the face is proportional, so four W are wider than four i.
    const Font em(FontDescription{.height = -20});
    EXPECT_EQ(em.pixelSize(), 20);
    EXPECT_GT(em.textWidth("WWWW"), em.textWidth("iiii"));

    const Font normal(FontDescription{.height = -20, .weight = 400});
    const Font bold(FontDescription{.height = -20, .weight = 700});
    EXPECT_GT(bold.textWidth("mmmm"), normal.textWidth("mmmm"));

    const Font narrow(FontDescription{.height = -20, .width = 5});
    EXPECT_EQ(narrow.metrics().averageCharWidth, 5);

    // Sizes near the limits of int must still give a usable font. Only a positive height is
    // required, as the exact size is of no interest here.
    const Font absurd(FontDescription{.height = -2000000000, .width = 2000000000});
    EXPECT_GT(absurd.metrics().height, 0);
}

TEST(GdiFont, MissingFontFilesDrawNothingButStillMeasure)
{
    ::setenv("KOVANI_FONT_DIR", "/nonexistent/kovani-fonts", 1);
    // The folder variable is set only while this font is built, so that fonts built afterwards do
    // not look in the missing folder.
    const Font missing(FontDescription{.height = -14});
    ::unsetenv("KOVANI_FONT_DIR");
    EXPECT_FALSE(missing.valid());
    EXPECT_GT(missing.metrics().height, 0);
    EXPECT_GT(missing.textWidth("abc"), 0);

    Canvas canvas(60, 30);
    canvas.dc.selectFont(&missing);
    canvas.dc.setBackgroundMode(BackgroundMode::Transparent);
    // The return value is the height of the line even though no glyph can be drawn, so callers
    // that stack lines by it keep their layout.
    EXPECT_EQ(canvas.dc.drawText("abc", {0, 0, 60, 30}, 0), missing.metrics().height);
    EXPECT_TRUE(inkBounds(canvas.bitmap, kPaper).empty());
}

TEST(GdiText, AlignmentPlacesTheInkInTheRectangle)
{
    const Rect box{10, 5, 150, 45};
    const TextMetrics m = Font::system().metrics();
    struct Case {
        const char* what;
        unsigned format;
        int wantLeft;    // where the ink may start, within slack
        int wantRight;   // where it may end, within slack
        int lineTop;     // top of the line's cell
    };
    const std::string_view text = "Score: 340";
    const int width = Font::system().textWidth(text);
    // The box is 140 wide and 40 high. With a 16-pixel line, vertical centring puts the cell's top
    // at 5 + (40 - 16) / 2 = 17 and bottom alignment puts it at 45 - 16 = 29. VCenter without
    // SingleLine has no effect, so the last case stays at 5.
    const Case cases[] = {
        {"left", dt::Left, box.left, box.left + width, box.top},
        {"centre", dt::Center, box.left + (box.width() - width) / 2, box.left + (box.width() + width) / 2, box.top},
        {"right", dt::Right, box.right - width, box.right, box.top},
        {"vcenter", dt::VCenter | dt::SingleLine, box.left, box.left + width, box.top + (box.height() - m.height) / 2},
        {"bottom", dt::Bottom | dt::SingleLine, box.left, box.left + width, box.bottom - m.height},
        {"vcenter needs single line", dt::VCenter, box.left, box.left + width, box.top},
    };
    for (const Case& c : cases) {
        Canvas canvas(160, 50);
        PictureOnFailure picture(canvas.bitmap, c.what);
        // In opaque mode the ink would be the whole cell, and the checks below would not see where
        // the glyphs lie.
        canvas.dc.setBackgroundMode(BackgroundMode::Transparent);
        EXPECT_EQ(canvas.dc.drawText(text, box, c.format), m.height);
        const Rect ink = inkBounds(canvas.bitmap, kPaper);
        SCOPED_TRACE(c.what);
        // Glyph bearings leave a pixel or two between the cell and the ink.
        EXPECT_NEAR(ink.left, c.wantLeft, 2);
        EXPECT_NEAR(ink.right, c.wantRight, 2);
        EXPECT_GE(ink.top, c.lineTop);
        EXPECT_LE(ink.bottom, c.lineTop + m.height);
        EXPECT_GE(ink.height(), 8);  // capitals and digits reach well above the baseline
    }
}

TEST(GdiText, OpaqueFillsOnlyTheCharacterCellsTransparentNothing)
{
    const Rect box{0, 0, 200, 40};
    const std::string_view text = "Moves: 27";
    // Measured on a context with nothing selected, so this also shows that the default font is the
    // 16-pixel one that the canvases below draw with.
    const Size extent = [&] {
        DeviceContext dc = DeviceContext::memory();
        return dc.textExtent(text);
    }();
    EXPECT_EQ(extent.height, 16);

    Canvas opaque(200, 40);
    PictureOnFailure picture(opaque.bitmap, "opaque");
    // No background mode is set: a new context starts opaque with a white background.
    opaque.dc.drawText(text, box, dt::Right);
    // White cell: from right - width to right, one line high; black ink in it.
    EXPECT_EQ(inkBounds(opaque.bitmap, kPaper), (Rect{200 - extent.width, 0, 200, 16}));
    int black = 0;
    for (const Pixel p : opaque.bitmap.pixels()) {
        black += p == kBlack ? 1 : 0;
    }
    // Proves that glyphs were drawn over the white cell, which the bounds alone cannot tell.
    EXPECT_GT(black, 20);

    Canvas transparent(200, 40);
    transparent.dc.setBackgroundMode(BackgroundMode::Transparent);
    transparent.dc.drawText(text, box, dt::Right);
    for (const Pixel p : transparent.bitmap.pixels()) {
        ASSERT_NE(p, kWhite);
    }
}

TEST(GdiText, ClipsToTheRectangleUnlessNoClip)
{
    const Rect box{20, 10, 40, 20};  // narrower and lower than the text
    Canvas clipped(120, 40);
    PictureOnFailure picture(clipped.bitmap, "clipped");
    clipped.dc.drawText("Paused...", box, 0);
    // The opaque background reaches all four edges of the clip, so the ink equals the box exactly
    // and not merely some part of it.
    EXPECT_EQ(inkBounds(clipped.bitmap, kPaper), box);

    Canvas free(120, 40);
    free.dc.drawText("Paused...", box, dt::NoClip);
    const Rect ink = inkBounds(free.bitmap, kPaper);
    EXPECT_GT(ink.right, box.right + 20);
    // Without clipping, the line keeps its full 16 pixels from the box's top, ending at 26 where
    // the box ends at 20.
    EXPECT_EQ(ink.bottom, box.top + 16);

    // The device context's own clip still holds with NoClip.
    Bitmap surface(120, 40);
    surface.fill(kPaper);
    // The origin shifts what is drawn by 5, but the clip is in the surface's own coordinates: the
    // ink must end at 50, not at 55.
    DeviceContext window(surface, Point{5, 0}, Rect{0, 0, 50, 40});
    window.drawText("Paused...", box, dt::NoClip);
    EXPECT_EQ(inkBounds(surface, kPaper).right, 50);
}

TEST(GdiText, LinesWordsTabsAndMnemonics)
{
    const int line = Font::system().metrics().height;
    Canvas canvas(200, 100);
    canvas.dc.setBackgroundMode(BackgroundMode::Transparent);
    // A carriage return with its line feed counts as one break, so this is three lines, 48 pixels.
    // With SingleLine, below, a line feed starts no new line.
    EXPECT_EQ(canvas.dc.drawText("one\r\ntwo\nthree", {0, 0, 200, 100}, 0), 3 * line);
    EXPECT_EQ(canvas.dc.drawText("one\ntwo", {0, 0, 200, 100}, dt::SingleLine), line);
    EXPECT_EQ(canvas.dc.drawText("a few words to wrap", {0, 0, 60, 100}, dt::WordBreak), 3 * line);

    // Tab stops lie eight average characters apart. With an average of 8 the "b" starts at 64,
    // however wide the "a" before it is.
    const int avg = Font::system().metrics().averageCharWidth;
    const struct {
        std::string_view text;
        unsigned format;
        int width;  // of one line as drawn, in the ink of an opaque background
    } widths[] = {
        {"a\tb", dt::ExpandTabs, 8 * avg + Font::system().textWidth("b")},
        {"&Pause", dt::Mnemonic, Font::system().textWidth("Pause")},
        {"A&&B", dt::Mnemonic, Font::system().textWidth("A&B")},
        {"&Pause", 0, Font::system().textWidth("&Pause")},
    };
    for (const auto& w : widths) {
        Canvas c(300, 20);
        // Left opaque on purpose: the filled cell spans the full advance of the text, so its width
        // can be compared exactly, without slack for glyph bearings.
        c.dc.drawText(w.text, {0, 0, 300, 20}, w.format | dt::SingleLine);
        EXPECT_EQ(inkBounds(c.bitmap, kPaper).width(), w.width) << w.text;
    }

    // The mnemonic's underline lies below the baseline, under the 'P' only.
    Canvas marked(100, 20);
    marked.dc.setBackgroundMode(BackgroundMode::Transparent);
    marked.dc.drawText("&Pause", {0, 0, 100, 20}, dt::Mnemonic);
    // No letter of "Pause" reaches below the baseline, so black in this row can only be the
    // underline. The second pixel tested lies under the "s".
    const int under = Font::system().metrics().ascent + 1;
    EXPECT_EQ(marked.bitmap.pixel(1, under), kBlack);
    EXPECT_EQ(marked.bitmap.pixel(Font::system().textWidth("Pau"), under), kPaper);
}

}  // namespace
}  // namespace platform
