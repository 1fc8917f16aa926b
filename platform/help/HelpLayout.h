// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Turns a help topic into lines of positioned text for a page of a given
// width. It knows nothing about fonts or drawing: the viewer passes a
// callback that measures text in each style, and draws the runs it gets
// back. Lay a topic out again when it is opened or the page width changes;
// drawing and scrolling then read the lines without further work.

#include "platform/help/HelpTopic.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TextStyle : std::uint8_t {
    Normal,   // running text
    Heading,  // the topic's title and its headings, in bold
    Link,     // a link to another topic
};

// Pixel width of a string drawn in a style. It must not depend on where the
// string is drawn, and a string's width must be the sum of its characters'
// widths closely enough that a run measured whole fits where its words did.
using MeasureText = std::function<int(std::string_view, TextStyle)>;

struct LayoutRun {
    std::string text;
    int x = 0;      // left edge in pixels from the page's left
    int width = 0;  // measured width, for underlining links and hit tests
    TextStyle style = TextStyle::Normal;
    std::string link;  // topic id for a Link run, else empty
};

enum class LineKind : std::uint8_t {
    Title,    // the topic's title (Heading runs)
    Heading,  // a heading inside the topic (Heading or Link runs)
    Text,     // paragraphs, list items and definitions
    Gap,      // space between blocks; it has no runs
};

struct LayoutLine {
    LineKind kind = LineKind::Text;
    std::vector<LayoutRun> runs;
};

class HelpLayout {
public:
    HelpLayout(int pageWidth, MeasureText measure);

    // Lays out the title and every block of the topic. No run reaches past
    // the page width unless a single character is wider than the page.
    [[nodiscard]] std::vector<LayoutLine> layout(const HelpTopic& topic) const;

private:
    using Lines = std::vector<std::vector<LayoutRun>>;

    [[nodiscard]] Lines wrap(const std::vector<HelpSpan>& spans, TextStyle base, int left,
                             int right) const;
    void layoutDefinitions(const std::vector<HelpBlock>& blocks, std::size_t first,
                           std::size_t last, std::vector<LayoutLine>& out) const;

    int pageWidth_;
    MeasureText measure_;
};

// Convenience for the common case of one layout.
[[nodiscard]] std::vector<LayoutLine> layoutTopic(const HelpTopic& topic, int pageWidth,
                                                  const MeasureText& measure);

}  // namespace platform
