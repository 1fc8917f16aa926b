// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/RecordFile.h"

#include "platform/files/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace kovani {

namespace {

// The error's own text, as a part of a sentence.
std::string plainly(std::error_code error)
{
    std::string text = error.message();
    // Only the first letter is lowered, and only when no second capital follows, so "Invalid
    // argument" becomes "invalid argument" while a text opening with an abbreviation in capitals
    // keeps it.
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || text[1] < 'A' || text[1] > 'Z')) {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

}  // namespace

std::error_code writeRecordFile(const std::filesystem::path& file, std::span<const std::byte> bytes)
{
    const std::filesystem::path folder = file.parent_path();
    std::error_code error;
    // A bare file name has no folder part, so nothing is made for it.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        // The folders above it, then the state folder, the player's alone:
        // what they play is nobody else's business.
        error.clear();
        // These upper folders get the usual permissions; only the last one, made by mkdir below,
        // is closed to others.
        if (folder.has_parent_path()) {
            std::filesystem::create_directories(folder.parent_path(), error);
        }
        // EEXIST is no failure, since another run may have made the folder after the check above.
        // A folder already there keeps its permissions.
        if (!error && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            error = {errno, std::generic_category()};
        }
        if (error) {
            return error;
        }
    }
    std::optional<platform::AtomicFile> out = platform::AtomicFile::create(file, error);
    if (!out) {
        return error;
    }
    // A failed write returns before commit(), the step that gives the file its name.
    if ((error = out->write(bytes))) {
        return error;
    }
    return out->commit();
}

std::string writeFailureInWords(std::error_code error)
{
    // std::errc has no name for an exceeded disk quota, so its raw number is compared. The other
    // tests match errors of both the generic and the system category.
    if (error == std::errc::no_space_on_device || error.value() == EDQUOT) {
        return "the disk is full";
    }
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted
        || error == std::errc::read_only_file_system) {
        return "the folder cannot be written";
    }
    if (error == std::errc::is_a_directory) {
        return "a folder stands in its place";
    }
    if (error == std::errc::not_a_directory) {
        return "a file stands in place of its folder";
    }
    if (error == std::errc::io_error) {
        return "the disk cannot be written";
    }
    return plainly(error);
}

std::string readFailureInWords(const std::filesystem::path& file, const platform::RegularFileRead& read)
{
    const std::error_code error = read.error;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        // A bare file name lies in the current folder, hence ".".
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        // Reaching a file needs search permission (X_OK) on its folder, so a refusal there blames
        // the folder and otherwise the file.
        return ::access(folder.c_str(), X_OK) != 0 ? "the folder cannot be opened" : "you may not read the file";
    }
    if (error == std::errc::is_a_directory) {
        return "a folder stands in its place";
    }
    if (error == std::errc::not_supported) {
        return "what stands in its place is not a file";
    }
    if (error == std::errc::io_error) {
        return "the disk cannot be read";
    }
    return plainly(error);
}

}  // namespace kovani
