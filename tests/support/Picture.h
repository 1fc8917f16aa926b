// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pictures for pixel tests: a failed test leaves the bitmap it drew as a PNG
// file to look at, and tools can save any bitmap the same way.

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// The folder pictures go to: $KOVANI_BINARY_DIR/test-pictures, or
// test-pictures in the current folder when that is not set.
[[nodiscard]] std::filesystem::path pictureFolder();

// Saves the bitmap as <folder>/<name>.png (characters unfit for a file name
// become '_'). Returns the path written, or an empty path on failure.
[[nodiscard]] std::filesystem::path savePicture(const platform::Bitmap& bitmap, std::string_view name);

// Put one in a pixel test after the bitmap is made: if the test has failed by
// the time it goes out of scope, the bitmap is saved under the test's name
// (and the label, when given) and the path is printed.
class PictureOnFailure {
public:
    explicit PictureOnFailure(const platform::Bitmap& bitmap, std::string label = {});
    PictureOnFailure(const PictureOnFailure&) = delete;
    PictureOnFailure& operator=(const PictureOnFailure&) = delete;
    ~PictureOnFailure();

private:
    const platform::Bitmap& bitmap_;
    std::string label_;
};

// A bitmap of `size` units at pixel scale `scale` whose every pixel is a
// colour drawn from a generator seeded with `seed`: the same picture on
// every run.
[[nodiscard]] platform::Bitmap noise(platform::Size size, unsigned seed, int scale = 1);

// The smallest rectangle holding every pixel that differs from background;
// empty when there is none.
[[nodiscard]] platform::Rect inkBounds(const platform::Bitmap& bitmap, platform::Pixel background);

// The part of `bitmap` inside r, as a bitmap of its own.
[[nodiscard]] platform::Bitmap cut(const platform::Bitmap& bitmap, platform::Rect r);

// The number of pixels in which two bitmaps of one size differ (every pixel
// when the sizes differ).
[[nodiscard]] int differingPixels(const platform::Bitmap& a, const platform::Bitmap& b);

// Draws text into a bitmap as a device context on a window would, with the
// system font unless another is given, in black on the mode's background:
// the picture of what a window should show, to hold against what it shows.
void drawTextInto(platform::Bitmap& bitmap, std::string_view text, platform::Rect rect, unsigned format,
                  const platform::Font* font = nullptr,
                  platform::BackgroundMode mode = platform::BackgroundMode::Opaque);

}  // namespace testsupport
