// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the program's data lives: <prefix>/share/kovani beside the
// <prefix>/bin (or <prefix>/games) that holds the program, in an installed
// tree and in the build tree alike. The path from the program's folder to
// the data is fixed when the build is configured.

#include <filesystem>
#include <string_view>

namespace kovani {

[[nodiscard]] std::filesystem::path dataDirectory();
[[nodiscard]] std::filesystem::path dataFile(std::string_view name);

}  // namespace kovani
