// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/RenameNoReplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    const int renameError = errno;
    if (renameError != EINVAL && renameError != ENOSYS && renameError != ENOTSUP) {
        return {renameError, std::generic_category()};
    }

    // Some file systems refuse the flag. A hard link cannot replace anything
    // either, so link the new name first and drop the old one after.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return {errno, std::generic_category()};
    }
    if (::unlink(from.c_str()) != 0) {
        const int unlinkError = errno;
        // Both names now hold the file; take the new one back so the caller
        // sees the state it started from.
        ::unlink(to.c_str());
        return {unlinkError, std::generic_category()};
    }
    return {};
}

std::error_code setAsideDamaged(const std::filesystem::path& file, std::filesystem::path& aside)
{
    const std::string base = file.string() + ".damaged";
    std::error_code error;
    aside = base;
    for (int n = 2; n <= 1000; ++n) {
        error = renameNoReplace(file, aside);
        if (error != std::errc::file_exists) {
            break;
        }
        aside = base + "-" + std::to_string(n);
    }
    return error;
}

}  // namespace platform
