// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pieces a help topic's text is made of, as the parser leaves them and
// the layout step reads them. They hold text only; how it looks on screen is
// decided by HelpLayout.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A stretch of text, either plain or a link to another topic. A link's text
// is what the reader sees; `link` names the topic it leads to.
struct HelpSpan {
    std::string text;
    std::string link;  // topic id, empty for plain text

    [[nodiscard]] bool isLink() const { return !link.empty(); }
    bool operator==(const HelpSpan&) const = default;
};

enum class HelpBlockKind : std::uint8_t {
    Paragraph,   // running text, wrapped to the page
    Heading,     // a one-line heading inside a topic
    Bullet,      // one item of a bulleted list
    Definition,  // a term (a key, a menu item) with its description beside it
};

struct HelpBlock {
    HelpBlockKind kind = HelpBlockKind::Paragraph;
    std::vector<HelpSpan> term;  // Definition only: the left column
    std::vector<HelpSpan> text;  // the block's text; for a Definition, its description
    int line = 0;                // line of the help file where the block starts

    bool operator==(const HelpBlock&) const = default;
};

}  // namespace platform
