// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Text from outside (a path, a display name, an environment variable) made
// safe to print on a terminal: control characters and bytes that are not
// UTF-8 would otherwise move the cursor, change colours or garble the line.

#include <string>
#include <string_view>

namespace platform {

// The text with every control character (C0, DEL and C1) and every byte that
// is not part of valid UTF-8 written as \xNN, and a backslash as "\\".
// Everything else, letters of any script included, stays as it is.
[[nodiscard]] std::string printableText(std::string_view text);

}  // namespace platform
