#pragma once

// Saving a bitmap as a PNG picture (for tests, tools and screenshots).

#include "platform/gdi/Bitmap.h"

#include <filesystem>

namespace platform {

// Writes the bitmap as an 8-bit RGB PNG file. Returns false when the file
// cannot be written or the bitmap is empty; a partly written file is removed.
[[nodiscard]] bool writePng(const Bitmap& bitmap, const std::filesystem::path& path);

}  // namespace platform
