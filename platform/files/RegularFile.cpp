// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/RegularFile.h"

#include "platform/files/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace platform {

namespace {

// Why what stands under a name is not read, or empty for a regular file.
std::string refusalOfType(mode_t mode)
{
    if (S_ISREG(mode)) {
        return {};
    }
    if (S_ISDIR(mode)) {
        return "it is a folder, not a file";
    }
    if (S_ISFIFO(mode)) {
        return "it is a pipe, not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a file";
    }
    return "it is not a regular file";
}

RegularFileRead refused(std::string why, std::error_code error)
{
    RegularFileRead result;
    result.why = std::move(why);
    result.error = error;
    return result;
}

RegularFileRead refusedFor(int error)
{
    return refused(std::generic_category().message(error), {error, std::generic_category()});
}

RegularFileRead refusedAs(mode_t mode, std::string why)
{
    return refused(std::move(why), std::make_error_code(S_ISDIR(mode) ? std::errc::is_a_directory
                                                                      : std::errc::not_supported));
}

}  // namespace

RegularFileRead readRegularFile(const std::filesystem::path& path, std::size_t limit)
{
    // The type is looked at before the file is opened, so that opening has
    // no effect on a device; the open file is looked at again in case the
    // name changed in between.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        const int error = errno;
        RegularFileRead result = refusedFor(error);
        // A name below a file names nothing.
        result.missing = error == ENOENT || error == ENOTDIR;
        return result;
    }
    if (std::string why = refusalOfType(named.st_mode); !why.empty()) {
        return refusedAs(named.st_mode, std::move(why));
    }
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0) {
        return refusedFor(errno);
    }
    if (std::string why = refusalOfType(opened.st_mode); !why.empty()) {
        return refusedAs(opened.st_mode, std::move(why));
    }
    // The size may change while we read: never take more than the limit
    // and one byte to tell that there was more.
    // The buffer starts at the size the file says it has (plus the byte
    // that tells of more) and grows only if the file grows meanwhile: a
    // small file costs a small buffer, however large the limit.
    RegularFileRead result;
    const auto stated = static_cast<std::size_t>(std::max<off_t>(opened.st_size, 0));
    result.bytes.resize(std::min(stated, limit) + 1);
    std::size_t length = 0;
    while (length < limit + 1) {
        if (length == result.bytes.size()) {
            result.bytes.resize(std::min(result.bytes.size() * 2, limit + 1));
        }
        const ssize_t n = ::read(fd.get(), result.bytes.data() + length, result.bytes.size() - length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return refusedFor(errno);
        }
        if (n == 0) {
            break;
        }
        length += static_cast<std::size_t>(n);
    }
    result.cutShort = length > limit;
    result.bytes.resize(result.cutShort ? limit : length);
    result.read = true;
    return result;
}

}  // namespace platform
