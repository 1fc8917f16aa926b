#pragma once

// Where the program's data lives: <prefix>/share/kovani beside the
// <prefix>/bin that holds the program, in an installed tree and in the
// build tree alike.

#include <filesystem>
#include <string_view>

namespace kovani {

[[nodiscard]] std::filesystem::path dataDirectory();
[[nodiscard]] std::filesystem::path dataFile(std::string_view name);

}  // namespace kovani
