// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/CaseInsensitiveLookup.h"

#include <algorithm>
#include <system_error>

namespace platform {

namespace {

// Finds a directory entry whose name differs from the wanted one only in ASCII letter case. The
// path is tried as spelled first, and the parent directory is read only when that fails. A single
// match replaces the path; several are returned as candidates with the path left as given. Just
// the last name is matched loosely, so the folders before it must be spelled as they are on disk.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

LookupResult findIgnoringCase(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    LookupResult result;
    result.path = path;

    std::error_code error;
    // The link itself is examined, so a symbolic link with a missing target still counts as an
    // exact match.
    if (fs::symlink_status(path, error).type() != fs::file_type::not_found && !error) {
        result.match = NameMatch::Exact;
        return result;
    }

    const std::string wanted = path.filename().string();
    if (wanted.empty() || wanted == "." || wanted == "..") {
        return result;
    }
    const fs::path directory = path.parent_path();
    fs::directory_iterator entries(directory.empty() ? fs::path(".") : directory, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::string name = entries->path().filename().string();
        if (equalIgnoringAsciiCase(name, wanted)) {
            result.candidates.push_back(std::move(name));
        }
    }

    if (result.candidates.size() == 1) {
        result.match = NameMatch::OtherCase;
        result.path = directory / result.candidates.front();
        result.candidates.clear();
    } else if (result.candidates.size() > 1) {
        result.match = NameMatch::Several;
        // Directory order is unspecified; sorting makes the list repeatable.
        std::sort(result.candidates.begin(), result.candidates.end());
    }
    return result;
}

}  // namespace platform
