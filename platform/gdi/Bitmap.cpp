// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/Bitmap.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <utility>

namespace platform {

namespace {

// Under AddressSanitizer every buffer comes from the heap, where a read or
// write past its end is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kMappedBytes = SIZE_MAX;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kMappedBytes = SIZE_MAX;
#else
constexpr std::size_t kMappedBytes = 256 * 1024;
#endif
#else
constexpr std::size_t kMappedBytes = 256 * 1024;
#endif

}  // namespace

// The byte count alone picks the source: 262143 bytes come from the heap, 262144 from a mapping.
// Nothing records the choice, so freePixelBytes() must be given the same count to undo it the same
// way.
void* allocatePixelBytes(std::size_t bytes)
{
    if (bytes < kMappedBytes) {
        return ::operator new(bytes);
    }
    // MAP_POPULATE asks for the pages up front, so the first drawing does not fault them in one by
    // one.
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return mapped;
}

void freePixelBytes(void* pixels, std::size_t bytes) noexcept
{
    if (bytes < kMappedBytes) {
        ::operator delete(pixels);
    } else {
        ::munmap(pixels, bytes);
    }
}

Bitmap::Bitmap(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kBlack);
}

Bitmap::Bitmap(int width, int height, int scale)
{
    // Dividing the limit instead of multiplying the side keeps width * scale from overflowing
    // before it is checked.
    if (scale < 1 || scale > kMaxScale || width <= 0 || height <= 0 || width > kMaxSide / scale
        || height > kMaxSide / scale) {
        return;
    }
    width_ = width * scale;
    height_ = height * scale;
    scale_ = scale;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kBlack);
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      scale_(std::exchange(other.scale_, 1)),
      pixels_(std::move(other.pixels_))
{
    // The sizes left behind are already 0, so the pixels must go too, whatever the move left
    // there.
    other.pixels_.clear();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept
{
    if (this != &other) {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        scale_ = std::exchange(other.scale_, 1);
        pixels_ = std::move(other.pixels_);
        other.pixels_.clear();
    }
    return *this;
}

Bitmap Bitmap::clone() const
{
    Bitmap copy;
    copy.width_ = width_;
    copy.height_ = height_;
    copy.scale_ = scale_;
    copy.pixels_ = pixels_;
    return copy;
}

// Changes only how the stored pixels are counted, not the pixels: 640 stored columns at scale 2
// are addressed as 320. A scale that does not divide both sides is refused and the old one kept.
bool Bitmap::setScale(int scale)
{
    if (scale < 1 || scale > kMaxScale || width_ % scale != 0 || height_ % scale != 0) {
        return false;
    }
    scale_ = scale;
    return true;
}

Pixel Bitmap::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return kBlack;
    }
    // One unit is a block of scale_ by scale_ stored pixels, and its top left one answers for it.
    return row(y * scale_)[x * scale_];
}

void Bitmap::setPixel(int x, int y, Pixel p)
{
    // Going through fill() writes the whole block and ignores a point outside.
    fill(Rect::ofSize(x, y, 1, 1), p);
}

void Bitmap::fill(Pixel p)
{
    std::fill(pixels_.begin(), pixels_.end(), p);
}

void Bitmap::fill(Rect r, Pixel p)
{
    // Clipping comes before scaling, while both rectangles are in units. At scale 2, left 1 and
    // right 3 then fill stored columns 2 to 5.
    const Rect area = intersect(r, bounds());
    for (int y = area.top * scale_; y < area.bottom * scale_; ++y) {
        std::fill(row(y) + area.left * scale_, row(y) + area.right * scale_, p);
    }
}

}  // namespace platform
