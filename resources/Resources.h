// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The resources compiled into the game: the 52 card faces by their face id,
// the backs, the pile markers and the stock's animation frames by number, the
// bitmap "TROPHY" (also number 54) and the icon "KOVANI"; and each of them
// again in high definition.

#include "platform/gdi/ResourceModule.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace resources {

[[nodiscard]] const platform::ResourceModule& kovaniResources();

// Every image also comes drawn at this many times its classic size, in full
// colour, from the same design.
inline constexpr int kHighDefinitionScale = 6;

// The high-definition rendition of an image as a PNG file, by the base name
// of its BMP file (as "face-01", "back-101", "trophy", "kovani-icon"); empty
// when there is none.
[[nodiscard]] std::span<const std::uint8_t> highDefinitionArt(std::string_view baseName);

}  // namespace resources
