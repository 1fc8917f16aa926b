// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/PngReading.h"

#include <png.h>

#include <cstddef>
#include <vector>

namespace platform {

namespace {

// Deflate cannot shrink data by more than about 1032 to 1, so a file whose
// picture would need more than this many bytes per byte of file is lying
// about its size; refusing it keeps a small file from asking for gigabytes.
constexpr std::size_t kMostInflation = 1032;

// Frees libpng's reading state whichever way the decoder leaves.
class ImageReader {
public:
    ImageReader() { image.version = PNG_IMAGE_VERSION; }
    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;
    ~ImageReader() { png_image_free(&image); }

    png_image image{};
};

}  // namespace

std::optional<Bitmap> decodePng(std::span<const std::uint8_t> file)
{
    if (file.empty()) {
        return std::nullopt;
    }
    ImageReader reader;
    png_image& image = reader.image;
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
        return std::nullopt;
    }
    const auto width = static_cast<std::size_t>(image.width);
    const auto height = static_cast<std::size_t>(image.height);
    if (width == 0 || height == 0 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide) {
        return std::nullopt;
    }
    // One bit a pixel is the least any PNG stores.
    if (width * height / 8 > kMostInflation * file.size()) {
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    const png_color black{0, 0, 0};
    if (png_image_finish_read(&image, &black, rgb.data(), 0, nullptr) == 0) {
        return std::nullopt;
    }
    Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    if (bitmap.empty()) {
        return std::nullopt;
    }
    const png_byte* in = rgb.data();
    for (Pixel& pixel : bitmap.pixels()) {
        pixel = pixelRgb(in[0], in[1], in[2]);
        in += 3;
    }
    return bitmap;
}

}  // namespace platform
