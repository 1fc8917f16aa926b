// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file that reaches its name only when it is complete. The bytes go to a
// temporary file in the target's directory; commit() flushes them to the disk,
// closes the file and renames it over the target in one step. A write that
// fails, or a program that stops half-way, leaves the target as it was; an
// AtomicFile destroyed without a successful commit removes its temporary file.
//
// The new file takes the permission bits of the file it replaces, or those a
// newly created file would get under the current umask.

#include "platform/files/UniqueFd.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

namespace platform {

class AtomicFile {
public:
    [[nodiscard]] static std::optional<AtomicFile> create(const std::filesystem::path& target, std::error_code& error);

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    ~AtomicFile();

    // Writes all of `bytes` or reports why not.
    [[nodiscard]] std::error_code write(std::span<const std::byte> bytes);

    // Flushes the bytes to the disk and closes the temporary file. commit()
    // does this itself; a caller may call it first to know that the contents
    // are safe before it moves other files.
    [[nodiscard]] std::error_code finish();

    // Renames the finished file over the target; with Replace::No it takes
    // the name only while nothing is there (std::errc::file_exists if
    // something is).
    enum class Replace : bool { No, Yes };
    [[nodiscard]] std::error_code commit(Replace replace = Replace::Yes);

    [[nodiscard]] const std::filesystem::path& target() const { return target_; }
    [[nodiscard]] const std::filesystem::path& temporaryPath() const { return temporary_; }

private:
    AtomicFile(std::filesystem::path target, std::filesystem::path temporary, UniqueFd fd);
    void discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    UniqueFd fd_;
    bool finished_ = false;
    bool committed_ = false;
    std::error_code finishError_;
};

// Where a write through `path` lands: the file at the end of its chain of
// symbolic links (a link's relative target counts from the link's folder),
// so that a link given as the target stays a link. The last name need not
// exist. Nothing when the chain cannot be followed (a loop, say).
[[nodiscard]] std::optional<std::filesystem::path> followLinks(std::filesystem::path path);

}  // namespace platform
