// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A device context: the drawing state (selected bitmap, brush, pen, font,
// colours and modes) and the drawing operations of the game's code, drawn in
// software into a Bitmap.
//
// Coordinates are logical: a pixel (x, y) lands at origin + (x, y) of the
// target bitmap, and only inside the clip rectangle (target coordinates).
// A memory device context has origin (0, 0) and clips to its selected
// bitmap; a device context over a surface (a window's client area) has the
// origin and clip the window layer gives it.
//
// Every coordinate here, origins, clips and touched areas included, is in the
// target's units; on a bitmap of pixel scale k each unit is k x k pixels, and
// the drawing goes to the pixels: fills and lines k times as wide, text
// rasterised at k times its size, a bitmap of the same scale copied pixel
// for pixel and one of another scale stretched to it. The raster operations
// act on every pixel as on one.
//
// The device context never owns what is selected into it: the caller keeps
// every selected object alive until it is selected out again or the device
// context is gone. Each select returns the previous object so that it can be
// put back.

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/TextFormat.h"

#include <cstdint>
#include <string_view>

namespace platform {

enum class Rop : std::uint8_t {
    SrcCopy,    // dest := source
    SrcAnd,     // dest := dest AND source
    SrcInvert,  // dest := dest XOR source
    SrcPaint,   // dest := dest OR source
    PatCopy,    // dest := brush
    PatInvert,  // dest := dest XOR brush
    DstInvert,  // dest := NOT dest
    Blackness,  // dest := black
    Whiteness,  // dest := white
};

enum class DrawMode : std::uint8_t {
    CopyPen,      // dest := colour
    MergeNotPen,  // dest := dest OR NOT colour
    MaskPen,      // dest := dest AND colour
    XorPen,       // dest := dest XOR colour
    NotXorPen,    // dest := NOT (dest XOR colour)
    Not,          // dest := NOT dest
};

enum class BackgroundMode : std::uint8_t { Opaque, Transparent };

class DeviceContext {
public:
    // A memory device context (CreateCompatibleDC): it draws nowhere until a
    // bitmap is selected into it.
    [[nodiscard]] static DeviceContext memory();

    // A device context over part of a surface: client (0, 0) lies at origin
    // in the surface, and drawing stays inside clip (surface coordinates,
    // cut to the surface's bounds).
    DeviceContext(Bitmap& surface, Point origin, Rect clip);

    DeviceContext(DeviceContext&&) noexcept = default;
    DeviceContext& operator=(DeviceContext&&) noexcept = default;
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    ~DeviceContext() = default;

    [[nodiscard]] bool isMemory() const { return memory_; }
    // Pixels per unit of what is drawn into (1 with nothing selected).
    [[nodiscard]] int scale() const { return scale_; }

    // Only a memory device context takes a bitmap (null selects none). On a
    // surface's device context this returns nullptr and changes nothing.
    Bitmap* selectBitmap(Bitmap* bitmap);
    // A null brush fills nothing (hollow); a null pen draws no outline; a null
    // font draws with the system font.
    const Brush* selectBrush(const Brush* brush);
    const Pen* selectPen(const Pen* pen);
    const Font* selectFont(const Font* font);

    [[nodiscard]] Bitmap* bitmap() const { return target_; }
    [[nodiscard]] const Brush* brush() const { return brush_; }
    [[nodiscard]] const Pen* pen() const { return pen_; }
    [[nodiscard]] const Font& font() const { return font_ != nullptr ? *font_ : Font::system(); }

    // The visible part in logical coordinates (GetClipBox); empty when the
    // device context draws nowhere.
    [[nodiscard]] Rect clipBox() const;
    // Narrows the clip rectangle to r (logical coordinates).
    void intersectClipRect(Rect r);

    // Block transfers. bitBlt copies w x h pixels from (sx, sy) of src to
    // (x, y) here, combined by rop; only the part that exists in the source's
    // visible area and lies in this device context's clip is touched. Source
    // and destination may be the same bitmap, overlapping or not. A pattern
    // rop (PatCopy, PatInvert, DstInvert, Blackness, Whiteness) ignores src.
    void bitBlt(int x, int y, int w, int h, const DeviceContext& src, int sx, int sy, Rop rop);
    // A pattern rop over w x h pixels at (x, y); the source rops do nothing.
    void patBlt(int x, int y, int w, int h, Rop rop);
    void fillRect(Rect r, const Brush& brush);
    // One-pixel border of r in the brush's colour (FrameRect).
    void frameRect(Rect r, const Brush& brush);
    // Inverts the colours inside r (InvertRect).
    void invertRect(Rect r);

    [[nodiscard]] Pixel pixel(int x, int y) const;  // black outside the clip
    void setPixel(int x, int y, ColorRef colour);
    // Shapes drawn at the target's own pixels: each pixel of the units of r
    // takes the colour shade(x, y) gives for the pixel's centre (in units,
    // so x + 0.5 is the middle of unit x's first column at scale 1), or
    // keeps its own where it gives none (std::optional<ColorRef>).
    template <typename Shade>
    void shade(Rect r, Shade&& shade);

    // Pen and brush drawing, both combined with the drawing mode.
    DrawMode setDrawMode(DrawMode mode);
    [[nodiscard]] DrawMode drawMode() const { return drawMode_; }
    // The outline, pen-width thick, lies inside the rectangle (right and
    // bottom exclusive); the inside is filled with the brush.
    void rectangle(int left, int top, int right, int bottom);
    // Lines with the pen (MoveTo/LineTo); the end point is not drawn.
    Point moveTo(Point p);
    void lineTo(Point p);

    // Text.
    ColorRef setTextColour(ColorRef colour);
    ColorRef setBackgroundColour(ColorRef colour);
    BackgroundMode setBackgroundMode(BackgroundMode mode);
    [[nodiscard]] ColorRef textColour() const { return textColour_; }
    [[nodiscard]] ColorRef backgroundColour() const { return backgroundColour_; }
    [[nodiscard]] BackgroundMode backgroundMode() const { return backgroundMode_; }

    // Draws Latin-1 text in rect with the dt:: format flags and returns the
    // height of the text drawn. Lines break at '\n' ("\r\n" counts as one)
    // unless dt::SingleLine is given. In opaque mode the character cells of
    // each line (not the whole rectangle) are filled with the background
    // colour first.
    int drawText(std::string_view text, Rect rect, unsigned format);
    // Width and height of one line of text in the selected font.
    [[nodiscard]] Size textExtent(std::string_view text) const;
    [[nodiscard]] TextMetrics textMetrics() const { return font().metrics(); }

    // The part of the target drawn into since the device context was made
    // or last reset (target coordinates): what a window must show again.
    [[nodiscard]] Rect touched() const { return touched_; }
    void resetTouched() { touched_ = {}; }

private:
    DeviceContext() = default;

    // Logical rectangle -> target rectangle cut to the clip.
    [[nodiscard]] Rect toTarget(Rect logical) const;
    // Fills a target rectangle (units), or one of the target's pixels.
    void fillTarget(Rect target, Pixel colour, DrawMode mode);
    void fillPixels(Rect pixels, Pixel colour, DrawMode mode);
    // A block transfer between bitmaps of different pixel scales: each
    // target pixel takes the source pixel at the same place of its unit.
    void stretchBlt(Rect area, const DeviceContext& src, Point delta, Rop rop);
    void markTouched(Rect target);
    void drawTextLine(std::string_view line, Point at, unsigned format, Rect clip);

    Bitmap* target_ = nullptr;
    Point origin_{};
    Rect clip_{};  // target coordinates, inside the target's bounds
    bool memory_ = true;
    int scale_ = 1;

    const Brush* brush_ = &Brush::white();
    const Pen* pen_ = &Pen::black();
    const Font* font_ = &Font::system();
    DrawMode drawMode_ = DrawMode::CopyPen;
    ColorRef textColour_ = 0x000000;
    ColorRef backgroundColour_ = 0xFFFFFF;
    BackgroundMode backgroundMode_ = BackgroundMode::Opaque;
    Point penPosition_{};
    Rect touched_{};
};

template <typename Shade>
void DeviceContext::shade(Rect r, Shade&& shade)
{
    const Rect area = toTarget(r);
    if (area.empty()) {
        return;
    }
    markTouched(area);
    const int k = scale_;
    const double step = 1.0 / k;
    for (int py = area.top * k; py < area.bottom * k; ++py) {
        Pixel* row = target_->row(py);
        const double y = (py + 0.5) * step - origin_.y;
        for (int px = area.left * k; px < area.right * k; ++px) {
            if (const auto colour = shade((px + 0.5) * step - origin_.x, y)) {
                row[px] = toPixel(*colour);
            }
        }
    }
}

}  // namespace platform
