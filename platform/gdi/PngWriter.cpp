// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/PngWriter.h"

#include "platform/files/AtomicFile.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <span>
#include <system_error>
#include <vector>

namespace platform {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::byte>*>(png_get_io_ptr(png));
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    out->insert(out->end(), bytes, bytes + length);
}

void flushNothing(png_structp) {}

// Encodes the picture into `out`; returns false on any libpng error. libpng
// reports errors by longjmp, so nothing with a destructor may be created
// between setjmp and the end of this function.
bool encode(const Bitmap& bitmap, std::vector<png_byte>& line, std::vector<std::byte>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.pixelWidth()),
                 static_cast<png_uint_32>(bitmap.pixelHeight()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < bitmap.pixelHeight(); ++y) {
        const Pixel* source = bitmap.row(y);
        for (int x = 0; x < bitmap.pixelWidth(); ++x) {
            line[3 * x] = redOf(source[x]);
            line[3 * x + 1] = greenOf(source[x]);
            line[3 * x + 2] = blueOf(source[x]);
        }
        png_write_row(png, line.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const Bitmap& bitmap, const std::filesystem::path& path)
{
    if (bitmap.empty()) {
        return false;
    }
    std::vector<png_byte> line(static_cast<std::size_t>(bitmap.pixelWidth()) * 3);
    std::vector<std::byte> bytes;
    if (!encode(bitmap, line, bytes)) {
        return false;
    }
    // Only a regular file is replaced: a device or a pipe under the name is
    // not ours to turn into a file. A link stays a link to the new picture.
    const std::optional<std::filesystem::path> target = followLinks(path);
    struct stat existing {};
    if (!target || (::stat(target->c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))) {
        return false;
    }
    std::error_code error;
    std::optional<AtomicFile> file = AtomicFile::create(*target, error);
    return file && !file->write(bytes) && !file->commit();
}

}  // namespace platform
