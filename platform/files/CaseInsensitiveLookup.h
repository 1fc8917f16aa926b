// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finding an existing file by a name typed for a case-insensitive disk.
// Saved games come from disks where FRIDAY.KVN and friday.kvn are one file,
// while here they are two. The exact name wins; when it does not exist, the
// one entry of its directory whose name matches in any letter case is taken;
// when several match, the caller is told rather than handed a guess.
// Only the last component is matched this way: directories follow the host.
// Letters are compared in ASCII; other bytes must be equal.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class NameMatch { Exact, OtherCase, None, Several };

struct LookupResult {
    NameMatch match = NameMatch::None;
    // The name on disk for Exact and OtherCase; the name asked for otherwise.
    std::filesystem::path path;
    // For Several: the matching names in the directory, sorted.
    std::vector<std::string> candidates;

    [[nodiscard]] bool exists() const { return match == NameMatch::Exact || match == NameMatch::OtherCase; }
};

[[nodiscard]] bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

// A name that exists in any form (a dangling link included) is found; a
// directory that cannot be read finds nothing.
[[nodiscard]] LookupResult findIgnoringCase(const std::filesystem::path& path);

}  // namespace platform
