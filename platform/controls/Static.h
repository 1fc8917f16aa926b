// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the STATIC class offers beyond the shared control constants.

#include "platform/gdi/Bitmap.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace platform {

// Draws the text as it stands: a '&' is not a mnemonic (message texts).
inline constexpr std::uint32_t SS_NOPREFIX = 0x80;

// Where SS_ICON statics find their icons: the text of the control names the
// icon, and the source turns the name into pixels for a window drawn at
// `scale` pixels to the unit (the program hands in its resource module's
// icon loader, and its high-definition rendition for a finer scale); an
// icon of another pixel scale is stretched to the window's. Without a
// source, or when the name is not found, the control stays blank.
using IconSource = std::function<std::optional<Bitmap>(std::string_view name, int scale)>;
void setIconSource(IconSource source);

}  // namespace platform
