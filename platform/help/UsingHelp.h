// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The viewer's own page on how to use help, kept apart from kovani.hlp as
// the classic viewer kept it. It is the text of a small help file in the
// usual format; parse it with parseHelpFile and open the keyword "Using help".

#include <string_view>

namespace platform {

[[nodiscard]] std::string_view usingHelpText();

}  // namespace platform
