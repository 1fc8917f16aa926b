#pragma once

// Profile files: ordinary ini files of "[Section]" headers and "key=value"
// lines, read by key and written back one key at a time. Writing keeps every
// other section, key, comment and blank line as it was. Sections and keys
// match whatever their letter case.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileFile {
public:
    // An empty profile: what a missing file reads as.
    ProfileFile() = default;

    // Reads the file; a missing or unreadable file gives an empty profile.
    [[nodiscard]] static ProfileFile load(const std::filesystem::path& path);
    [[nodiscard]] static ProfileFile parse(std::string_view text);

    [[nodiscard]] std::optional<std::string> value(std::string_view section, std::string_view key) const;
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    [[nodiscard]] std::string text() const;

    // Writes through a temporary file in the same folder renamed over the
    // old one, creating the folder when needed. False when it failed.
    [[nodiscard]] bool save(const std::filesystem::path& path) const;

private:
    std::vector<std::string> lines_;
};

// The classic profile calls over the file named `fileName` in the player's
// configuration folder ($XDG_CONFIG_HOME/kovani, by default ~/.config/kovani).
[[nodiscard]] std::filesystem::path profilePath(std::string_view fileName);

// The integer value of a key, read as the leading decimal number of its text
// (an optional minus sign, then digits); a missing key gives `defaultValue`,
// a value with no leading number gives 0.
[[nodiscard]] int getProfileInt(std::string_view section, std::string_view key, int defaultValue,
                                std::string_view fileName);

// Sets a key's text; false when the file could not be written.
bool writeProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view fileName);

}  // namespace platform
