// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The little UTF-8 knowledge the help reader needs: whether a line is sound,
// and where one character ends so that a long word is never cut inside one.

#include <cstddef>
#include <string_view>

namespace platform::helputf8 {

// Length of the UTF-8 sequence starting with `lead`, or 0 when `lead` cannot
// start one.
[[nodiscard]] constexpr std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
[[nodiscard]] bool isValid(std::string_view text);

// The end of the character that starts at `pos`. For malformed text it
// steps one byte, so callers always make progress.
[[nodiscard]] std::size_t nextBoundary(std::string_view text, std::size_t pos);

}  // namespace platform::helputf8
