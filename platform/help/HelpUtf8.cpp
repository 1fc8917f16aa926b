// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help/HelpUtf8.h"

namespace platform::helputf8 {

// Walks from lead byte to lead byte. E2 82 AC passes as one sequence of three; E2 82 alone fails,
// as the sequence would run past the end.
bool isValid(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = sequenceLength(lead);
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
        }
        if (length >= 3) {
            // The second byte's range rules out overlong forms, surrogates
            // and code points above U+10FFFF.
            const auto second = static_cast<unsigned char>(text[i + 1]);
            // In order, these reject values below U+0800, surrogates, values below U+10000 and
            // values above U+10FFFF. Two-byte forms need no such test, since sequenceLength
            // refuses C0 and C1.
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)
                || (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Looks at the lead byte only, not at the bytes that follow. The result never exceeds the text's
// size, even for a sequence cut short.
std::size_t nextBoundary(std::string_view text, std::size_t pos)
{
    if (pos >= text.size()) {
        return text.size();
    }
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text[pos]));
    if (length == 0 || pos + length > text.size()) {
        return pos + 1;
    }
    return pos + length;
}

}  // namespace platform::helputf8
