// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading PNG pictures from memory (the high-definition art is stored so).

#include "platform/gdi/Bitmap.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// Decodes a PNG file of any colour type and depth into a bitmap; alpha, if
// the file has any, is laid over black. A damaged or cut file, one wider or
// taller than Bitmap::kMaxSide, or one that claims more pixels than its
// compressed data could possibly hold gives std::nullopt. Nothing outside
// the given bytes is ever read.
[[nodiscard]] std::optional<Bitmap> decodePng(std::span<const std::uint8_t> file);

}  // namespace platform
