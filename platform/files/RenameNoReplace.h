// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Renaming that never replaces a file already under the new name: the player
// may keep something there that no program of ours made. The result is empty
// on success; std::errc::file_exists means the new name was taken.

#include <filesystem>
#include <system_error>

namespace platform {

[[nodiscard]] std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves a file that cannot be read out of the way, to NAME.damaged (or
// NAME.damaged-2 and on when that is taken), where the player can still look
// at it. Gives the new name, or the error.
[[nodiscard]] std::error_code setAsideDamaged(const std::filesystem::path& file, std::filesystem::path& aside);

}  // namespace platform
