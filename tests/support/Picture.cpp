#include "tests/support/Picture.h"

#include "platform/gdi/PngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace testsupport {

std::filesystem::path pictureFolder()
{
    const char* binary = std::getenv("KOVANI_BINARY_DIR");
    const std::filesystem::path base = binary != nullptr && *binary != '\0' ? binary : ".";
    return base / "test-pictures";
}

std::filesystem::path savePicture(const platform::Bitmap& bitmap, std::string_view name)
{
    std::string fileName(name);
    std::replace_if(
        fileName.begin(), fileName.end(),
        [](char c) { return !(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'); }, '_');
    const std::filesystem::path folder = pictureFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = folder / (fileName + ".png");
    return platform::writePng(bitmap, path) ? path : std::filesystem::path{};
}

PictureOnFailure::PictureOnFailure(const platform::Bitmap& bitmap, std::string label)
    : bitmap_(bitmap), label_(std::move(label))
{
}

PictureOnFailure::~PictureOnFailure()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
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
                box = platform::unite(box, platform::Rect::ofSize(x, y, 1, 1));
            }
        }
    }
    return box;
}

}  // namespace testsupport
