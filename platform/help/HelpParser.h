// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads the text of a help file line by line into topics. See
// docs/HELP-FORMAT.md for the format; parseHelpFile (HelpFile.h) is the way
// in for callers.

#include "platform/help/HelpTopic.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class HelpParser {
public:
    // Parses the whole text. On a fault returns nothing and leaves a message
    // beginning with "line N: " in error().
    [[nodiscard]] std::optional<std::vector<HelpTopic>> parse(std::string_view text);

    [[nodiscard]] const std::string& error() const { return error_; }

private:
    struct PendingLink {
        std::size_t topic;
        std::size_t block;
        bool inTerm;
        std::size_t span;
        int line;
    };

    [[nodiscard]] bool parseLine(std::string_view line);
    [[nodiscard]] bool parseDirective(std::string_view line);
    [[nodiscard]] bool startTopic(std::string_view id);
    [[nodiscard]] bool finishTopic();
    [[nodiscard]] bool openBlock(HelpBlockKind kind, std::string_view text);
    [[nodiscard]] bool appendText(std::vector<HelpSpan>& spans, std::string_view text,
                                  bool inTerm);
    [[nodiscard]] bool resolveLinks();
    void closeBlock() { blockOpen_ = false; }
    bool fail(int line, std::string message);

    std::vector<HelpTopic> topics_;
    std::unordered_map<std::string, std::size_t> topicIndex_;
    std::unordered_map<std::string, std::size_t> keywordOwner_;
    std::vector<PendingLink> links_;
    std::string error_;
    int lineNumber_ = 0;
    bool inTopic_ = false;
    bool bodyStarted_ = false;
    bool titleSeen_ = false;
    bool blockOpen_ = false;
};

}  // namespace platform
