// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/profile/ProfileFile.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <span>
#include <system_error>

namespace platform {

namespace {

// The result is a view into the caller's characters, so it lives only as long as they do. A text
// of nothing but blanks comes out empty.
std::string_view trim(std::string_view s)
{
    // The cast matters: std::isspace is undefined for a negative char, which a byte above 127 can
    // be.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The section name of a "[Name]" line, or nothing for any other line.
std::optional<std::string_view> sectionOf(std::string_view line)
{
    line = trim(line);
    if (line.size() >= 2 && line.front() == '[') {
        // Whatever follows the first ']' is ignored, so " [ Game ] x" names the section "Game". A
        // line without ']' is no header and may still be read as a key.
        const auto close = line.find(']');
        if (close != std::string_view::npos) {
            return trim(line.substr(1, close - 1));
        }
    }
    return std::nullopt;
}

// Blank lines count as comments too, so keyOf passes over both.
bool isComment(std::string_view line)
{
    line = trim(line);
    return line.empty() || line.front() == ';' || line.front() == '#';
}

// The key of a "key=value" line.
std::optional<std::string_view> keyOf(std::string_view line)
{
    // Headers are ruled out before '=' is looked for, so "[a=b]" is a section and not a key.
    if (isComment(line) || sectionOf(line)) {
        return std::nullopt;
    }
    // The first '=' divides the line: "a=b=c" has the key "a" and the value "b=c".
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    return trim(line.substr(0, eq));
}

// With the limit at 1 << 20 bytes this says 1024 KiB.
std::string tooLarge() { return "it is larger than " + std::to_string(kMaxProfileSize / 1024) + " KiB"; }

// Unset, empty and relative values all fail here; a relative one would depend on the working
// directory.
bool isAbsoluteDirectoryName(const char* value) { return value != nullptr && value[0] == '/'; }

std::optional<std::filesystem::path> homeFolder()
{
    if (const char* home = std::getenv("HOME"); isAbsoluteDirectoryName(home)) {
        return std::filesystem::path(home);
    }
    // Without a usable HOME, the account's own home folder: never a shared
    // folder, where another user could make the settings folder first.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the account has no entry, and only a null found tells that.
    // The strings of the entry lie in buffer, so the path must be copied out before it goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
        && isAbsoluteDirectoryName(found->pw_dir)) {
        return std::filesystem::path(found->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

ProfileFile ProfileFile::parse(std::string_view text)
{
    ProfileFile file;
    while (!text.empty()) {
        // Without a further '\n' end is npos, and substr then takes all that is left. "a\r\nb\n"
        // gives the two lines "a" and "b": the last newline adds no empty line.
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        file.lines_.emplace_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return file;
}

// The first matching key wins, and a section whose header appears again is searched there too.
// Keys above the first header are never found. "key=" gives an empty text, which is not the same
// as a missing key.
std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const
{
    bool inSection = false;
    for (const std::string& line : lines_) {
        if (const auto name = sectionOf(line)) {
            inSection = equalNoCase(*name, section);
        } else if (inSection) {
            const auto lineKey = keyOf(line);
            if (lineKey && equalNoCase(*lineKey, key)) {
                // keyOf has accepted the line, so the '=' is certain to be there.
                return std::string(trim(std::string_view(line).substr(line.find('=') + 1)));
            }
        }
    }
    return std::nullopt;
}

int ProfileFile::intValue(std::string_view section, std::string_view key, int defaultValue) const
{
    const auto text = value(section, key);
    if (!text) {
        return defaultValue;
    }
    // The leading number of the text; anything else gives 0. Values too large
    // for an int stop growing at its limit rather than wrapping.
    std::string_view s = *text;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    long long result = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            break;
        }
        // The limit is applied at every digit, so result * 10 always fits a long long however long
        // the text is. "99999999999" gives 2147483647, and with a minus sign -2147483647.
        result = std::min<long long>(result * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(negative ? -result : result);
}

// Replaces the first line value() would find for this key, or else adds one to the section, or
// else adds the section at the end.
void ProfileFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    std::string newLine;
    newLine.reserve(key.size() + 1 + value.size());
    newLine.append(key);
    newLine.push_back('=');
    newLine.append(value);

    bool inSection = false;
    std::optional<std::size_t> sectionEnd;  // where a new key of the section goes
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (const auto name = sectionOf(lines_[i])) {
            inSection = equalNoCase(*name, section);
            if (inSection) {
                // A section with no lines of its own gets the key directly below its header. If
                // the header appears more than once, the last one takes the new key.
                sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        const auto lineKey = keyOf(lines_[i]);
        if (lineKey && equalNoCase(*lineKey, key)) {
            // The whole line is replaced, so the key takes the caller's spelling and spaces around
            // '=' are not kept.
            lines_[i] = std::move(newLine);
            return;
        }
        // Blank lines do not move the place, so a new key goes above the gap before the next
        // section. For "[A]", "x=1", "", "[B]" the place is index 2.
        if (!trim(lines_[i]).empty()) {
            sectionEnd = i + 1;
        }
    }
    if (sectionEnd) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), std::move(newLine));
        return;
    }
    // One blank line sets the new section apart, unless the file is empty or already ends in one.
    if (!lines_.empty() && !trim(lines_.back()).empty()) {
        lines_.emplace_back();
    }
    std::string header;
    header.reserve(section.size() + 2);
    header.push_back('[');
    header.append(section);
    header.push_back(']');
    lines_.push_back(std::move(header));
    lines_.push_back(std::move(newLine));
}

// Each line ends in '\n', the last included, so a file read with "\r\n" endings is written back
// with '\n' alone.
std::string ProfileFile::text() const
{
    std::string out;
    for (const std::string& line : lines_) {
        out += line;
        out += '\n';
    }
    return out;
}

ProfileRead readProfileFile(const std::filesystem::path& path)
{
    const RegularFileRead read = readRegularFile(path, kMaxProfileSize);
    if (read.missing) {
        return {};
    }
    if (!read.read) {
        return {{}, read.why};
    }
    // A profile cut short must not be parsed: writing it back would lose the rest.
    if (read.cutShort) {
        return {{}, tooLarge()};
    }
    return {ProfileFile::parse(read.bytes), {}};
}

std::string writeProfileFile(const std::filesystem::path& path, const ProfileFile& file)
{
    const std::optional<std::filesystem::path> target = followLinks(path);
    if (!target) {
        return "its symbolic links cannot be followed";
    }
    std::error_code error;
    // A bare file name has no parent path, so there is no folder to create.
    if (target->has_parent_path()) {
        std::filesystem::create_directories(target->parent_path(), error);
        if (error) {
            return error.message();
        }
    }
    std::optional<AtomicFile> out = AtomicFile::create(*target, error);
    if (!out) {
        return error.message();
    }
    const std::string content = file.text();
    // The commit runs only when the write gave no error; error holds whichever of the two failed.
    if ((error = out->write(std::as_bytes(std::span(content.data(), content.size())))) || (error = out->commit())) {
        return error.message();
    }
    return {};
}

namespace {

// $VARIABLE/name when the variable holds an absolute path, else
// ~/fallback/name.
std::optional<std::filesystem::path> userFolder(const char* variable, const char* fallback, std::string_view name)
{
    // An unset, empty or relative variable falls through to the home folder.
    if (const char* base = std::getenv(variable); isAbsoluteDirectoryName(base)) {
        return std::filesystem::path(base) / name;
    }
    if (auto home = homeFolder()) {
        return *home / fallback / name;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> dataFolderPath(std::string_view name)
{
    return userFolder("XDG_DATA_HOME", ".local/share", name);
}

std::optional<std::filesystem::path> stateFolderPath(std::string_view name)
{
    return userFolder("XDG_STATE_HOME", ".local/state", name);
}

std::optional<std::filesystem::path> profilePath(std::string_view fileName)
{
    // Only the last part of the name is kept: "a/b.ini" becomes "b.ini", directly inside the
    // kovani folder.
    const std::filesystem::path name = std::filesystem::path(fileName).filename();
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); isAbsoluteDirectoryName(config)) {
        return std::filesystem::path(config) / "kovani" / name;
    }
    if (auto home = homeFolder()) {
        return *home / ".config" / "kovani" / name;
    }
    return std::nullopt;
}

}  // namespace platform
