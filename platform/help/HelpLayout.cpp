// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help/HelpLayout.h"

#include "platform/help/HelpUtf8.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace platform {

namespace {

// Part of a word: a word can run across a link's edge ("[[deck|Deck]]."),
// so it is kept as pieces that each carry their own style and target.
struct Piece {
    std::string_view text;
    TextStyle style;
    const std::string* link;
};

using Word = std::vector<Piece>;

std::vector<Word> splitWords(const std::vector<HelpSpan>& spans, TextStyle base)
{
    std::vector<Word> words;
    bool newWord = true;
    for (const HelpSpan& span : spans) {
        const TextStyle style = span.isLink() ? TextStyle::Link : base;
        const std::string_view text = span.text;
        std::size_t pos = 0;
        while (pos < text.size()) {
            if (text[pos] == ' ') {
                newWord = true;
                ++pos;
                continue;
            }
            std::size_t end = text.find(' ', pos);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            if (newWord || words.empty()) {
                words.emplace_back();
                newWord = false;
            }
            words.back().push_back(Piece{text.substr(pos, end - pos), style, &span.link});
            pos = end;
        }
    }
    return words;
}

// Collects runs line by line, joining neighbours of the same style and link
// into one run so that the viewer draws whole phrases, not single words.
class LineBuilder {
public:
    LineBuilder(int left, int right) : left_(left), right_(right), x_(left) { lines_.emplace_back(); }

    [[nodiscard]] int x() const { return x_; }
    [[nodiscard]] bool lineEmpty() const { return lines_.back().empty(); }
    [[nodiscard]] bool fits(int width) const { return x_ + width <= right_; }

    void newLine()
    {
        lines_.emplace_back();
        x_ = left_;
    }

    void put(std::string_view text, const Piece& piece, int width, int gap)
    {
        std::vector<LayoutRun>& runs = lines_.back();
        const int start = x_ + gap;
        if (!runs.empty() && runs.back().style == piece.style && runs.back().link == *piece.link) {
            LayoutRun& run = runs.back();
            if (gap > 0) {
                run.text.push_back(' ');
            }
            run.text.append(text);
            run.width = start + width - run.x;
        } else {
            runs.push_back(LayoutRun{std::string(text), start, width, piece.style, *piece.link});
        }
        x_ = start + width;
    }

    [[nodiscard]] std::vector<std::vector<LayoutRun>> take() { return std::move(lines_); }

private:
    std::vector<std::vector<LayoutRun>> lines_;
    int left_;
    int right_;
    int x_;
};

}  // namespace

HelpLayout::HelpLayout(int pageWidth, MeasureText measure)
    : pageWidth_(std::max(pageWidth, 1)), measure_(std::move(measure))
{
}

HelpLayout::Lines HelpLayout::wrap(const std::vector<HelpSpan>& spans, TextStyle base, int left,
                                   int right) const
{
    right = std::max(right, left + 1);
    LineBuilder builder(left, right);
    std::vector<int> widths;
    for (const Word& word : splitWords(spans, base)) {
        widths.clear();
        int total = 0;
        for (const Piece& piece : word) {
            widths.push_back(measure_(piece.text, piece.style));
            total += widths.back();
        }
        int gap = builder.lineEmpty() ? 0 : measure_(" ", word.front().style);
        if (!builder.lineEmpty() && !builder.fits(gap + total)) {
            builder.newLine();
            gap = 0;
        }
        if (builder.fits(gap + total)) {
            for (std::size_t i = 0; i < word.size(); ++i) {
                builder.put(word[i].text, word[i], widths[i], i == 0 ? gap : 0);
            }
            continue;
        }
        // The word is wider than a whole line: break it between characters,
        // filling each line, so that none of it is lost. The start that fits
        // is found by adding up the widths of single characters, so each
        // character is measured about twice whatever the word's length:
        // measuring every longer start, or the whole rest after each break,
        // would take time in the square of the length.
        for (std::size_t i = 0; i < word.size(); ++i) {
            const Piece& piece = word[i];
            std::string_view rest = piece.text;
            while (!rest.empty()) {
                std::size_t cut = 0;
                int width = 0;
                while (cut < rest.size()) {
                    const std::size_t next = helputf8::nextBoundary(rest, cut);
                    const int characterWidth = measure_(rest.substr(cut, next - cut), piece.style);
                    if (!builder.fits(width + characterWidth)) {
                        break;
                    }
                    width += characterWidth;
                    cut = next;
                }
                if (cut == 0) {
                    if (!builder.lineEmpty()) {
                        builder.newLine();
                        continue;
                    }
                    // Not even one character fits: it gets a line of its own.
                    cut = helputf8::nextBoundary(rest, 0);
                }
                const std::string_view part = rest.substr(0, cut);
                builder.put(part, piece, part.size() == piece.text.size() ? widths[i] : measure_(part, piece.style), 0);
                rest.remove_prefix(cut);
                if (!rest.empty()) {
                    builder.newLine();
                }
            }
        }
    }
    return builder.take();
}

std::vector<LayoutLine> HelpLayout::layout(const HelpTopic& topic) const
{
    std::vector<LayoutLine> out;
    auto append = [&out](LineKind kind, Lines lines) {
        for (std::vector<LayoutRun>& runs : lines) {
            out.push_back(LayoutLine{kind, std::move(runs)});
        }
    };

    append(LineKind::Title, wrap({HelpSpan{topic.title, {}}}, TextStyle::Heading, 0, pageWidth_));
    const std::vector<HelpBlock>& blocks = topic.blocks;
    std::size_t i = 0;
    while (i < blocks.size()) {
        const HelpBlock& block = blocks[i];
        // Items of one list sit close together, and a heading stays with
        // the text under it; everything else is set apart by a gap.
        const HelpBlockKind previous = i == 0 ? HelpBlockKind::Paragraph : blocks[i - 1].kind;
        const bool sameList = i > 0 && previous == block.kind
                           && (block.kind == HelpBlockKind::Bullet || block.kind == HelpBlockKind::Definition);
        if (i == 0 || (!sameList && previous != HelpBlockKind::Heading)) {
            out.push_back(LayoutLine{LineKind::Gap, {}});
        }

        switch (block.kind) {
        case HelpBlockKind::Paragraph:
            append(LineKind::Text, wrap(block.text, TextStyle::Normal, 0, pageWidth_));
            ++i;
            break;
        case HelpBlockKind::Heading:
            append(LineKind::Heading, wrap(block.text, TextStyle::Heading, 0, pageWidth_));
            ++i;
            break;
        case HelpBlockKind::Bullet: {
            const int markerX = measure_(" ", TextStyle::Normal);
            const int indent = measure_("   ", TextStyle::Normal);
            Lines lines = wrap(block.text, TextStyle::Normal, indent, pageWidth_);
            lines.front().insert(lines.front().begin(),
                                 LayoutRun{"-", markerX, measure_("-", TextStyle::Normal),
                                           TextStyle::Normal, {}});
            append(LineKind::Text, std::move(lines));
            ++i;
            break;
        }
        case HelpBlockKind::Definition: {
            std::size_t last = i;
            while (last < blocks.size() && blocks[last].kind == HelpBlockKind::Definition) {
                ++last;
            }
            layoutDefinitions(blocks, i, last, out);
            i = last;
            break;
        }
        }
    }
    return out;
}

void HelpLayout::layoutDefinitions(const std::vector<HelpBlock>& blocks, std::size_t first,
                                   std::size_t last, std::vector<LayoutLine>& out) const
{
    // All terms of one list share a column as wide as the widest term, but
    // never more than two fifths of the page so the descriptions keep room.
    // Terms are measured the way they will be laid out, word by word.
    int widest = 0;
    for (std::size_t i = first; i < last; ++i) {
        const Lines unbroken = wrap(blocks[i].term, TextStyle::Normal, 0, INT_MAX / 2);
        const std::vector<LayoutRun>& runs = unbroken.front();
        if (!runs.empty()) {
            widest = std::max(widest, runs.back().x + runs.back().width);
        }
    }
    const int termWidth = std::max(1, std::min(widest, pageWidth_ * 2 / 5));
    const int descriptionX = termWidth + measure_("   ", TextStyle::Normal);

    for (std::size_t i = first; i < last; ++i) {
        Lines terms = wrap(blocks[i].term, TextStyle::Normal, 0, termWidth);
        Lines descriptions = wrap(blocks[i].text, TextStyle::Normal, descriptionX, pageWidth_);
        const std::size_t count = std::max(terms.size(), descriptions.size());
        for (std::size_t k = 0; k < count; ++k) {
            LayoutLine line{LineKind::Text, {}};
            if (k < terms.size()) {
                line.runs = std::move(terms[k]);
            }
            if (k < descriptions.size()) {
                for (LayoutRun& run : descriptions[k]) {
                    line.runs.push_back(std::move(run));
                }
            }
            out.push_back(std::move(line));
        }
    }
}

std::vector<LayoutLine> layoutTopic(const HelpTopic& topic, int pageWidth, const MeasureText& measure)
{
    return HelpLayout(pageWidth, measure).layout(topic);
}

}  // namespace platform
