// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help/HelpFile.h"
#include "platform/help/HelpLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

// A fixed-width font: 8 pixels for every character (not every byte), in
// every style.
int measureFixed(std::string_view text, TextStyle /*style*/)
{
    int characters = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++characters;
        }
    }
    return 8 * characters;
}

HelpTopic topicOf(std::string_view body)
{
    const std::string text = "@topic t\n@title T\n" + std::string(body) + "\n";
    std::string error;
    std::optional<HelpFile> file = parseHelpFile(text, &error);
    EXPECT_TRUE(file) << error;
    return file ? file->topics().front() : HelpTopic{};
}

// One line as "x:text" per run, joined by " | "; a link run shows as
// "x:[text>target]". Checks on the way that each run's width is its text's.
std::string describe(const LayoutLine& line)
{
    std::string out;
    for (const LayoutRun& run : line.runs) {
        EXPECT_EQ(run.width, measureFixed(run.text, run.style)) << run.text;
        EXPECT_EQ(run.style == TextStyle::Link, !run.link.empty()) << run.text;
        if (!out.empty()) {
            out += " | ";
        }
        out += std::to_string(run.x) + ":";
        out += run.link.empty() ? run.text : "[" + run.text + ">" + run.link + "]";
    }
    return out;
}

std::vector<std::string> textLines(const std::vector<LayoutLine>& lines)
{
    std::vector<std::string> out;
    for (const LayoutLine& line : lines) {
        if (line.kind == LineKind::Text) {
            out.push_back(describe(line));
        }
    }
    return out;
}

TEST(HelpLayout, WrapsParagraphsAndBreaksWordsWiderThanThePage)
{
    struct Case {
        int width;
        std::string_view body;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {80, "The stock deals ten cards", {"0:The stock", "0:deals ten", "0:cards"}},
        {80, "0123456789 x", {"0:0123456789", "0:x"}},
        {80, "go abcdefghijklmnopqrstuvwxyz", {"0:go", "0:abcdefghij", "0:klmnopqrst", "0:uvwxyz"}},
        // Accented letters are two bytes each and are never cut in half.
        {80, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         {"0:\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
          "0:\xC3\xA9\xC3\xA9"}},
        // A link keeps its target on every line it is spread over.
        {64, "Read [[t|the rules]] first.", {"0:Read | 40:[the>t]", "0:[rules>t]", "0:first."}},
        // [[t]] shows the topic's title; the full stop sticks to it.
        {200, "See [[t]]. Done", {"0:See | 32:[T>t] | 40:. Done"}},
        // A page narrower than one character still shows every character.
        {1, "ab", {"0:a", "0:b"}},
        {0, "ab", {"0:a", "0:b"}},
    };
    for (const Case& c : cases) {
        const std::vector<LayoutLine> lines = layoutTopic(topicOf(c.body), c.width, measureFixed);
        EXPECT_EQ(textLines(lines), c.lines) << c.body << " at width " << c.width;
    }
}

TEST(HelpLayout, NeverCutsACharacterInHalf)
{
    // Measured by bytes, half an accented letter would fit at the end of a
    // 72-pixel line (nine bytes); the break must fall between letters.
    const MeasureText measureBytes = [](std::string_view text, TextStyle) {
        return 8 * static_cast<int>(text.size());
    };
    const std::string six = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    const std::vector<LayoutLine> lines = layoutTopic(topicOf(six), 72, measureBytes);
    std::vector<std::string> texts;
    for (const LayoutLine& line : lines) {
        if (line.kind == LineKind::Text) {
            ASSERT_EQ(line.runs.size(), 1u);
            texts.push_back(line.runs.front().text);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{six.substr(0, 8), six.substr(8)}));
}

// A help file with one enormous word once froze the game for half a minute:
// the layout must take time in proportion to the text, which the number of
// characters it measures shows without a clock.
TEST(HelpLayout, AVeryLongWordIsLaidOutInLinearTime)
{
    std::size_t measured = 0;
    const MeasureText counting = [&measured](std::string_view text, TextStyle style) {
        measured += text.size();
        return measureFixed(text, style);
    };
    constexpr std::size_t kLength = 200'000;
    const std::string word(kLength, 'w');
    const std::vector<LayoutLine> lines = layoutTopic(topicOf("Before " + word + " after"), 400, counting);

    EXPECT_LT(measured, 4 * kLength);
    std::size_t laidOut = 0;
    for (const LayoutLine& line : lines) {
        for (const LayoutRun& run : line.runs) {
            EXPECT_LE(run.x + run.width, 400);
            laidOut += static_cast<std::size_t>(std::count(run.text.begin(), run.text.end(), 'w'));
        }
    }
    EXPECT_EQ(laidOut, kLength) << "every character of the word is kept";
}

TEST(HelpLayout, PlacesHeadingsListsAndDefinitions)
{
    const HelpTopic topic = topicOf(
        "= Keys\n"
        "F1 :: Opens help.\n"
        "Backspace key :: Takes back the last move you made.\n"
        "* One two three four five six\n"
        "Para.");
    const std::vector<LayoutLine> lines = layoutTopic(topic, 200, measureFixed);

    std::vector<LineKind> kinds;
    for (const LayoutLine& line : lines) {
        kinds.push_back(line.kind);
    }
    using L = LineKind;
    EXPECT_EQ(kinds, (std::vector<L>{L::Title, L::Gap, L::Heading, L::Text, L::Text, L::Text, L::Text,
                                     L::Text, L::Gap, L::Text, L::Text, L::Gap, L::Text}));
    ASSERT_EQ(lines.size(), kinds.size());
    EXPECT_EQ(describe(lines[0]), "0:T");
    EXPECT_EQ(lines[0].runs.front().style, TextStyle::Heading);
    EXPECT_EQ(describe(lines[2]), "0:Keys");
    EXPECT_EQ(lines[2].runs.front().style, TextStyle::Heading);

    // The term column is as wide as the widest term but at most two fifths
    // of the page (80 pixels); descriptions start three blanks after it.
    EXPECT_EQ(textLines(lines), (std::vector<std::string>{
                                    "0:F1 | 104:Opens help.",
                                    "0:Backspace | 104:Takes back",
                                    "0:key | 104:the last",
                                    "104:move you",
                                    "104:made.",
                                    "8:- | 24:One two three four",
                                    "24:five six",
                                    "0:Para.",
                                }));
}

}  // namespace
}  // namespace platform
