// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One help topic laid out for the help window: lines of text with their
// pixel positions in the page, the fonts they are drawn in, and the links
// the reader can click or reach with Tab. A page is laid out once when its
// topic is opened or the window's width changes; painting then draws only
// the lines that meet the area being painted.
//
// Page coordinates start at the page's top-left corner; the window adds its
// scroll offset.

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Geometry.h"
#include "platform/help/HelpLayout.h"
#include "platform/help/HelpTopic.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct HelpPageRun {
    std::string text;  // Latin-1, as the drawing layer takes it
    int x = 0;         // page coordinates
    int width = 0;
    TextStyle style = TextStyle::Normal;
    int link = -1;     // index into links(), -1 for plain text
    bool bullet = false;  // a list item's marker, drawn as a round dot
};

struct HelpPageLine {
    LineKind kind = LineKind::Text;
    int top = 0;
    int height = 0;
    int ascent = 0;  // the baseline lies this far below top
    std::vector<HelpPageRun> runs;
};

// A link as the reader sees it: one or more runs (a link can wrap onto the
// next line) leading to one topic.
struct HelpPageLink {
    std::string target;       // topic id in the same file
    std::vector<Rect> areas;  // one per run, page coordinates
    std::string text;         // what the reader sees, its runs joined
};

class HelpPage {
public:
    static constexpr int kMarginX = 10;
    static constexpr int kMarginTop = 6;
    static constexpr int kMarginBottom = 12;

    // Lays the topic out for a page `width` pixels wide (margins included).
    void layout(const HelpTopic& topic, int width);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] const std::vector<HelpPageLine>& lines() const { return lines_; }
    [[nodiscard]] const std::vector<HelpPageLink>& links() const { return links_; }

    // The height of a line of body text: the step of the arrow keys.
    [[nodiscard]] static int lineStep();

    // The link under a page point, if any.
    [[nodiscard]] std::optional<std::size_t> linkAt(Point p) const;
    // The smallest rectangle around every part of a link.
    [[nodiscard]] Rect linkBounds(std::size_t link) const;

    // Draws the lines that meet `clip` (page coordinates) with the page's
    // top-left corner at `origin` of the device context. The background is
    // left to the caller. The highlighted link is drawn in the selection
    // colours.
    void paint(DeviceContext& dc, Point origin, Rect clip, std::optional<std::size_t> highlight) const;

private:
    void appendLines(const std::vector<LayoutLine>& laid, bool title);

    int width_ = 0;
    int height_ = 0;
    std::vector<HelpPageLine> lines_;
    std::vector<HelpPageLink> links_;
    int lastLink_ = -1;  // the link of the run laid out last, while laying out
};

}  // namespace platform
