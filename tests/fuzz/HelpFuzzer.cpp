// SPDX-License-Identifier: GPL-3.0-or-later
// A help file whatever its text: the parser, the look-ups the viewer makes,
// and the layout of every topic at a few page widths, checked against what
// the layout promises: no text lost, no character cut in half, nothing past
// the page but a single character too wide for it, links that lead to a
// topic.

#include "platform/help/HelpFile.h"
#include "platform/help/HelpLayout.h"
#include "platform/help/HelpUtf8.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace platform;
using kovani::fuzz::check;

namespace {

// A font of uneven widths: each character as wide as its first byte says,
// headings a pixel wider; the width of a text is the sum of its characters'.
int measure(std::string_view text, TextStyle style)
{
    int width = 0;
    for (std::size_t at = 0; at < text.size(); at = helputf8::nextBoundary(text, at)) {
        width += 3 + static_cast<unsigned char>(text[at]) % 7 + (style == TextStyle::Heading ? 1 : 0);
    }
    return width;
}

std::size_t nonBlank(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text) {
        count += c != ' ' ? 1 : 0;
    }
    return count;
}

std::size_t nonBlank(const std::vector<HelpSpan>& spans)
{
    std::size_t count = 0;
    for (const HelpSpan& span : spans) {
        count += nonBlank(span.text);
    }
    return count;
}

void checkLayout(const HelpFile& file, const HelpTopic& topic, int pageWidth)
{
    std::size_t expected = nonBlank(topic.title);
    for (const HelpBlock& block : topic.blocks) {
        // A list item's marker is one more character on the page.
        expected += nonBlank(block.term) + nonBlank(block.text) + (block.kind == HelpBlockKind::Bullet ? 1 : 0);
    }
    std::size_t laidOut = 0;
    for (const LayoutLine& line : layoutTopic(topic, pageWidth, measure)) {
        check(line.kind != LineKind::Gap || line.runs.empty(), "a gap has no runs");
        for (const LayoutRun& run : line.runs) {
            check(!run.text.empty(), "a run holds text");
            check(helputf8::isValid(run.text), "a run never cuts a character in half");
            check(run.x >= 0 && run.width >= 0, "a run lies on the page");
            check(run.x + run.width <= pageWidth || helputf8::nextBoundary(run.text, 0) == run.text.size(),
                  "only a single character too wide for the page reaches past it");
            check((run.style == TextStyle::Link) == !run.link.empty(), "a link run and only a link run has a target");
            check(run.link.empty() || file.findById(run.link) != nullptr, "a link leads to a topic of the file");
            laidOut += nonBlank(run.text);
        }
    }
    check(laidOut == expected, "the layout loses no text and adds none");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<HelpFile> file = parseHelpFile(text, &error);
    if (!file) {
        check(!error.empty(), "a refused file says why");
        return 0;
    }
    check(error.empty(), "a file read says nothing");
    check(!file->topics().empty(), "a file read holds a topic");
    for (const HelpTopic& topic : file->topics()) {
        check(file->findById(topic.id) == &topic, "a topic is found by its id");
        check(!topic.title.empty(), "a topic has its title");
        for (const std::string& keyword : topic.keywords) {
            check(file->findByKeyword(keyword) == &topic, "a topic is found by each of its keywords");
        }
        for (const int pageWidth : {1, 40, 217, 560}) {
            checkLayout(*file, topic, pageWidth);
        }
    }
    return 0;
}
