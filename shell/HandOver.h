// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a second start of the game asks of the game already running on the
// display: a numbered deal, a saved game, or only to come to the top.

#include <cstdint>
#include <string>
#include <string_view>

namespace kovani {

struct HandOverRequest {
    enum class Kind { Raise, Deal, Open };
    Kind kind = Kind::Raise;
    std::uint32_t dealNumber = 0;
    std::string path;  // absolute
};

// The request of a start with `dealNumber` (0 for none) or the saved game
// at `path` (empty for none; a relative path counts from the current
// folder): "deal N", "open PATH", or empty.
[[nodiscard]] std::string handOverRequest(std::uint32_t dealNumber, const std::string& path);

// Reads a request; anything else than what handOverRequest makes is a
// bare raise.
[[nodiscard]] HandOverRequest parseHandOverRequest(std::string_view request);

}  // namespace kovani
