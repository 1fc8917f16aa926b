// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DataFiles.h"

#include <cstdlib>
#include <system_error>

namespace kovani {

// Takes a non-empty environment override as it stands, otherwise works from the folder of the
// running program. If the link to the program cannot be read, the result is relative to the
// current folder.
std::filesystem::path dataDirectory()
{
    // KOVANI_DATA_DIR lets a packager or a test point elsewhere.
    if (const char* overridden = std::getenv("KOVANI_DATA_DIR"); overridden != nullptr && overridden[0] != '\0') {
        return overridden;
    }
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "share/kovani";
    }
    // Folds any ".." parts by text alone, without touching the disk.
    return (program.parent_path() / KOVANI_DATA_FROM_PROGRAM).lexically_normal();
}

std::filesystem::path dataFile(std::string_view name) { return dataDirectory() / name; }

}  // namespace kovani
