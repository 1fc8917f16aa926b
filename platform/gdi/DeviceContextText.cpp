// SPDX-License-Identifier: GPL-3.0-or-later
// The text half of DeviceContext: line layout, alignment and glyph drawing.

#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/FontFace.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Breaks text into lines, aligns them and blends their glyphs into the target. drawText runs
// takeLine over the text twice with the same format and width, first to count lines and then to
// place and draw them, so both passes must break alike. walkLine alone interprets tabs, '&' marks
// and advances, for measuring and for drawing. Layout stays in units; drawTextLine converts it to
// the target's pixels and writes rows directly, so it relies on a clip that lies inside the
// bitmap.
constexpr int kTabColumns = 8;

struct LineMetrics {
    const Font& font;
    unsigned format;

    // At least 1, because walkLine divides by it.
    [[nodiscard]] int tabWidth() const { return kTabColumns * std::max(1, font.metrics().averageCharWidth); }
};

// Walks the characters of one line as they are drawn: tabs move to the next
// stop, and with dt::Mnemonic a '&' is hidden and marks the next character.
// Calls draw(character, penX, underlined) for each visible character and
// returns the width of the line. No allocation.
template <typename Draw>
int walkLine(std::string_view line, const LineMetrics& m, Draw&& draw)
{
    const FontFace* face = m.font.face();
    const bool mnemonic = (m.format & dt::Mnemonic) != 0;
    int penX = 0;
    bool underlineNext = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(line[i]);
        if (mnemonic && c == '&' && !underlineNext) {
            if (i + 1 < line.size() && line[i + 1] == '&') {
                ++i;  // "&&" is one '&', drawn plainly
            } else {
                // A lone '&' at the end of the line therefore draws nothing and adds no width.
                underlineNext = true;
                continue;
            }
        }
        const bool underlined = std::exchange(underlineNext, false);
        if (c == '\t' && (m.format & dt::ExpandTabs) != 0) {
            // A pen already on a stop moves a whole stop further: with stops every 64, both 64 and
            // 70 go to 128.
            penX = (penX / m.tabWidth() + 1) * m.tabWidth();
            continue;
        }
        // Without a face, widths are estimated so that layout still works; control characters then
        // take no room.
        const int advance = face != nullptr ? face->glyph(c).advance
                                            : (c < 0x20 ? 0 : m.font.metrics().averageCharWidth);
        draw(c, penX, advance, underlined);
        penX += advance;
    }
    return penX;
}

// Runs the drawing walk with an empty callback, so the measured width cannot differ from the drawn
// one.
int lineWidth(std::string_view line, const LineMetrics& m)
{
    return walkLine(line, m, [](std::uint8_t, int, int, bool) {});
}

// Takes the next line off the front of text. Lines end at '\n' (a '\r' before
// it is dropped) unless single-line; with word breaking a line also ends at
// the last space that keeps it within maxWidth (a word wider than that stands
// alone on its line).
std::string_view takeLine(std::string_view& text, const LineMetrics& m, int maxWidth)
{
    std::string_view line = text;
    std::size_t consumed = text.size();
    if ((m.format & dt::SingleLine) == 0) {
        if (const std::size_t end = text.find('\n'); end != std::string_view::npos) {
            line = text.substr(0, end);
            consumed = end + 1;
        }
        // Also drops a '\r' that ends the whole text with no '\n' after it.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if ((m.format & dt::WordBreak) != 0 && lineWidth(line, m) > maxWidth) {
            std::size_t lastFit = std::string_view::npos;
            for (std::size_t space = line.find(' '); space != std::string_view::npos;
                 space = line.find(' ', space + 1)) {
                // The first space is accepted unmeasured, which lets an overlong word stand alone.
                // At 8 pixels a character and maxWidth 60, "one two three" breaks after "one two"
                // (56).
                if (lastFit != std::string_view::npos && lineWidth(line.substr(0, space), m) > maxWidth) {
                    break;
                }
                lastFit = space;
            }
            if (lastFit != std::string_view::npos) {
                line = line.substr(0, lastFit);
                consumed = lastFit + 1;
                // Swallows the rest of a run of spaces, so that the next line does not start
                // indented.
                while (consumed < text.size() && text[consumed] == ' ') {
                    ++consumed;
                }
            }
        }
    }
    text.remove_prefix(consumed);
    return line;
}

// Adding 127 rounds to nearest; coverage 0 gives exactly under and 255 exactly ink. Ink 0 over 255
// at coverage 128 gives 32512 / 255 = 127.
std::uint8_t blend(std::uint8_t ink, std::uint8_t under, unsigned coverage)
{
    return static_cast<std::uint8_t>((ink * coverage + under * (255 - coverage) + 127) / 255);
}

}  // namespace

// Sums plain advances: unlike drawText, it gives '&' and tabs no special meaning.
Size DeviceContext::textExtent(std::string_view text) const
{
    return {font().textWidth(text), font().metrics().height};
}

int DeviceContext::drawText(std::string_view text, Rect rect, unsigned format)
{
    const Font& f = font();
    const LineMetrics m{f, format};
    const int lineHeight = f.metrics().height;

    int lineCount = 0;
    // Empty text still counts as one line, while a '\n' at the very end adds none.
    for (std::string_view rest = text; !rest.empty() || lineCount == 0;) {
        (void)takeLine(rest, m, rect.width());
        ++lineCount;
    }
    const int totalHeight = lineCount * lineHeight;

    int y = rect.top;
    // Vertical alignment applies to single-line text only; other text starts at the top. Bottom
    // wins over VCenter.
    if ((format & dt::SingleLine) != 0) {
        if ((format & dt::Bottom) != 0) {
            y = rect.bottom - lineHeight;
        } else if ((format & dt::VCenter) != 0) {
            y = rect.top + (rect.height() - lineHeight) / 2;
        }
    }
    // With no bitmap selected the call still measures, wrapping included.
    if (target_ == nullptr) {
        return totalHeight;
    }
    // dt::NoClip lifts only the limit of rect; the device context's own clip still holds.
    const Rect clip = (format & dt::NoClip) != 0 ? clip_ : intersect(rect.translated(origin_), clip_);

    // Testing rest after drawing gives empty text its one line, matching the count above.
    for (std::string_view rest = text;;) {
        const std::string_view line = takeLine(rest, m, rect.width());
        const int width = lineWidth(line, m);
        int x = rect.left;
        if ((format & dt::Center) != 0) {
            x = rect.left + (rect.width() - width) / 2;
        } else if ((format & dt::Right) != 0) {
            x = rect.right - width;
        }
        // Must come before the glyphs, whose partly covered pixels blend with what is already
        // there.
        if (backgroundMode_ == BackgroundMode::Opaque) {
            fillTarget(intersect(Rect::ofSize(x, y, width, lineHeight).translated(origin_), clip),
                       toPixel(backgroundColour_), DrawMode::CopyPen);
        }
        drawTextLine(line, Point{x, y}, format, clip);
        y += lineHeight;
        if (rest.empty()) {
            break;
        }
    }
    return totalHeight;
}

// Takes at in logical units but clip in target units. Without a face it draws nothing, though
// drawText has already filled the background.
void DeviceContext::drawTextLine(std::string_view line, Point at, unsigned format, Rect clip)
{
    const Font& f = font();
    const int k = scale_;
    // The layout is the font's own, in units; on a finer bitmap each glyph
    // is the face rendered k times as large, set where the unit glyph's pen
    // stands.
    const FontFace* face = f.face();
    const FontFace* drawn = f.face(k);
    if (face == nullptr || drawn == nullptr || clip.empty()) {
        return;
    }
    const Pixel ink = toPixel(textColour_);
    const Point origin = at + origin_;
    const int baseline = origin.y + f.metrics().ascent;
    const bool underlineAll = f.description().underline;
    const LineMetrics m{f, format};
    const Rect pixelClip{clip.left * k, clip.top * k, clip.right * k, clip.bottom * k};

    walkLine(line, m, [&](std::uint8_t c, int penX, int advance, bool underlined) {
        const Glyph& glyph = drawn->glyph(c);
        // The pen comes from the unit face and is then multiplied, so rounding in the larger face
        // never adds up along the line: origin 10 and pen 5 at k = 2 start from pixel 30.
        const int left = (origin.x + penX) * k + glyph.left;
        const int top = baseline * k - glyph.top;
        const Rect area = intersect(Rect::ofSize(left, top, glyph.width, glyph.rows), pixelClip);
        if (!area.empty()) {
            // Rounds outward to whole units: at k = 2, pixels 31 to 35 mark units 15 to 18.
            markTouched({area.left / k, area.top / k, (area.right + k - 1) / k, (area.bottom + k - 1) / k});
        }
        for (int y = area.top; y < area.bottom; ++y) {
            // Offsets count from the unclipped top and left, so a cut glyph keeps its right rows
            // and columns.
            const std::uint8_t* cover = glyph.coverage.data() + static_cast<std::size_t>(y - top) * glyph.width;
            Pixel* row = target_->row(y);
            for (int x = area.left; x < area.right; ++x) {
                const unsigned a = cover[x - left];
                if (a == 255) {
                    row[x] = ink;
                } else if (a != 0) {
                    const Pixel d = row[x];
                    row[x] = pixelRgb(blend(redOf(ink), redOf(d), a), blend(greenOf(ink), greenOf(d), a),
                                      blend(blueOf(ink), blueOf(d), a));
                }
            }
        }
        // The line spans the full advance, so neighbouring underlined characters join up.
        if (underlined || underlineAll) {
            const int lineTop = baseline + face->underlinePosition();
            const Rect under = intersect(Rect{origin.x + penX, lineTop, origin.x + penX + advance,
                                              lineTop + face->underlineThickness()},
                                         clip);
            if (k == 1) {
                fillTarget(under, ink, DrawMode::CopyPen);
            } else if (!under.empty()) {
                markTouched(under);
                // Height and thickness come from the larger face for finer placement, with at
                // least one pixel kept.
                const int pixelTop = baseline * k + drawn->underlinePosition();
                fillPixels(intersect(Rect{under.left * k, pixelTop, under.right * k,
                                          pixelTop + std::max(1, drawn->underlineThickness())},
                                     pixelClip),
                           ink, DrawMode::CopyPen);
            }
        }
    });
}

}  // namespace platform
