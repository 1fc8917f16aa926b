// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The table written at build time from resources/hd: one entry per PNG file.
// Only Resources.cpp uses it; everyone else asks highDefinitionArt().

#include <cstdint>
#include <span>
#include <string_view>

namespace resources::detail {

struct HighDefinitionImage {
    std::string_view baseName;  // the file's name without ".png", as "face-01"
    std::span<const std::uint8_t> png;
};

[[nodiscard]] std::span<const HighDefinitionImage> embeddedHighDefinitionArt();

}  // namespace resources::detail
