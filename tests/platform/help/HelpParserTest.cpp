// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help/HelpFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

// The message must contain the expected words; it may say more.
::testing::AssertionResult mentions(const std::string& error, std::string_view expected)
{
    if (error.find(expected) != std::string::npos) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "message \"" << error << "\" lacks \"" << expected << "\"";
}

// Every construct of the format once: comments, blanks in titles, several
// keywords, a paragraph over two lines, links with and without their own
// text, a heading, list items with a continuation line, definitions.
constexpr std::string_view everyConstruct =
    "; A comment line.\n"
    "@topic index\n"
    "@title   Kovani   Help \n"
    "@keyword Index\n"
    "; comments may sit anywhere\n"
    "@keyword Contents\n"
    "\n"
    "Welcome to   [[rules]] and\n"
    "  the [[keys|keyboard\tkeys]].\n"
    "= Basics\n"
    "* First item\n"
    "  goes on.\n"
    "* Second\n"
    "F1 :: Opens [[index|this page]].\n"
    "Alt+X :: Ends the game.\n"
    "\n"
    "@topic rules\n"
    "@title The Rules\n"
    "@keyword How to play Kovani\n"
    "Plain.\n"
    "@topic keys\n"
    "@title Keys\n";

TEST(HelpParser, ReadsEveryConstruct)
{
    std::string error;
    const std::optional<HelpFile> file = parseHelpFile(everyConstruct, &error);
    ASSERT_TRUE(file) << error;
    ASSERT_EQ(file->topics().size(), 3u);

    const HelpTopic& index = file->topics()[0];
    EXPECT_EQ(index.id, "index");
    // Blanks at both ends of a title go and a run inside shrinks to one, so "  Kovani   Help " is
    // read as "Kovani Help".
    EXPECT_EQ(index.title, "Kovani Help");
    EXPECT_EQ(index.keywords, (std::vector<std::string>{"Index", "Contents"}));
    EXPECT_EQ(index.line, 2);

    using K = HelpBlockKind;
    const std::vector<HelpBlock> expected{
        {K::Paragraph,
         {},
         {{"Welcome to ", ""}, {"The Rules", "rules"}, {" and the ", ""}, {"keyboard keys", "keys"}, {".", ""}},
         8},
        {K::Heading, {}, {{"Basics", ""}}, 10},
        {K::Bullet, {}, {{"First item goes on.", ""}}, 11},
        {K::Bullet, {}, {{"Second", ""}}, 13},
        {K::Definition, {{"F1", ""}}, {{"Opens ", ""}, {"this page", "index"}, {".", ""}}, 14},
        {K::Definition, {{"Alt+X", ""}}, {{"Ends the game.", ""}}, 15},
    };
    EXPECT_EQ(index.blocks, expected);

    // A title alone makes a valid topic: "keys" ends with the text and has neither blocks nor
    // keywords.
    const HelpTopic& keys = file->topics()[2];
    EXPECT_EQ(keys.title, "Keys");
    EXPECT_TRUE(keys.blocks.empty());
    EXPECT_TRUE(keys.keywords.empty());
}

TEST(HelpParser, WindowsLineEndsAndByteOrderMarkChangeNothing)
{
    // These three bytes are the UTF-8 byte order mark. Were they not skipped, the first line would
    // no longer begin with ';' and would count as text before the first @topic.
    std::string windows = "\xEF\xBB\xBF";
    for (const char c : everyConstruct) {
        if (c == '\n') {
            windows += '\r';
        }
        windows += c;
    }
    const std::optional<HelpFile> unix = parseHelpFile(everyConstruct, nullptr);
    std::string error;
    const std::optional<HelpFile> dos = parseHelpFile(windows, &error);
    ASSERT_TRUE(unix);
    ASSERT_TRUE(dos) << error;
    // Must stop the test on a mismatch, because the loop indexes both lists by the length of one.
    ASSERT_EQ(dos->topics().size(), unix->topics().size());
    for (std::size_t i = 0; i < unix->topics().size(); ++i) {
        EXPECT_EQ(dos->topics()[i].title, unix->topics()[i].title);
        EXPECT_EQ(dos->topics()[i].keywords, unix->topics()[i].keywords);
        EXPECT_EQ(dos->topics()[i].blocks, unix->topics()[i].blocks);
    }
}

TEST(HelpParser, RefusesMalformedTextWithItsLine)
{
    constexpr std::string_view head = "@topic a\n@title A\n";  // lines 1 and 2
    struct Case {
        std::string text;
        std::string message;
    };
    // A missing title is blamed on the @topic line even when text follows; a second definition is
    // blamed on the later line and names the first. "@keyword  INDEX " clashes with "Index"
    // because the ends are trimmed and case is ignored. C0 AF is an overlong form of '/', and E2
    // 80 lacks the third byte of its sequence. The case with the zero byte passes its length, 11,
    // since a string built from the bare literal would end at "Nul ".
    const std::vector<Case> cases{
        {"", "the help file holds no topic"},
        {"; only a comment\n\n", "the help file holds no topic"},
        {"Hello\n@topic a\n@title A\n", "line 1: text before the first @topic"},
        {"@title A\n", "line 1: @title before the first @topic"},
        {"@topic\n", "line 1: @topic needs a name made of letters"},
        {"@topic two words\n@title A\n", "line 1: @topic needs a name made of letters"},
        {"@topic a\nText\n", "line 1: topic 'a' has no @title"},
        {"@topic a\n\n@topic b\n@title B\n", "line 1: topic 'a' has no @title"},
        {std::string(head) + "@topic a\n@title B\n", "line 3: topic 'a' is defined twice (first on line 1)"},
        {std::string(head) + "@title B\n", "line 3: topic 'a' has a second @title"},
        {std::string(head) + "Text\n@keyword K\n", "line 4: @keyword must come before the text of topic 'a'"},
        {std::string(head) + "@keyword\n", "line 3: @keyword needs a text"},
        {"@topic a\n@title \n", "line 2: @title needs a text"},
        {std::string(head) + "@keyword Index\n@topic b\n@title B\n@keyword  INDEX \n",
         "line 6: keyword 'INDEX' is already used by topic 'a'"},
        {std::string(head) + "@see b\n", "line 3: unknown directive '@see'"},
        {std::string(head) + "See [[a\n", "line 3: a link opened with '[[' is not closed"},
        {std::string(head) + "See [[a|\n]]\n", "line 3: a link opened with '[[' is not closed"},
        {std::string(head) + "\nSee [[nowhere]].\n", "line 4: link to unknown topic 'nowhere'"},
        {std::string(head) + "See [[a|]].\n", "line 3: link to 'a' has no text after '|'"},
        {std::string(head) + "See [[|a]].\n", "line 3: link target '' is not a topic name"},
        {std::string(head) + "See [[two words]].\n", "line 3: link target 'two words' is not a topic name"},
        {std::string(head) + "=\n", "line 3: a heading needs its text"},
        {std::string(head) + "*  \n", "line 3: a list item needs its text"},
        {std::string(head) + "F1 ::\n", "line 3: a definition needs its description"},
        {std::string(head) + "Bad \xC3(\n", "line 3: the text is not valid UTF-8"},
        {std::string(head) + "Overlong \xC0\xAF\n", "line 3: the text is not valid UTF-8"},
        {std::string(head) + "Cut \xE2\x80\n", "line 3: the text is not valid UTF-8"},
        {std::string(head) + "Bell \x07\n", "line 3: control character 0x07"},
        {std::string(head) + std::string("Nul \0 byte\n", 11), "line 3: control character 0x00"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and a fresh error
    // string per case keeps an earlier message from satisfying a later check.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseHelpFile(c.text, &error)) << c.text;
        EXPECT_TRUE(mentions(error, c.message)) << c.text;
        // The error pointer is optional: with null the same text must still be refused.
        EXPECT_FALSE(parseHelpFile(c.text, nullptr)) << c.text;
    }
}

TEST(HelpFile, FindsKeywordsWhateverTheirCaseAndBlanks)
{
    const std::optional<HelpFile> file = parseHelpFile(everyConstruct, nullptr);
    ASSERT_TRUE(file);
    struct Case {
        std::string_view asked;
        const char* topic;  // nullptr: no topic
    };
    const std::vector<Case> cases{
        {"Index", "index"},
        {"  index\t", "index"},
        {"CONTENTS", "index"},
        {"how TO play kovani", "rules"},
        {"How to play", nullptr},
        {"How  to play Kovani", nullptr},  // blanks inside a keyword count
        {"", nullptr},
        {"Keys", nullptr},  // a title is not a keyword
    };
    for (const Case& c : cases) {
        const HelpTopic* found = file->findByKeyword(c.asked);
        if (c.topic == nullptr) {
            EXPECT_EQ(found, nullptr) << c.asked;
        } else {
            // Ends the test on a null result, as the next check reads through the pointer.
            ASSERT_NE(found, nullptr) << c.asked;
            EXPECT_EQ(found->id, c.topic) << c.asked;
        }
    }
    ASSERT_NE(file->findById("keys"), nullptr);
    EXPECT_EQ(file->findById("keys")->title, "Keys");
    // Unlike keywords, topic names match by exact case: "Index" finds a topic as a keyword but
    // none as a name.
    EXPECT_EQ(file->findById("KEYS"), nullptr);
    EXPECT_EQ(file->findById("Index"), nullptr);
}

TEST(HelpFile, LoadReportsThePathOfAFileItCannotUse)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(std::getenv("HOME")) / "help-load";
    fs::create_directories(folder);
    {
        // Each stream is a temporary that closes its file at the end of the statement, so the text
        // is written out before loadHelpFile opens it.
        std::ofstream(folder / "good.hlp") << everyConstruct;
        std::ofstream(folder / "bad.hlp") << "@topic a\n\n\nWords\n";
    }

    std::string error;
    const std::optional<HelpFile> good = loadHelpFile(folder / "good.hlp", &error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->topics().size(), 3u);

    const struct {
        fs::path path;
        std::string message;
    } cases[] = {
        {folder / "missing.hlp", "missing.hlp: cannot be read"},
        {folder, "help-load: is a folder"},
        {folder / "bad.hlp", "bad.hlp: line 1: topic 'a' has no @title"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(loadHelpFile(c.path, &error)) << c.path;
        // One string serves all cases, so a load that failed without setting it would leave the
        // previous message, which lacks the words expected here.
        EXPECT_TRUE(mentions(error, c.message));
    }
}

}  // namespace
}  // namespace platform
