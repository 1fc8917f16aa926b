// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Deal numbers in the game's window: drawn from the clock for Deal and the
// automatic deal, and named in the caption.

#include <cstdint>
#include <string>
#include <string_view>

namespace kovani {

// A deal number from 1 to 2^31 - 1 for a reading of a fine clock: readings
// a moment apart give numbers far apart.
[[nodiscard]] std::uint32_t dealNumberFrom(std::uint64_t ticks);

// "Kovani - Deal N", or the classic "Kovani" for 0 (no number).
[[nodiscard]] std::string dealCaption(std::uint32_t number);

// The number a caption made by dealCaption names; 0 for any other caption.
[[nodiscard]] std::uint32_t dealNumberInCaption(std::string_view caption);

}  // namespace kovani
