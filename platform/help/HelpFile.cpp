// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help/HelpFile.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace platform {

namespace {

// Reads a help file from disk and answers topic lookups by id or keyword. loadHelpFile checks the
// path and size, reads the text whole and leaves its meaning to parseHelpFile, passing failures on
// as an empty result and a message. HelpFile owns the topics and maps ids and normalized keywords
// to positions in that list, so a lookup gives a pointer into the object, or null.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

HelpFile::HelpFile(std::vector<HelpTopic> topics) : topics_(std::move(topics))
{
    for (std::size_t i = 0; i < topics_.size(); ++i) {
        // Positions, unlike pointers, stay right when the object is copied or moved.
        byId_.emplace(topics_[i].id, i);
        for (const std::string& keyword : topics_[i].keywords) {
            byKeyword_.emplace(normalizeKeyword(keyword), i);
        }
    }
}

const HelpTopic* HelpFile::findByKeyword(std::string_view keyword) const
{
    // Normalized just as the constructor's keys were, so " Printing " finds "printing".
    const auto found = byKeyword_.find(normalizeKeyword(keyword));
    return found == byKeyword_.end() ? nullptr : &topics_[found->second];
}

const HelpTopic* HelpFile::findById(std::string_view id) const
{
    const auto found = byId_.find(std::string(id));
    return found == byId_.end() ? nullptr : &topics_[found->second];
}

std::string HelpFile::normalizeKeyword(std::string_view keyword)
{
    while (!keyword.empty() && isBlank(keyword.front())) {
        keyword.remove_prefix(1);
    }
    while (!keyword.empty() && isBlank(keyword.back())) {
        keyword.remove_suffix(1);
    }
    std::string result(keyword);
    for (char& c : result) {
        // Only A to Z change, whatever the locale; the bytes of accented UTF-8 letters stay as
        // they are.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

std::optional<HelpFile> loadHelpFile(const std::filesystem::path& path, std::string* error)
{
    // Help files are a few tens of kilobytes; anything this big is not one,
    // and reading it whole would only waste memory.
    constexpr std::uintmax_t largestHelpFile = 4 * 1024 * 1024;
    auto report = [&](const std::string& message) {
        if (error != nullptr) {
            *error = path.string() + ": " + message;
        }
        return std::nullopt;
    };

    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        return report("is a folder, not a help file");
    }
    // Asked before opening, so an oversized file is never read. A missing file also ends here,
    // with the system's reason.
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code) {
        return report("cannot be read (" + code.message() + ")");
    }
    if (size > largestHelpFile) {
        return report("is too large to be a help file");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return report("cannot be opened");
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return report("could not be read to its end");
    }
    std::string message;
    std::optional<HelpFile> file = parseHelpFile(text, &message);
    if (!file) {
        return report(message);
    }
    return file;
}

}  // namespace platform
