// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Renaming that never replaces a file already under the new name: the player
// may keep something there that no program of ours made. The result is empty
// on success; std::errc::file_exists means the new name was taken.

#include <filesystem>
#include <system_error>

namespace platform {

[[nodiscard]] std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace platform
