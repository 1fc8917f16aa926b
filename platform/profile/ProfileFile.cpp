#include "platform/profile/ProfileFile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

std::string_view trim(std::string_view s)
{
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
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The section name of a "[Name]" line, or nothing for any other line.
std::optional<std::string_view> sectionOf(std::string_view line)
{
    line = trim(line);
    if (line.size() >= 2 && line.front() == '[') {
        const auto close = line.find(']');
        if (close != std::string_view::npos) {
            return trim(line.substr(1, close - 1));
        }
    }
    return std::nullopt;
}

bool isComment(std::string_view line)
{
    line = trim(line);
    return line.empty() || line.front() == ';' || line.front() == '#';
}

// The key of a "key=value" line.
std::optional<std::string_view> keyOf(std::string_view line)
{
    if (isComment(line) || sectionOf(line)) {
        return std::nullopt;
    }
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    return trim(line.substr(0, eq));
}

}  // namespace

ProfileFile ProfileFile::parse(std::string_view text)
{
    ProfileFile file;
    while (!text.empty()) {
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

ProfileFile ProfileFile::load(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream content;
    content << in.rdbuf();
    return parse(content.str());
}

std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const
{
    bool inSection = false;
    for (const std::string& line : lines_) {
        if (const auto name = sectionOf(line)) {
            inSection = equalNoCase(*name, section);
        } else if (inSection) {
            const auto lineKey = keyOf(line);
            if (lineKey && equalNoCase(*lineKey, key)) {
                return std::string(trim(std::string_view(line).substr(line.find('=') + 1)));
            }
        }
    }
    return std::nullopt;
}

void ProfileFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    std::string newLine = std::string(key) + "=" + std::string(value);
    bool inSection = false;
    std::optional<std::size_t> sectionEnd;  // where a new key of the section goes
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (const auto name = sectionOf(lines_[i])) {
            inSection = equalNoCase(*name, section);
            if (inSection) {
                sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        const auto lineKey = keyOf(lines_[i]);
        if (lineKey && equalNoCase(*lineKey, key)) {
            lines_[i] = std::move(newLine);
            return;
        }
        if (!trim(lines_[i]).empty()) {
            sectionEnd = i + 1;
        }
    }
    if (sectionEnd) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), std::move(newLine));
        return;
    }
    if (!lines_.empty() && !trim(lines_.back()).empty()) {
        lines_.emplace_back();
    }
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(newLine));
}

std::string ProfileFile::text() const
{
    std::string out;
    for (const std::string& line : lines_) {
        out += line;
        out += '\n';
    }
    return out;
}

bool ProfileFile::save(const std::filesystem::path& path) const
{
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
    }
    std::filesystem::path temporary = path;
    temporary += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const std::string content = text();
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

std::filesystem::path profilePath(std::string_view fileName)
{
    std::filesystem::path folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::filesystem::path(home != nullptr && home[0] != '\0' ? home : "/tmp") / ".config";
    }
    return folder / "kovani" / std::filesystem::path(fileName).filename();
}

int getProfileInt(std::string_view section, std::string_view key, int defaultValue, std::string_view fileName)
{
    const auto text = ProfileFile::load(profilePath(fileName)).value(section, key);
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
        result = std::min<long long>(result * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(negative ? -result : result);
}

bool writeProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view fileName)
{
    const std::filesystem::path path = profilePath(fileName);
    ProfileFile file = ProfileFile::load(path);
    file.setValue(section, key, value);
    return file.save(path);
}

}  // namespace platform
