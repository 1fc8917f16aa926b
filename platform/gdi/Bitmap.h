// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A surface of width x height Pixels in memory, rows top to bottom. It is
// move-only so that a surface is never copied by accident; clone() makes an
// explicit copy. This also stands in for a compatible bitmap: a new bitmap is
// black.
//
// A bitmap may be drawn at a finer grain than the coordinates that draw on
// it: with a pixel scale k, each unit of the drawing code's coordinates is
// k x k pixels, so that a 56-unit card holds 56k pixels across. The sizes
// and the checked access count units; the pixel sizes, row() and pixels()
// count pixels. Device contexts draw on it in units (see DeviceContext).

#include "platform/gdi/Colour.h"
#include "platform/gdi/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

namespace platform {

// Where the pixels of bitmaps live. A large buffer (a window's surface)
// comes straight from the kernel with all its pages in place: faulted in a
// page at a time on first touch it would cost more than drawing it whole,
// and it would set the pace of start-up. Small ones (card images) come from
// the heap as usual.
void* allocatePixelBytes(std::size_t bytes);
void freePixelBytes(void* pixels, std::size_t bytes) noexcept;

template <class T>
struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template <class U>
    explicit PixelAllocator(const PixelAllocator<U>&) noexcept
    {
    }
    [[nodiscard]] T* allocate(std::size_t count)
    {
        if (count > SIZE_MAX / sizeof(T)) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(allocatePixelBytes(count * sizeof(T)));
    }
    void deallocate(T* pixels, std::size_t count) noexcept { freePixelBytes(pixels, count * sizeof(T)); }
    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

class Bitmap {
public:
    // The largest width or height we accept. Anything larger (or negative)
    // gives an empty bitmap instead of an allocation that cannot succeed.
    static constexpr int kMaxSide = 16384;

    // The largest pixel scale a bitmap takes.
    static constexpr int kMaxScale = 16;

    Bitmap() = default;
    Bitmap(int width, int height);
    // A bitmap of width x height units of scale x scale pixels each (scale
    // 1 to kMaxScale); one larger than kMaxSide pixels is empty.
    Bitmap(int width, int height, int scale);

    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap() = default;

    [[nodiscard]] Bitmap clone() const;
    // Takes the same pixels as units of scale x scale pixels (a picture
    // drawn for that scale); false, and nothing changed, when its pixel
    // sizes are not whole numbers of units.
    bool setScale(int scale);

    // The size in units.
    [[nodiscard]] int width() const { return width_ / scale_; }
    [[nodiscard]] int height() const { return height_ / scale_; }
    [[nodiscard]] Size size() const { return {width(), height()}; }
    [[nodiscard]] Rect bounds() const { return {0, 0, width(), height()}; }
    [[nodiscard]] bool empty() const { return width_ == 0 || height_ == 0; }
    // Pixels per unit along each axis, and the size in pixels.
    [[nodiscard]] int scale() const { return scale_; }
    [[nodiscard]] int pixelWidth() const { return width_; }
    [[nodiscard]] int pixelHeight() const { return height_; }
    [[nodiscard]] Size pixelSize() const { return {width_, height_}; }
    [[nodiscard]] Rect pixelBounds() const { return {0, 0, width_, height_}; }

    // Pixel row y (0 <= y < pixelHeight()) as pixelWidth() pixels; no bounds
    // check.
    [[nodiscard]] Pixel* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    [[nodiscard]] const Pixel* row(int y) const
    {
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    [[nodiscard]] std::span<Pixel> pixels() { return pixels_; }
    [[nodiscard]] std::span<const Pixel> pixels() const { return pixels_; }

    // Checked access by units: pixel() reads the first pixel of unit (x, y)
    // (black outside the bitmap), setPixel() sets all of the unit's pixels
    // (nothing outside).
    [[nodiscard]] Pixel pixel(int x, int y) const;
    void setPixel(int x, int y, Pixel p);

    void fill(Pixel p);
    // Fills the units of r that lie inside the bitmap.
    void fill(Rect r, Pixel p);

private:
    int width_ = 0;
    int height_ = 0;
    int scale_ = 1;
    std::vector<Pixel, PixelAllocator<Pixel>> pixels_;
};

}  // namespace platform
