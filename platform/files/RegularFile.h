// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading a file that the player or another program may have replaced by
// anything: only a regular file is read, a pipe is never waited on and a
// device never opened, and no more than a limit is taken into memory.

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

struct RegularFileRead {
    bool read = false;     // the file was read (up to the limit)
    bool missing = false;  // nothing stands under the name
    bool cutShort = false; // the file holds more than the limit; `bytes` has the limit's worth
    std::string bytes;
    std::string why;       // when not read: the reason, for the player
    // When not read: what failed, an errno, or is_a_directory, or
    // not_supported for a pipe, a device or anything else that is no file.
    std::error_code error;
};

[[nodiscard]] RegularFileRead readRegularFile(const std::filesystem::path& path, std::size_t limit);

}  // namespace platform
