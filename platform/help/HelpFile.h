// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A parsed help file: its topics in file order, found by id (for links) or
// by keyword (for the program's help requests).

#include "platform/help/HelpTopic.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class HelpFile {
public:
    // The topics must already have been checked by the parser: ids and
    // keywords unique, links resolved.
    explicit HelpFile(std::vector<HelpTopic> topics);

    [[nodiscard]] const std::vector<HelpTopic>& topics() const { return topics_; }

    // Keywords match whatever their letter case and the blanks around them,
    // so "  keyboard COMMANDS " finds the topic with the keyword
    // "Keyboard commands". Returns nullptr when no topic has the keyword.
    [[nodiscard]] const HelpTopic* findByKeyword(std::string_view keyword) const;

    // Ids are matched exactly. Returns nullptr for an unknown id.
    [[nodiscard]] const HelpTopic* findById(std::string_view id) const;

    // The form in which keywords are compared: blanks around removed, ASCII
    // letters in lower case. Other bytes (accented letters in UTF-8) are kept.
    [[nodiscard]] static std::string normalizeKeyword(std::string_view keyword);

private:
    std::vector<HelpTopic> topics_;
    std::unordered_map<std::string, std::size_t> byKeyword_;
    std::unordered_map<std::string, std::size_t> byId_;
};

// Parses the text of a help file (the format is described in
// docs/HELP-FORMAT.md). On a fault returns nothing and, when `error` is
// given, puts there a message that starts with the line number.
[[nodiscard]] std::optional<HelpFile> parseHelpFile(std::string_view text, std::string* error);

// Reads and parses a help file. Messages start with the file's path.
[[nodiscard]] std::optional<HelpFile> loadHelpFile(const std::filesystem::path& path,
                                                   std::string* error);

}  // namespace platform
