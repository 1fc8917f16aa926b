// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of the help texts that ship with the game: kovani.hlp parses, has
// the topics the game asks for, and lays out on a page of usual width.

#include "platform/help/HelpFile.h"
#include "platform/help/HelpLayout.h"
#include "platform/help/UsingHelp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace platform {
namespace {

// Without the variable the path is relative to the working directory, so the tests must then run
// from the top of the source tree.
std::filesystem::path helpFolder()
{
    const char* source = std::getenv("KOVANI_SOURCE_DIR");
    return std::filesystem::path(source == nullptr ? "." : source) / "resources" / "help";
}

// Stands in for a real font. UTF-8 continuation bytes (binary 10xxxxxx) are skipped, so a two-byte
// accented letter counts once and is 7 wide, or 9 in a heading.
int measureFixed(std::string_view text, TextStyle style)
{
    int characters = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++characters;
        }
    }
    return (style == TextStyle::Heading ? 9 : 7) * characters;
}

void expectLinksResolveAndFit(const HelpFile& file)
{
    // Room for 60 characters of plain text, or 46 of a heading.
    constexpr int pageWidth = 420;
    for (const HelpTopic& topic : file.topics()) {
        for (const HelpBlock& block : topic.blocks) {
            // A definition's term can hold links as well as its description, so both are searched.
            for (const auto* spans : {&block.term, &block.text}) {
                for (const HelpSpan& span : *spans) {
                    if (span.isLink()) {
                        EXPECT_NE(file.findById(span.link), nullptr) << topic.id << " -> " << span.link;
                    }
                }
            }
        }
        for (const LayoutLine& line : layoutTopic(topic, pageWidth, measureFixed)) {
            for (const LayoutRun& run : line.runs) {
                EXPECT_LE(run.x + run.width, pageWidth) << topic.id << ": " << run.text;
            }
        }
    }
}

TEST(HelpContent, KovaniHelpHasTheTopicsTheGameAsksFor)
{
    std::string error;
    const std::optional<HelpFile> file = loadHelpFile(helpFolder() / "kovani.hlp", &error);
    // Fatal, since the file is dereferenced from here on.
    ASSERT_TRUE(file) << error;

    for (const char* keyword : {"Index", "How to play Kovani", "Keyboard commands", "Preference"}) {
        EXPECT_NE(file->findByKeyword(keyword), nullptr) << keyword;
    }
    expectLinksResolveAndFit(*file);

    // The index leads to every other topic.
    const HelpTopic* index = file->findByKeyword("Index");
    ASSERT_NE(index, nullptr);
    std::set<std::string> linked;
    for (const HelpBlock& block : index->blocks) {
        for (const HelpSpan& span : block.text) {
            // Only the text of a block is gathered, so a link placed in a term of the index would
            // not count as listing its topic. Spans without a link need no filter, because the set
            // is only asked for topic ids.
            linked.insert(span.link);
        }
    }
    for (const HelpTopic& topic : file->topics()) {
        // The index is told apart by address, which relies on findByKeyword returning a pointer
        // into topics().
        if (&topic != index) {
            EXPECT_TRUE(linked.contains(topic.id)) << "the index does not list " << topic.id;
        }
    }
}

TEST(HelpContent, BuiltInUsingHelpIsTheShippedFile)
{
    std::string error;
    const std::optional<HelpFile> file = parseHelpFile(usingHelpText(), &error);
    ASSERT_TRUE(file) << error;
    EXPECT_NE(file->findByKeyword("using HELP"), nullptr);
    expectLinksResolveAndFit(*file);

    // A stale copy would show the player an old text.
    std::ifstream in(helpFolder() / "usinghelp.hlp", std::ios::binary);
    // Read in binary and unformatted, so that line ends and blanks are compared byte for byte. A
    // file that cannot be opened reads as empty and fails the comparison.
    const std::string shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(usingHelpText(), shipped);
}

}  // namespace
}  // namespace platform
