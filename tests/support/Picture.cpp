// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Picture.h"

#include "platform/gdi/PngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace testsupport {

// The variable is read anew on each call, and an empty value counts as unset, so savePicture then
// works relative to the current folder.
std::filesystem::path pictureFolder()
{
    const char* binary = std::getenv("KOVANI_BINARY_DIR");
    const std::filesystem::path base = binary != nullptr && *binary != '\0' ? binary : ".";
    return base / "test-pictures";
}

platform::Bitmap noise(platform::Size size, unsigned seed, int scale)
{
    std::mt19937 random(seed);
    platform::Bitmap picture(size.width, size.height, scale);
    for (platform::Pixel& p : picture.pixels()) {
        // Only the low 24 bits of each 32-bit draw are kept, so the top byte of a pixel is zero.
        p = static_cast<platform::Pixel>(random() & 0xFFFFFF);
    }
    return picture;
}

std::filesystem::path savePicture(const platform::Bitmap& bitmap, std::string_view name)
{
    std::string fileName(name);
    // The cast matters because isalnum is undefined for negative char values. Slashes go too, so
    // "Suite/Case.Draws/0" becomes "Suite_Case.Draws_0" and names no subfolder.
    std::replace_if(
        fileName.begin(), fileName.end(),
        [](char c) { return !(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'); }, '_');
    const std::filesystem::path folder = pictureFolder();
    std::error_code error;
    // With an error code this does not throw, which matters when the destructor below is the
    // caller. A folder that cannot be made shows up as writePng failing.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = folder / (fileName + ".png");
    return platform::writePng(bitmap, path) ? path : std::filesystem::path{};
}

// Only a reference is kept, so the bitmap must outlive this object; what gets saved is its content
// at the end of the scope.
PictureOnFailure::PictureOnFailure(const platform::Bitmap& bitmap, std::string label)
    : bitmap_(bitmap), label_(std::move(label))
{
}

PictureOnFailure::~PictureOnFailure()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // There is no current test outside a running one. HasFailure counts any failure of the test so
    // far, not just those within this object's scope.
    if (test == nullptr || !::testing::Test::HasFailure()) {
        return;
    }
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    if (!label_.empty()) {
        name += "-" + label_;
    }
    const std::filesystem::path path = savePicture(bitmap_, name);
    if (path.empty()) {
        std::fprintf(stderr, "the picture of %s could not be saved\n", name.c_str());
    } else {
        std::fprintf(stderr, "picture of the failed test: %s\n", path.c_str());
    }
}

platform::Rect inkBounds(const platform::Bitmap& bitmap, platform::Pixel background)
{
    platform::Rect box;
    for (int y = 0; y < bitmap.height(); ++y) {
        const platform::Pixel* row = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            if (row[x] != background) {
                // Ink at 2,5 and 6,3 gives left 2, top 3, right 7, bottom 6: the right and bottom
                // edges lie one past the ink.
                box = platform::unite(box, platform::Rect::ofSize(x, y, 1, 1));
            }
        }
    }
    return box;
}

platform::Bitmap cut(const platform::Bitmap& bitmap, platform::Rect r)
{
    platform::Bitmap part(r.width(), r.height());
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            part.setPixel(x, y, bitmap.pixel(r.left + x, r.top + y));
        }
    }
    return part;
}

int differingPixels(const platform::Bitmap& a, const platform::Bitmap& b)
{
    if (a.size() != b.size()) {
        // A 4 x 4 bitmap against a 2 x 10 one counts 20, the larger area.
        return std::max(a.width() * a.height(), b.width() * b.height());
    }
    int count = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i) {
        count += a.pixels()[i] != b.pixels()[i] ? 1 : 0;
    }
    return count;
}

void drawTextInto(platform::Bitmap& bitmap, std::string_view text, platform::Rect rect, unsigned format,
                  const platform::Font* font, platform::BackgroundMode mode)
{
    platform::DeviceContext dc = platform::DeviceContext::memory();
    platform::Bitmap* previous = dc.selectBitmap(&bitmap);
    dc.selectFont(font);
    dc.setBackgroundMode(mode);
    dc.drawText(text, rect, format);
    // The earlier selection goes back before the context ends, so it no longer refers to the
    // caller's bitmap.
    dc.selectBitmap(previous);
}

}  // namespace testsupport
