#include "platform/gdi/Bitmap.h"

#include <algorithm>
#include <utility>

namespace platform {

Bitmap::Bitmap(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kBlack);
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_))
{
    other.pixels_.clear();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept
{
    if (this != &other) {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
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
    copy.pixels_ = pixels_;
    return copy;
}

Pixel Bitmap::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return kBlack;
    }
    return row(y)[x];
}

void Bitmap::setPixel(int x, int y, Pixel p)
{
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        row(y)[x] = p;
    }
}

void Bitmap::fill(Pixel p)
{
    std::fill(pixels_.begin(), pixels_.end(), p);
}

void Bitmap::fill(Rect r, Pixel p)
{
    const Rect area = intersect(r, bounds());
    for (int y = area.top; y < area.bottom; ++y) {
        std::fill(row(y) + area.left, row(y) + area.right, p);
    }
}

}  // namespace platform
