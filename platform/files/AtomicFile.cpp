// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/AtomicFile.h"

#include "platform/files/RenameNoReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

namespace platform {

namespace {

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

mode_t modeForNewFile(const std::filesystem::path& target)
{
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        return existing.st_mode & 07777;
    }
    // The umask can only be read by setting it and putting it straight back.
    // Files are written from more than one thread (the game in play is kept
    // in the background), and two such pairs running at once could leave
    // the mask at 0; so it is read once, the first time, which C++ makes
    // happen on one thread only. Nothing in the program changes it.
    static const mode_t mask = [] {
        const mode_t found = ::umask(0);
        ::umask(found);
        return found;
    }();
    return 0666 & ~mask;
}

// Flushing the directory makes the rename itself survive a power cut. A file
// system that cannot do it still has the renamed file, so failure is ignored.
void syncDirectory(const std::filesystem::path& directory)
{
    const UniqueFd fd(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        ::fsync(fd.get());
    }
}

}  // namespace

std::optional<std::filesystem::path> followLinks(std::filesystem::path path)
{
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
            return path;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) {
            return std::nullopt;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::nullopt;
}

std::optional<AtomicFile> AtomicFile::create(const std::filesystem::path& target, std::error_code& error)
{
    error.clear();
    // The temporary name is hidden and short enough for any target name.
    const std::string stem = target.filename().string().substr(0, 32);
    std::string pattern = (target.parent_path() / ("." + stem + ".XXXXXX")).string();
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid()) {
        error = lastError();
        return std::nullopt;
    }
    AtomicFile file(target, pattern, std::move(fd));
    if (::fchmod(file.fd_.get(), modeForNewFile(target)) != 0) {
        error = lastError();
        return std::nullopt;
    }
    return file;
}

AtomicFile::AtomicFile(std::filesystem::path target, std::filesystem::path temporary, UniqueFd fd)
    : target_(std::move(target)), temporary_(std::move(temporary)), fd_(std::move(fd))
{
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::move(other.fd_)),
      finished_(other.finished_),
      committed_(std::exchange(other.committed_, true)),
      finishError_(other.finishError_)
{
}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept
{
    if (this != &other) {
        discard();
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        fd_ = std::move(other.fd_);
        finished_ = other.finished_;
        committed_ = std::exchange(other.committed_, true);
        finishError_ = other.finishError_;
    }
    return *this;
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    fd_.reset();
    if (!committed_ && !temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
    committed_ = true;
}

std::error_code AtomicFile::write(std::span<const std::byte> bytes)
{
    if (!fd_.valid()) {
        return std::make_error_code(std::errc::bad_file_descriptor);
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return lastError();
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code AtomicFile::finish()
{
    if (finished_) {
        return finishError_;
    }
    finished_ = true;
    if (!fd_.valid()) {
        finishError_ = std::make_error_code(std::errc::bad_file_descriptor);
    } else if (::fsync(fd_.get()) != 0) {
        finishError_ = lastError();
        fd_.reset();
    } else if (::close(fd_.release()) != 0) {
        finishError_ = lastError();
    }
    return finishError_;
}

std::error_code AtomicFile::commit(Replace replace)
{
    if (committed_) {
        return std::make_error_code(std::errc::bad_file_descriptor);
    }
    if (const std::error_code error = finish()) {
        return error;
    }
    if (replace == Replace::No) {
        if (const std::error_code error = renameNoReplace(temporary_, target_)) {
            return error;
        }
    } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return lastError();
    }
    committed_ = true;
    syncDirectory(target_.parent_path());
    return {};
}

}  // namespace platform
