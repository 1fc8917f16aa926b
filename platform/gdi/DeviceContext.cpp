// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Draws rectangles, lines and pixel copies on a bitmap through a context that holds the target, an
// origin, a clip and the selected tools. Logical coordinates are shifted by the origin and cut to
// the clip, both in target units, and only the last step multiplies by the pixel scale. Solid
// shapes go through toTarget() and then fillTarget(), which records the touched area and writes
// the pixels. Copies between contexts clip against both sides in bitBlt() and move pixels row by
// row, or through stretchBlt() when the scales differ.
constexpr Pixel kColourBits = 0x00FFFFFFu;

// Modes that complement a value also set its top byte, so they mask it back to zero; pixels are
// compared as whole 32-bit values, and a stray top byte would make equal colours differ. For
// MergeNotPen, dest 0x00FF0000 with colour 0x000000FF gives 0xFFFFFF00 before the mask and
// 0x00FFFF00 after it.
Pixel applyMode(DrawMode mode, Pixel dest, Pixel colour)
{
    switch (mode) {
    case DrawMode::CopyPen:
        return colour;
    case DrawMode::MergeNotPen:
        return (dest | ~colour) & kColourBits;
    case DrawMode::MaskPen:
        return dest & colour;
    case DrawMode::XorPen:
        return dest ^ colour;
    case DrawMode::NotXorPen:
        return ~(dest ^ colour) & kColourBits;
    case DrawMode::Not:
        return ~dest & kColourBits;
    }
    return colour;
}

// The rops that read no source. bitBlt() hands them to patBlt() before it looks at the source
// context, so they work even when that context has no bitmap.
bool isPatternRop(Rop rop)
{
    return rop == Rop::PatCopy || rop == Rop::PatInvert || rop == Rop::DstInvert
        || rop == Rop::Blackness || rop == Rop::Whiteness;
}

// A source pixel put on a destination pixel by a source rop.
inline void combine(Pixel& dest, Pixel src, Rop rop)
{
    switch (rop) {
    case Rop::SrcCopy:
        dest = src;
        break;
    case Rop::SrcAnd:
        dest &= src;
        break;
    case Rop::SrcInvert:
        dest ^= src;
        break;
    case Rop::SrcPaint:
        dest |= src;
        break;
    default:
        break;
    }
}

// One row of a source blit; the direction keeps an overlapping copy within
// one row of the same bitmap correct.
void blitRow(Pixel* dest, const Pixel* src, int count, Rop rop, bool backwards)
{
    if (rop == Rop::SrcCopy) {
        // The ranges may overlap when a bitmap is copied onto itself; memmove allows that, so this
        // path can ignore the direction.
        std::memmove(dest, src, static_cast<std::size_t>(count) * sizeof(Pixel));
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int k = backwards ? count - 1 - i : i;
        combine(dest[k], src[k], rop);
    }
}

}  // namespace

DeviceContext DeviceContext::memory()
{
    return DeviceContext();
}

// The clip is given in the surface's own units, not relative to the origin. Cutting it to the
// surface's bounds is what lets the fill and copy loops index rows without checks. The surface is
// held by pointer and must outlive the context.
DeviceContext::DeviceContext(Bitmap& surface, Point origin, Rect clip)
    : target_(&surface),
      origin_(origin),
      clip_(intersect(clip, surface.bounds())),
      memory_(false),
      scale_(surface.scale())
{
}

Bitmap* DeviceContext::selectBitmap(Bitmap* bitmap)
{
    // A context made for a given surface keeps it. Null also comes back when a memory context had
    // no bitmap before, so it does not by itself mean refusal.
    if (!memory_) {
        return nullptr;
    }
    Bitmap* previous = std::exchange(target_, bitmap);
    // Selecting starts again with the whole bitmap as clip, dropping earlier intersectClipRect()
    // calls. The scale is copied here, so a later setScale() on the bitmap is not seen until it is
    // selected again.
    clip_ = bitmap != nullptr ? bitmap->bounds() : Rect{};
    scale_ = bitmap != nullptr ? bitmap->scale() : 1;
    return previous;
}

// Only the pointer is kept, so the brush must outlive its selection. The old one is returned so
// that the caller can put it back; null means no brush, and areas that need one are then left
// alone.
const Brush* DeviceContext::selectBrush(const Brush* brush)
{
    return std::exchange(brush_, brush);
}

const Pen* DeviceContext::selectPen(const Pen* pen)
{
    return std::exchange(pen_, pen);
}

const Font* DeviceContext::selectFont(const Font* font)
{
    return std::exchange(font_, font);
}

// The inverse of the shift in toTarget(): the clip is stored in target units and handed out in
// logical ones.
Rect DeviceContext::clipBox() const
{
    return target_ != nullptr ? clip_.translated(-origin_.x, -origin_.y) : Rect{};
}

// The clip can only shrink here, since the new rectangle is intersected with the current one.
void DeviceContext::intersectClipRect(Rect r)
{
    clip_ = intersect(clip_, r.translated(origin_));
}

Rect DeviceContext::toTarget(Rect logical) const
{
    if (target_ == nullptr) {
        return {};
    }
    return intersect(logical.translated(origin_), clip_);
}

// Keeps one rectangle around everything drawn, in target units. Two small marks far apart
// therefore also cover the space between them.
void DeviceContext::markTouched(Rect target)
{
    if (!target.empty()) {
        touched_ = touched_.empty() ? target : unite(touched_, target);
    }
}

void DeviceContext::fillTarget(Rect target, Pixel colour, DrawMode mode)
{
    markTouched(target);
    const int k = scale_;
    // Edges are scaled, not sizes, so neighbouring units stay adjacent: at scale 2, {3, 1, 5, 2}
    // becomes pixels {6, 2, 10, 4}.
    fillPixels(k == 1 ? target : Rect{target.left * k, target.top * k, target.right * k, target.bottom * k}, colour,
               mode);
}

void DeviceContext::fillPixels(Rect target, Pixel colour, DrawMode mode)
{
    for (int y = target.top; y < target.bottom; ++y) {
        Pixel* row = target_->row(y);
        if (mode == DrawMode::CopyPen) {
            std::fill(row + target.left, row + target.right, colour);
        } else {
            for (int x = target.left; x < target.right; ++x) {
                row[x] = applyMode(mode, row[x], colour);
            }
        }
    }
}

void DeviceContext::bitBlt(int x, int y, int w, int h, const DeviceContext& src, int sx, int sy, Rop rop)
{
    if (isPatternRop(rop)) {
        patBlt(x, y, w, h, rop);
        return;
    }
    if (target_ == nullptr || src.target_ == nullptr || w <= 0 || h <= 0) {
        return;
    }
    const Rect destRect = Rect::ofSize(x, y, w, h).translated(origin_);
    // How far the source pixel of each destination pixel lies, in target terms.
    const Point delta = Point{sx, sy} + src.origin_ - destRect.topLeft();
    // Moving the source clip by -delta expresses it in destination terms, so one intersection
    // limits both sides. With x = 10, sx = 4 and zero origins, delta.x is -6: a source clip of 0
    // to 20 allows destination columns 6 to 26, and column 10 reads column 4.
    const Rect area = intersect(intersect(destRect, clip_), src.clip_.translated(-delta.x, -delta.y));
    if (area.empty()) {
        return;
    }
    // Within one bitmap, walk away from the source so that no source pixel is
    // overwritten before it is read.
    markTouched(area);
    if (src.scale_ != scale_) {
        stretchBlt(area, src, delta, rop);
        return;
    }
    const int k = scale_;
    const bool sameBitmap = target_ == src.target_;
    // A negative delta.y means the source lies above the destination, so the lowest row must go
    // first. Left and right matter only when delta.y is 0, because otherwise each row is read from
    // a different one.
    const bool bottomUp = sameBitmap && delta.y < 0;
    const bool backwards = sameBitmap && delta.y == 0 && delta.x < 0;
    const int rows = area.height() * k;
    for (int i = 0; i < rows; ++i) {
        const int row = bottomUp ? area.bottom * k - 1 - i : area.top * k + i;
        blitRow(target_->row(row) + area.left * k, src.target_->row(row + delta.y * k) + (area.left + delta.x) * k,
                area.width() * k, rop, backwards);
    }
}

// Expects an area already clipped on both sides and marked by bitBlt(). Rows run from top to
// bottom with no care for overlap.
void DeviceContext::stretchBlt(Rect area, const DeviceContext& src, Point delta, Rop rop)
{
    const int k = scale_;
    const int sk = src.scale_;
    // Target pixel p of unit u, at offset f within it, takes the source
    // pixel (u + delta) * sk + f * sk / k.
    const auto sourceOf = [k, sk](int pixel, int shift) {
        // With k = 3, sk = 2 and no shift, target pixel 7 is unit 2, offset 1, and reads 2 * 2 + 1
        // * 2 / 3 = 4; pixel 8 has offset 2 and reads 5. Clipped coordinates are not negative, so
        // / and % split them correctly.
        return (pixel / k + shift) * sk + (pixel % k) * sk / k;
    };
    const int left = area.left * k;
    const int width = area.width() * k;
    for (int y = area.top * k; y < area.bottom * k; ++y) {
        Pixel* out = target_->row(y) + left;
        const Pixel* in = src.target_->row(sourceOf(y, delta.y));
        if (sk == 1) {
            // A classic picture on a finer target: each pixel k wide.
            const Pixel* from = in + area.left + delta.x;
            for (int u = 0; u < area.width(); ++u, out += k) {
                if (rop == Rop::SrcCopy) {
                    std::fill_n(out, k, from[u]);
                } else {
                    for (int i = 0; i < k; ++i) {
                        combine(out[i], from[u], rop);
                    }
                }
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            combine(out[x], in[sourceOf(left + x, delta.x)], rop);
        }
    }
}

void DeviceContext::patBlt(int x, int y, int w, int h, Rop rop)
{
    const Rect area = toTarget(Rect::ofSize(x, y, w, h));
    if (area.empty()) {
        return;
    }
    switch (rop) {
    case Rop::PatCopy:
        // PatCopy and PatInvert without a brush draw nothing and leave the touched area as it was.
        if (brush_ != nullptr) {
            fillTarget(area, brush_->pixel(), DrawMode::CopyPen);
        }
        break;
    case Rop::PatInvert:
        if (brush_ != nullptr) {
            fillTarget(area, brush_->pixel(), DrawMode::XorPen);
        }
        break;
    case Rop::DstInvert:
        fillTarget(area, 0, DrawMode::Not);
        break;
    case Rop::Blackness:
        fillTarget(area, kBlack, DrawMode::CopyPen);
        break;
    case Rop::Whiteness:
        fillTarget(area, kWhite, DrawMode::CopyPen);
        break;
    default:  // a source rop needs a source
        break;
    }
}

void DeviceContext::fillRect(Rect r, const Brush& brush)
{
    fillTarget(toTarget(r), brush.pixel(), DrawMode::CopyPen);
}

void DeviceContext::frameRect(Rect r, const Brush& brush)
{
    if (r.empty()) {
        return;
    }
    const Pixel colour = brush.pixel();
    fillTarget(toTarget({r.left, r.top, r.right, r.top + 1}), colour, DrawMode::CopyPen);
    fillTarget(toTarget({r.left, r.bottom - 1, r.right, r.bottom}), colour, DrawMode::CopyPen);
    // The side bands leave out the corner rows already filled above.
    fillTarget(toTarget({r.left, r.top + 1, r.left + 1, r.bottom - 1}), colour, DrawMode::CopyPen);
    fillTarget(toTarget({r.right - 1, r.top + 1, r.right, r.bottom - 1}), colour, DrawMode::CopyPen);
}

void DeviceContext::invertRect(Rect r)
{
    fillTarget(toTarget(r), 0, DrawMode::Not);
}

Pixel DeviceContext::pixel(int x, int y) const
{
    const Point p = Point{x, y} + origin_;
    // Reads the first pixel of the unit; a point outside the clip gives black, even if the bitmap
    // has a pixel there.
    return target_ != nullptr && clip_.contains(p) ? target_->row(p.y * scale_)[p.x * scale_] : kBlack;
}

void DeviceContext::setPixel(int x, int y, ColorRef colour)
{
    const Point p = Point{x, y} + origin_;
    if (target_ != nullptr && clip_.contains(p)) {
        fillTarget(Rect::ofSize(p.x, p.y, 1, 1), toPixel(colour), DrawMode::CopyPen);
    }
}

// The mode applies to rectangle() and lineTo(); fills, frames, setPixel() and the blits choose
// their own.
DrawMode DeviceContext::setDrawMode(DrawMode mode)
{
    return std::exchange(drawMode_, mode);
}

void DeviceContext::rectangle(int left, int top, int right, int bottom)
{
    if (right < left) {
        std::swap(left, right);
    }
    if (bottom < top) {
        std::swap(top, bottom);
    }
    const bool hasPen = pen_ != nullptr && !pen_->isNull();
    if (!hasPen) {
        // Without an outline the classic platform filled one pixel less to the
        // right and bottom, and layouts made for it expect that.
        if (brush_ != nullptr) {
            fillTarget(toTarget({left, top, right - 1, bottom - 1}), brush_->pixel(), drawMode_);
        }
        return;
    }
    const int w = pen_->width();
    const Pixel ink = pen_->pixel();
    // Opposite bands would meet or overlap, leaving no interior, so the whole rectangle is filled
    // once with ink. With a pen of width 1 this takes in any rectangle up to 2 units wide or high.
    if (right - left <= 2 * w || bottom - top <= 2 * w) {
        fillTarget(toTarget({left, top, right, bottom}), ink, drawMode_);
        return;
    }
    // Four bands that do not overlap, so that the XOR-like modes touch each
    // pixel once.
    fillTarget(toTarget({left, top, right, top + w}), ink, drawMode_);
    fillTarget(toTarget({left, bottom - w, right, bottom}), ink, drawMode_);
    fillTarget(toTarget({left, top + w, left + w, bottom - w}), ink, drawMode_);
    fillTarget(toTarget({right - w, top + w, right, bottom - w}), ink, drawMode_);
    if (brush_ != nullptr) {
        fillTarget(toTarget({left + w, top + w, right - w, bottom - w}), brush_->pixel(), drawMode_);
    }
}

Point DeviceContext::moveTo(Point p)
{
    return std::exchange(penPosition_, p);
}

void DeviceContext::lineTo(Point p)
{
    // The position moves even when no pen is selected, so a following lineTo() starts from the
    // right place.
    const Point from = std::exchange(penPosition_, p);
    if (pen_ == nullptr || pen_->isNull() || target_ == nullptr) {
        return;
    }
    const int w = pen_->width();
    const Pixel ink = pen_->pixel();
    // Bresenham's walk; each point is a w x w square centred on the line.
    const int dx = std::abs(p.x - from.x);
    const int dy = -std::abs(p.y - from.y);
    const int stepX = from.x < p.x ? 1 : -1;
    const int stepY = from.y < p.y ? 1 : -1;
    int error = dx + dy;
    Point at = from;
    // The end point is not drawn, and a line of no length draws nothing. From (0, 0) to (4, 2) the
    // walk draws (0, 0), (1, 1), (2, 1) and (3, 2).
    while (at != p) {
        fillTarget(toTarget(Rect::ofSize(at.x - w / 2, at.y - w / 2, w, w)), ink, drawMode_);
        // Both tests must use the error from before this step; taking it again after the x move
        // would change the path.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            at.y += stepY;
        }
    }
}

// Stored as a ColorRef, so a palette index is kept as such and not resolved here.
ColorRef DeviceContext::setTextColour(ColorRef colour)
{
    return std::exchange(textColour_, colour);
}

ColorRef DeviceContext::setBackgroundColour(ColorRef colour)
{
    return std::exchange(backgroundColour_, colour);
}

BackgroundMode DeviceContext::setBackgroundMode(BackgroundMode mode)
{
    return std::exchange(backgroundMode_, mode);
}

}  // namespace platform
