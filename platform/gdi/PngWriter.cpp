#include "platform/gdi/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

namespace platform {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes the rows; returns false on any libpng error. libpng reports errors
// by longjmp, so nothing with a destructor may be created between setjmp and
// the end of this function.
bool writeRows(std::FILE* file, const Bitmap& bitmap, std::vector<png_byte>& line)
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
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width()),
                 static_cast<png_uint_32>(bitmap.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < bitmap.height(); ++y) {
        const Pixel* source = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x) {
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
    std::vector<png_byte> line(static_cast<std::size_t>(bitmap.width()) * 3);
    bool written = false;
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
        if (!file) {
            return false;
        }
        written = writeRows(file.get(), bitmap, line);
        written = (std::fflush(file.get()) == 0) && written;
    }
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    return written;
}

}  // namespace platform
