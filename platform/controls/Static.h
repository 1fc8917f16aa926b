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
// icon, and the source turns the name into pixels (the program hands in its
// resource module's icon loader). Without a source, or when the name is not
// found, the control stays blank.
using IconSource = std::function<std::optional<Bitmap>(std::string_view name)>;
void setIconSource(IconSource source);

}  // namespace platform
