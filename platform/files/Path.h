// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Splitting a path into directory, name and extension and putting it back
// together, the way the game's file names were handled on its original disks,
// but with this host's rules for what a directory is: "/" separates
// components and a backslash is an ordinary character of a name. No drive
// letters exist here, so "C:FRIDAY" is simply a name.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct PathParts {
    std::string directory;  // up to and including the last "/", or empty
    std::string name;       // the last component without its extension
    std::string extension;  // from the last "." of the last component, or empty
};

// The extension starts at the last "." of the last component, unless that
// dot is the component's first character: ".profile" is a name, as it is
// everywhere else on this host. The components "." and ".." are directories.
[[nodiscard]] PathParts splitPath(std::string_view path);
[[nodiscard]] std::string joinPath(const PathParts& parts);

// At most `count` characters of UTF-8 text, never ending inside a character.
// Bytes that are not valid UTF-8 count one each.
[[nodiscard]] std::string cutToCharacters(std::string_view text, std::size_t count);

// The old disks' limits on the parts of a name: 8 characters of name and 4 of
// extension, the dot included. The directory is left as it is.
inline constexpr std::size_t kDosNameLength = 8;
inline constexpr std::size_t kDosExtensionLength = 4;
[[nodiscard]] PathParts withDosLengths(PathParts parts);

// True when the host can take the path: shorter than PATH_MAX as a whole and
// no component longer than NAME_MAX bytes.
[[nodiscard]] bool fitsHostLimits(std::string_view path);

}  // namespace platform
