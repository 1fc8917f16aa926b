// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Profile files: ordinary ini files of "[Section]" headers and "key=value"
// lines, read whole into memory and written back whole. Writing a key keeps
// every other section, key, comment and blank line as it was. Sections and
// keys match whatever their letter case.

#include <cstddef>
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

    [[nodiscard]] static ProfileFile parse(std::string_view text);

    [[nodiscard]] std::optional<std::string> value(std::string_view section, std::string_view key) const;
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    // The integer value of a key, read as the leading decimal number of its
    // text (an optional sign, then digits); a missing key gives
    // `defaultValue`, a value with no leading number gives 0.
    [[nodiscard]] int intValue(std::string_view section, std::string_view key, int defaultValue) const;

    [[nodiscard]] std::string text() const;

private:
    std::vector<std::string> lines_;
};

// A profile is a few hundred bytes; anything far larger is not one.
inline constexpr std::size_t kMaxProfileSize = std::size_t{1} << 20;

struct ProfileRead {
    ProfileFile file;     // the contents; empty when the file is missing or refused
    std::string refusal;  // why the file was left alone; empty when read or missing
};

// Reads a profile file whole. Only a regular file of at most
// kMaxProfileSize bytes is read: a FIFO, device or directory under the name
// is refused without waiting on it, as is a file that cannot be read. A
// missing file reads as empty and is no refusal.
[[nodiscard]] ProfileRead readProfileFile(const std::filesystem::path& path);

// Writes the profile over `path` so that the old file stays whole until the
// new one is complete on the disk: through a temporary file beside the real
// file (a symbolic link is followed and stays a link), which keeps the old
// file's permissions, is flushed and then renamed into place. Creates the
// folder when needed. Returns why it failed, or an empty text.
[[nodiscard]] std::string writeProfileFile(const std::filesystem::path& path, const ProfileFile& file);

// Where the profile `fileName` lives: $XDG_CONFIG_HOME/kovani, or else
// ~/.config/kovani, where ~ is $HOME or, when that is unset or not an
// absolute path, the home folder of the user's account. Nothing when the
// user has no home folder: the settings are then not kept.
[[nodiscard]] std::optional<std::filesystem::path> profilePath(std::string_view fileName);

// The player's data folder of the program `name`: $XDG_DATA_HOME/name, or
// else ~/.local/share/name with ~ found as for profilePath. Nothing when the
// user has no home folder.
[[nodiscard]] std::optional<std::filesystem::path> dataFolderPath(std::string_view name);

// The folder of what the program `name` keeps between its runs that is
// neither a setting nor the player's data (the game in play):
// $XDG_STATE_HOME/name, or else ~/.local/state/name. Nothing when the user
// has no home folder.
[[nodiscard]] std::optional<std::filesystem::path> stateFolderPath(std::string_view name);

}  // namespace platform
