// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fonts and colours of the help window's page. The fonts are made once
// per process and shared by every page, so laying out and drawing a topic
// never builds a font.

#include "platform/gdi/Colour.h"
#include "platform/gdi/Font.h"
#include "platform/help/HelpLayout.h"

namespace platform {

struct HelpFonts {
    Font body;     // running text and links
    Font heading;  // headings inside a topic
    Font title;    // the topic's title, larger

    // The font a run of a given style is measured and drawn with. Links are
    // drawn in the body font even inside a heading, because the layout
    // measured them that way.
    [[nodiscard]] const Font& forStyle(TextStyle style) const
    {
        return style == TextStyle::Heading ? heading : body;
    }

    [[nodiscard]] static const HelpFonts& get();
};

namespace helpcolours {
inline constexpr ColorRef kLink = rgb(0, 112, 0);  // dark green, underlined
inline constexpr ColorRef kTrack = rgb(224, 224, 224);  // the scroll bar's trough
}  // namespace helpcolours

}  // namespace platform
