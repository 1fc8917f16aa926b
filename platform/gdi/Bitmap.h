// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A surface of width x height Pixels in memory, rows top to bottom. It is
// move-only so that a surface is never copied by accident; clone() makes an
// explicit copy. This also stands in for a compatible bitmap: a new bitmap is
// black.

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

    Bitmap() = default;
    Bitmap(int width, int height);

    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap() = default;

    [[nodiscard]] Bitmap clone() const;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] Size size() const { return {width_, height_}; }
    [[nodiscard]] Rect bounds() const { return {0, 0, width_, height_}; }
    [[nodiscard]] bool empty() const { return width_ == 0 || height_ == 0; }

    // Row y (0 <= y < height) as width() pixels; no bounds check.
    [[nodiscard]] Pixel* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    [[nodiscard]] const Pixel* row(int y) const
    {
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    [[nodiscard]] std::span<Pixel> pixels() { return pixels_; }
    [[nodiscard]] std::span<const Pixel> pixels() const { return pixels_; }

    // Checked access: outside the bitmap, pixel() reads black and setPixel()
    // does nothing.
    [[nodiscard]] Pixel pixel(int x, int y) const;
    void setPixel(int x, int y, Pixel p);

    void fill(Pixel p);
    // Fills the part of r that lies inside the bitmap.
    void fill(Rect r, Pixel p);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel, PixelAllocator<Pixel>> pixels_;
};

}  // namespace platform
