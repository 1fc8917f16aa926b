// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/helpviewer/HelpPage.h"

#include "platform/gdi/Brush.h"
#include "platform/help/HelpUtf8.h"
#include "platform/helpviewer/HelpFonts.h"
#include "platform/ui/SystemColours.h"

#include <algorithm>

namespace platform {

namespace {

// Help files are UTF-8 and the drawing layer takes Latin-1: characters of
// Latin-1 keep their code, every other character shows as '?'.
std::string toLatin1(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        const std::size_t next = helputf8::nextBoundary(utf8, pos);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
        } else if ((lead == 0xC2 || lead == 0xC3) && next == pos + 2) {
            const auto tail = static_cast<unsigned char>(utf8[pos + 1]);
            out.push_back(static_cast<char>(((lead & 0x03) << 6) | (tail & 0x3F)));
        } else {
            out.push_back('?');
        }
        pos = next;
    }
    return out;
}

int measureIn(const Font& font, std::string_view utf8) { return font.textWidth(toLatin1(utf8)); }

// A round dot of five pixels across centred on `centre`.
void drawBullet(DeviceContext& dc, Point centre)
{
    const Brush ink = Brush::solid(colours::kWindowText);
    static constexpr int kHalfWidths[] = {1, 2, 2, 2, 1};
    for (int i = 0; i < 5; ++i) {
        const int half = kHalfWidths[i];
        dc.fillRect(Rect{centre.x - half, centre.y - 2 + i, centre.x + half + 1, centre.y - 1 + i}, ink);
    }
}

}  // namespace

int HelpPage::lineStep() { return HelpFonts::get().body.metrics().height; }

void HelpPage::layout(const HelpTopic& topic, int width)
{
    const HelpFonts& fonts = HelpFonts::get();
    width_ = width;
    height_ = kMarginTop;
    lines_.clear();
    links_.clear();
    lastLink_ = -1;
    const int textWidth = std::max(1, width - 2 * kMarginX);

    // The title is set in a larger font than the headings, which the layout
    // does not tell apart; so it is laid out on its own with heading text
    // measured in the title font, and the topic's own title lines are left
    // out below.
    HelpTopic titleOnly;
    titleOnly.title = topic.title;
    appendLines(layoutTopic(titleOnly, textWidth,
                            [&fonts](std::string_view text, TextStyle style) {
                                return measureIn(style == TextStyle::Heading ? fonts.title : fonts.body, text);
                            }),
                true);
    appendLines(layoutTopic(topic, textWidth,
                            [&fonts](std::string_view text, TextStyle style) {
                                return measureIn(fonts.forStyle(style), text);
                            }),
                false);
    height_ += kMarginBottom;
}

void HelpPage::appendLines(const std::vector<LayoutLine>& laid, bool title)
{
    const HelpFonts& fonts = HelpFonts::get();
    const int bulletX = measureIn(fonts.body, " ");
    for (const LayoutLine& source : laid) {
        if ((source.kind == LineKind::Title) != title) {
            continue;
        }
        HelpPageLine line;
        line.kind = source.kind;
        line.top = height_;
        if (source.kind == LineKind::Gap) {
            line.height = fonts.body.metrics().height / 2;
            lastLink_ = -1;
        } else {
            int descent = 0;
            for (const LayoutRun& run : source.runs) {
                const Font& font = title ? fonts.title : fonts.forStyle(run.style);
                line.ascent = std::max(line.ascent, font.metrics().ascent);
                descent = std::max(descent, font.metrics().descent);
            }
            if (source.runs.empty()) {
                line.ascent = fonts.body.metrics().ascent;
                descent = fonts.body.metrics().descent;
            }
            // A link's underline sits two pixels below the baseline: keep
            // room for it.
            line.height = line.ascent + std::max(descent, 3) + (title ? 4 : 0);
        }
        for (const LayoutRun& run : source.runs) {
            HelpPageRun out{toLatin1(run.text), kMarginX + run.x, run.width, run.style, -1, false};
            // The layout marks a list item with a "-" one blank in from the
            // left edge; nothing else starts a line there.
            out.bullet = line.runs.empty() && run.text == "-" && run.link.empty() && run.x > 0
                      && run.x == bulletX && source.kind == LineKind::Text;
            if (run.link.empty()) {
                lastLink_ = -1;
            } else {
                // A line that starts with the link the line before ended
                // with holds that link wrapped: one link, two areas.
                const bool wrapped = line.runs.empty() && lastLink_ >= 0
                                  && links_[static_cast<std::size_t>(lastLink_)].target == run.link;
                if (!wrapped) {
                    links_.push_back(HelpPageLink{run.link, {}, run.text});
                    lastLink_ = static_cast<int>(links_.size()) - 1;
                } else {
                    links_.back().text += " " + run.text;
                }
                out.link = lastLink_;
                links_.back().areas.push_back(Rect::ofSize(out.x, line.top, out.width, line.height));
            }
            line.runs.push_back(std::move(out));
        }
        height_ += line.height;
        lines_.push_back(std::move(line));
    }
}

std::optional<std::size_t> HelpPage::linkAt(Point p) const
{
    for (std::size_t i = 0; i < links_.size(); ++i) {
        for (const Rect& area : links_[i].areas) {
            if (area.contains(p)) {
                return i;
            }
        }
    }
    return std::nullopt;
}

Rect HelpPage::linkBounds(std::size_t link) const
{
    Rect bounds{};
    for (const Rect& area : links_.at(link).areas) {
        bounds = bounds.empty() ? area : unite(bounds, area);
    }
    return bounds;
}

void HelpPage::paint(DeviceContext& dc, Point origin, Rect clip, std::optional<std::size_t> highlight) const
{
    const HelpFonts& fonts = HelpFonts::get();
    const Brush linkBrush = Brush::solid(helpcolours::kLink);
    const Brush selection = Brush::solid(colours::kHighlight);
    const Brush whiteBrush = Brush::solid(colours::kHighlightText);
    const Font* previousFont = dc.selectFont(&fonts.body);
    const BackgroundMode previousMode = dc.setBackgroundMode(BackgroundMode::Transparent);
    const ColorRef previousColour = dc.textColour();

    // Lines are in page order: skip to the first one that reaches the clip.
    auto line = std::partition_point(lines_.begin(), lines_.end(),
                                     [&clip](const HelpPageLine& l) { return l.top + l.height <= clip.top; });
    for (; line != lines_.end() && line->top < clip.bottom; ++line) {
        const int top = origin.y + line->top;
        for (const HelpPageRun& run : line->runs) {
            const Font& font = line->kind == LineKind::Title ? fonts.title : fonts.forStyle(run.style);
            dc.selectFont(&font);
            const int x = origin.x + run.x;
            const int textTop = top + line->ascent - font.metrics().ascent;
            if (run.bullet) {
                drawBullet(dc, Point{x, top + line->ascent - fonts.body.metrics().ascent / 3});
                continue;
            }
            const bool lit = run.link >= 0 && highlight && *highlight == static_cast<std::size_t>(run.link);
            if (lit) {
                dc.fillRect(Rect{x - 1, top, x + run.width + 1, top + line->height}, selection);
            }
            ColorRef colour = colours::kWindowText;
            if (run.link >= 0) {
                colour = lit ? colours::kHighlightText : helpcolours::kLink;
            }
            dc.setTextColour(colour);
            dc.drawText(run.text, Rect{x, textTop, x + run.width + 8, textTop + font.metrics().height},
                        dt::SingleLine | dt::NoClip);
            if (run.link >= 0) {
                const int underline = top + line->ascent + 2;
                dc.fillRect(Rect{x, underline, x + run.width, underline + 1}, lit ? whiteBrush : linkBrush);
            }
        }
    }

    dc.setTextColour(previousColour);
    dc.setBackgroundMode(previousMode);
    dc.selectFont(previousFont);
}

}  // namespace platform
