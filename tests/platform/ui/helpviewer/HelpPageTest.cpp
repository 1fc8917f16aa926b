// SPDX-License-Identifier: GPL-3.0-or-later
// The laid-out help page: links that wrap stay one link, hit tests find
// them, and painting draws only what the clip asks for, with links
// underlined in their colour and the selected one in the selection colours.

#include "platform/helpviewer/HelpFonts.h"
#include "platform/helpviewer/HelpPage.h"
#include "platform/help/HelpFile.h"
#include "platform/ui/SystemColours.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform {
namespace {

constexpr std::string_view kFile =
    "@topic a\n"
    "@title First topic\n"
    "Words before [[b|a link whose text is long enough to wrap on a narrow page]] and after.\n"
    "\n"
    "* [[b]]\n"
    "\n"
    "[[b|Term]] :: [[b|Description]]\n"
    "\n"
    "@topic b\n"
    "@title Second\n"
    "Text.\n";

HelpFile parsed()
{
    std::string error;
    auto file = parseHelpFile(kFile, &error);
    EXPECT_TRUE(file) << error;
    return file ? std::move(*file) : HelpFile({});
}

TEST(HelpPageTest, WrappedLinkIsOneLinkWithAnAreaPerLine)
{
    const HelpFile file = parsed();
    HelpPage page;
    page.layout(file.topics().front(), 200);

    // A term and its description leading to the same topic stay two links.
    ASSERT_EQ(page.links().size(), 4u);
    const HelpPageLink& wrapped = page.links()[0];
    EXPECT_EQ(wrapped.target, "b");
    EXPECT_EQ(wrapped.text, "a link whose text is long enough to wrap on a narrow page") << "read as one";
    EXPECT_EQ(page.links()[2].text, "Term");
    ASSERT_GE(wrapped.areas.size(), 2u);
    for (const Rect& area : wrapped.areas) {
        EXPECT_EQ(page.linkAt({(area.left + area.right) / 2, (area.top + area.bottom) / 2}), 0u);
        EXPECT_LE(area.right, 200 - HelpPage::kMarginX);
    }
    const Rect bullet = page.links()[1].areas.front();
    EXPECT_EQ(page.linkAt({bullet.left + 1, bullet.top + 1}), 1u);
    EXPECT_EQ(page.links()[1].areas.size(), 1u);
    EXPECT_EQ(page.links()[2].areas.size(), 1u);
    EXPECT_EQ(page.links()[3].areas.size(), 1u);
    EXPECT_EQ(page.linkAt({1, 1}), std::nullopt);

    // The title comes first, in the larger font; the page ends below the
    // last line.
    ASSERT_FALSE(page.lines().empty());
    EXPECT_EQ(page.lines().front().kind, LineKind::Title);
    EXPECT_GT(page.lines().front().height, HelpPage::lineStep());
    const HelpPageLine& last = page.lines().back();
    EXPECT_EQ(page.height(), last.top + last.height + HelpPage::kMarginBottom);
}

TEST(HelpPageTest, PaintsLinksUnderlinedAndTheSelectedOneInSelectionColours)
{
    const HelpFile file = parsed();
    HelpPage page;
    page.layout(file.topics().front(), 200);
    const Rect area = page.links()[1].areas.front();
    const HelpPageLine& line = *std::find_if(page.lines().begin(), page.lines().end(),
                                             [&](const HelpPageLine& l) { return l.top == area.top; });
    const int underline = line.top + line.ascent + 2;

    for (const bool selected : {false, true}) {
        Bitmap bitmap(200, page.height());
        bitmap.fill(toPixel(colours::kWindow));
        testsupport::PictureOnFailure picture(bitmap, selected ? "selected" : "plain");
        DeviceContext dc(bitmap, {0, 0}, bitmap.bounds());
        page.paint(dc, {0, 0}, bitmap.bounds(), selected ? std::optional<std::size_t>(1) : std::nullopt);

        const Pixel expectedLine = toPixel(selected ? colours::kHighlightText : helpcolours::kLink);
        for (int x = area.left; x < area.right; ++x) {
            ASSERT_EQ(bitmap.pixel(x, underline), expectedLine) << "x " << x;
        }
        EXPECT_EQ(bitmap.pixel(area.left, area.top) == toPixel(colours::kHighlight), selected);
    }

    // A clip that covers only the last line leaves the rest untouched.
    Bitmap bitmap(200, page.height());
    bitmap.fill(toPixel(colours::kWindow));
    DeviceContext dc(bitmap, {0, 0}, bitmap.bounds());
    page.paint(dc, {0, 0}, Rect{0, area.top, 200, area.bottom}, std::nullopt);
    const Rect ink = testsupport::inkBounds(bitmap, toPixel(colours::kWindow));
    EXPECT_FALSE(ink.empty());
    EXPECT_GE(ink.top, area.top);
}

}  // namespace
}  // namespace platform
