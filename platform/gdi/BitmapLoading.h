// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading bitmaps: the BMP file format, and the bitmaps and icons of a
// program's resources (LoadBitmap and LoadIcon).

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ResourceModule.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// Decodes a BMP file (file header included): uncompressed (BI_RGB) images of
// 1, 4, 8, 24 or 32 bits per pixel, stored bottom-up or top-down. Anything
// else, and any file that is cut short or whose fields contradict each other,
// gives std::nullopt; the decoder never reads outside the given bytes.
[[nodiscard]] std::optional<Bitmap> decodeBmp(std::span<const std::uint8_t> file);

// Decodes an icon resource: a BMP file, or an ICO file whose first image is
// an uncompressed device-independent bitmap. Of an ICO image only the colour
// part is kept; the pixels its transparency mask marks keep their colour
// (normally black), so callers that need them transparent must mask them.
[[nodiscard]] std::optional<Bitmap> decodeIcon(std::span<const std::uint8_t> file);

// LoadBitmap: the bitmap resource by number or by name (any letter case).
// Nothing found or a damaged image gives std::nullopt.
[[nodiscard]] std::optional<Bitmap> loadBitmap(const ResourceModule& module, int id);
[[nodiscard]] std::optional<Bitmap> loadBitmap(const ResourceModule& module, std::string_view name);

// LoadIcon: the icon resource by number or by name (any letter case).
[[nodiscard]] std::optional<Bitmap> loadIcon(const ResourceModule& module, int id);
[[nodiscard]] std::optional<Bitmap> loadIcon(const ResourceModule& module, std::string_view name);

}  // namespace platform
