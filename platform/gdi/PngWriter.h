// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Saving a bitmap as a PNG picture (for tests, tools and screenshots).

#include "platform/gdi/Bitmap.h"

#include <filesystem>

namespace platform {

// Writes the bitmap as an 8-bit RGB PNG file. The picture reaches its name
// only when it is complete: a failed write leaves what was there before, and
// only a regular file (or a link to one) is ever replaced. Returns false when
// the file cannot be written or the bitmap is empty.
[[nodiscard]] bool writePng(const Bitmap& bitmap, const std::filesystem::path& path);

}  // namespace platform
