// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help/HelpParser.h"

#include "platform/help/HelpFile.h"
#include "platform/help/HelpUtf8.h"

#include <cstdio>
#include <utility>

namespace platform {

namespace {

// Only the blank character counts here; tabs are no concern because cleanLine has already turned
// them into blanks. The result is a view into the caller's text, so anything kept longer must be
// copied.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// Rejects an empty name, so a bare "@topic" and a link written as "[[]]" both fail through this
// check. Letters are tested by ASCII range, independent of locale.
bool isTopicId(std::string_view id)
{
    if (id.empty()) {
        return false;
    }
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                     || c == '-' || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Appends text with every run of blanks shrunk to one, so that the layout
// and anyone comparing texts see a single space between words.
void appendCollapsed(std::string& out, std::string_view text)
{
    for (const char c : text) {
        // The test looks at the end of `out`, not of `text`, so blanks are also merged across
        // calls: "a " followed by " b" gives "a b".
        if (c == ' ' && !out.empty() && out.back() == ' ') {
            continue;
        }
        out.push_back(c);
    }
}

// Extends the last span when it is plain and starts a new one after a link, so two plain spans
// never stand side by side. Empty text must return early, or a link at the start of a line would
// get an empty span before it.
void addPlain(std::vector<HelpSpan>& spans, std::string_view text)
{
    if (text.empty()) {
        return;
    }
    if (spans.empty() || spans.back().isLink()) {
        spans.push_back(HelpSpan{});
    }
    appendCollapsed(spans.back().text, text);
}

// Checks one raw line for bytes a text editor would not show, and turns tabs
// into blanks. Returns the cleaned line or an error message.
std::optional<std::string> cleanLine(std::string_view raw, std::string& problem)
{
    // Lines are split at '\n' only, so a file with CRLF endings leaves '\r' here. It must go
    // before the control character check below, which would reject it.
    if (!raw.empty() && raw.back() == '\r') {
        raw.remove_suffix(1);
    }
    if (!helputf8::isValid(raw)) {
        problem = "the text is not valid UTF-8";
        return std::nullopt;
    }
    std::string line(raw);
    for (char& c : line) {
        // Plain char may be signed, which would make UTF-8 bytes from 0x80 up negative and so less
        // than 0x20. The unsigned copy keeps accented letters from being taken for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            c = ' ';
        } else if (byte < 0x20 || byte == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(byte));
            problem = std::string("control character ") + code + " in the text";
            return std::nullopt;
        }
    }
    return line;
}

}  // namespace

// Each line is cleaned and then handed to parseLine, which builds topics_ and notes links. Links
// are resolved only after the last line, so a topic may link to one defined further down. The
// first fault ends the parse. Success moves the topics out of the parser, and the next call starts
// from a fresh state.
std::optional<std::vector<HelpTopic>> HelpParser::parse(std::string_view text)
{
    *this = HelpParser{};
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) {
        text.remove_prefix(byteOrderMark.size());
    }

    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++lineNumber_;
        std::string problem;
        const std::optional<std::string> line = cleanLine(text.substr(start, end - start), problem);
        if (!line) {
            fail(lineNumber_, problem);
            return std::nullopt;
        }
        if (!parseLine(*line)) {
            return std::nullopt;
        }
        // When the last line has no newline, `end` is the text's size and this steps past it,
        // ending the loop. A newline at the very end adds no extra empty line.
        start = end + 1;
    }

    // A topic is normally finished by the next @topic; the last one has none after it, so its
    // title is checked here.
    if (inTopic_ && !finishTopic()) {
        return std::nullopt;
    }
    if (topics_.empty()) {
        error_ = "the help file holds no topic (a topic starts with a line '@topic name')";
        return std::nullopt;
    }
    if (!resolveLinks()) {
        return std::nullopt;
    }
    return std::move(topics_);
}

// The order of the tests is part of the format: blank lines, comments and directives come first,
// then indentation, then the block markers. Returns false once fail has stored a message.
bool HelpParser::parseLine(std::string_view line)
{
    const std::string_view trimmed = trim(line);
    if (trimmed.empty()) {
        closeBlock();
        return true;
    }
    // A comment leaves the open block open, so a paragraph carries on across it, whereas a blank
    // line would end it.
    if (line.front() == ';') {
        return true;
    }
    if (line.front() == '@') {
        closeBlock();
        return parseDirective(line);
    }
    if (!inTopic_) {
        return fail(lineNumber_, "text before the first @topic");
    }

    HelpTopic& topic = topics_.back();
    // This comes before the marker tests, so an indented "  * x" is more text for the block above,
    // or a new paragraph if none is open, and not a list item.
    if (line.front() == ' ') {
        // An indented line continues the item or paragraph above it.
        if (blockOpen_ && topic.blocks.back().kind != HelpBlockKind::Heading) {
            return appendText(topic.blocks.back().text, trimmed, false);
        }
        return openBlock(HelpBlockKind::Paragraph, trimmed);
    }

    // The marker must stand alone or be followed by a blank; "=x" falls through and is read as
    // ordinary text.
    if (line == "=" || line.starts_with("= ")) {
        const std::string_view heading = trim(line.substr(1));
        if (heading.empty()) {
            return fail(lineNumber_, "a heading needs its text after '='");
        }
        const bool ok = openBlock(HelpBlockKind::Heading, heading);
        // Closing at once keeps a heading to one line: text on the next line starts a paragraph.
        closeBlock();
        return ok;
    }
    if (line == "*" || line.starts_with("* ")) {
        const std::string_view item = trim(line.substr(1));
        if (item.empty()) {
            return fail(lineNumber_, "a list item needs its text after '*'");
        }
        return openBlock(HelpBlockKind::Bullet, item);
    }
    // The blank before "::" is required, so "std::string" is not split. In "Esc :: Close", the
    // separator is at 3 and the character at 6 is a blank, giving the term "Esc" and the
    // description "Close". The term can't be empty, since the line doesn't start with a blank
    // here.
    const std::size_t separator = line.find(" ::");
    if (separator != std::string_view::npos
        && (separator + 3 == line.size() || line[separator + 3] == ' ')) {
        const std::string_view term = trim(line.substr(0, separator));
        const std::string_view description = trim(line.substr(separator + 3));
        if (description.empty()) {
            return fail(lineNumber_, "a definition needs its description after '::'");
        }
        closeBlock();
        bodyStarted_ = true;
        topic.blocks.push_back(HelpBlock{HelpBlockKind::Definition, {}, {}, lineNumber_});
        blockOpen_ = true;
        // Taken after the push, which may move the blocks. appendText adds spans but no blocks, so
        // the reference holds for both calls.
        HelpBlock& block = topic.blocks.back();
        return appendText(block.term, term, true) && appendText(block.text, description, false);
    }

    if (blockOpen_ && topic.blocks.back().kind == HelpBlockKind::Paragraph) {
        return appendText(topic.blocks.back().text, trimmed, false);
    }
    return openBlock(HelpBlockKind::Paragraph, trimmed);
}

// Without a blank in the line, `name` is the whole line and `value` is empty. @title and @keyword
// are accepted only between @topic and the first block of the topic.
bool HelpParser::parseDirective(std::string_view line)
{
    const std::size_t space = line.find(' ');
    const std::string_view name = line.substr(0, space);
    const std::string_view value =
        space == std::string_view::npos ? std::string_view{} : trim(line.substr(space));

    if (name == "@topic") {
        if (inTopic_ && !finishTopic()) {
            return false;
        }
        return startTopic(value);
    }
    if (name != "@title" && name != "@keyword") {
        return fail(lineNumber_, "unknown directive '" + std::string(name)
                                     + "' (a line starting with '@' must be @topic, @title or @keyword)");
    }
    if (!inTopic_) {
        return fail(lineNumber_, std::string(name) + " before the first @topic");
    }
    HelpTopic& topic = topics_.back();
    if (bodyStarted_) {
        return fail(lineNumber_, std::string(name) + " must come before the text of topic '" + topic.id + "'");
    }
    if (value.empty()) {
        return fail(lineNumber_, std::string(name) + " needs a text after it");
    }
    if (name == "@title") {
        if (titleSeen_) {
            return fail(lineNumber_, "topic '" + topic.id + "' has a second @title");
        }
        topic.title.clear();
        appendCollapsed(topic.title, value);
        titleSeen_ = true;
        return true;
    }
    const std::string key = HelpFile::normalizeKeyword(value);
    // One map serves the whole file and is keyed by the normalized form, so "Open" and "open"
    // clash, even within one topic. The topic keeps the keyword as written.
    const auto [owner, added] = keywordOwner_.emplace(key, topics_.size() - 1);
    if (!added) {
        return fail(lineNumber_, "keyword '" + std::string(value) + "' is already used by topic '"
                                     + topics_[owner->second].id + "'");
    }
    topic.keywords.emplace_back(value);
    return true;
}

bool HelpParser::startTopic(std::string_view id)
{
    if (!isTopicId(id)) {
        return fail(lineNumber_, "@topic needs a name made of letters, digits, '-' and '_'");
    }
    // The topic isn't in the list yet, so the current size is the index it will get. A second
    // definition leaves the first entry in place, and its line goes into the message.
    const auto [existing, added] = topicIndex_.emplace(std::string(id), topics_.size());
    if (!added) {
        return fail(lineNumber_, "topic '" + std::string(id) + "' is defined twice (first on line "
                                     + std::to_string(topics_[existing->second].line) + ")");
    }
    HelpTopic topic;
    topic.id = std::string(id);
    topic.line = lineNumber_;
    topics_.push_back(std::move(topic));
    inTopic_ = true;
    bodyStarted_ = false;
    titleSeen_ = false;
    blockOpen_ = false;
    return true;
}

bool HelpParser::finishTopic()
{
    closeBlock();
    if (!titleSeen_) {
        // Reports the line of the topic's own @topic, since lineNumber_ has by now moved on to the
        // next topic or the end of the text.
        return fail(topics_.back().line, "topic '" + topics_.back().id + "' has no @title");
    }
    return true;
}

bool HelpParser::openBlock(HelpBlockKind kind, std::string_view text)
{
    closeBlock();
    bodyStarted_ = true;
    topics_.back().blocks.push_back(HelpBlock{kind, {}, {}, lineNumber_});
    blockOpen_ = true;
    return appendText(topics_.back().blocks.back().text, text, false);
}

// Splits text into plain and link spans. `spans` must belong to the last block of the last topic,
// because the pending links record that position. For "See [[deck|Deck]]." it adds "See ", a link
// to "deck" showing "Deck", and ".".
bool HelpParser::appendText(std::vector<HelpSpan>& spans, std::string_view text, bool inTerm)
{
    // Spans already present mean this is a continuation line; the blank stands for the line break,
    // so that "one" and "two" become "one two".
    if (!spans.empty() && !text.empty()) {
        addPlain(spans, " ");
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find("[[", pos);
        addPlain(spans, text.substr(pos, open == std::string_view::npos ? open : open - pos));
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = text.find("]]", open + 2);
        if (close == std::string_view::npos) {
            return fail(lineNumber_, "a link opened with '[[' is not closed with ']]' on the same line");
        }
        const std::string_view inner = text.substr(open + 2, close - open - 2);
        const std::size_t bar = inner.find('|');
        const std::string_view target = trim(inner.substr(0, bar));
        const std::string_view shown =
            bar == std::string_view::npos ? std::string_view{} : trim(inner.substr(bar + 1));
        if (!isTopicId(target)) {
            return fail(lineNumber_, "link target '" + std::string(target)
                                         + "' is not a topic name (letters, digits, '-' and '_')");
        }
        if (bar != std::string_view::npos && shown.empty()) {
            return fail(lineNumber_, "link to '" + std::string(target) + "' has no text after '|'");
        }
        HelpSpan link;
        appendCollapsed(link.text, shown);
        link.link = std::string(target);
        spans.push_back(std::move(link));
        // Positions are stored instead of pointers because the vectors of topics, blocks and spans
        // may reallocate as parsing goes on.
        links_.push_back(PendingLink{topics_.size() - 1, topics_.back().blocks.size() - 1, inTerm,
                                     spans.size() - 1, lineNumber_});
        pos = close + 2;
    }
    return true;
}

// Runs after every topic has passed finishTopic, so the title borrowed for a link without its own
// text is known to have been set.
bool HelpParser::resolveLinks()
{
    for (const PendingLink& pending : links_) {
        HelpBlock& block = topics_[pending.topic].blocks[pending.block];
        HelpSpan& span = (pending.inTerm ? block.term : block.text)[pending.span];
        const auto target = topicIndex_.find(span.link);
        if (target == topicIndex_.end()) {
            return fail(pending.line, "link to unknown topic '" + span.link + "'");
        }
        if (span.text.empty()) {
            // [[name]] shows the title of the topic it leads to.
            span.text = topics_[target->second].title;
        }
    }
    return true;
}

// Always returns false, so a caller can store the message and give up in one statement.
bool HelpParser::fail(int line, std::string message)
{
    error_ = "line " + std::to_string(line) + ": " + std::move(message);
    return false;
}

std::optional<HelpFile> parseHelpFile(std::string_view text, std::string* error)
{
    HelpParser parser;
    std::optional<std::vector<HelpTopic>> topics = parser.parse(text);
    if (!topics) {
        if (error != nullptr) {
            *error = parser.error();
        }
        return std::nullopt;
    }
    // The parser has enforced unique ids and keywords and resolved the links, which is what the
    // HelpFile constructor requires.
    return HelpFile(std::move(*topics));
}

}  // namespace platform
