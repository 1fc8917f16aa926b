// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/helpviewer/HelpFonts.h"

namespace platform {

namespace {

// Builds the help page's three fonts on the first call to get and returns that same set
// afterwards.
FontDescription describe(int pixels, int weight)
{
    FontDescription d;
    d.height = -pixels;  // the character (em) height
    d.weight = weight;
    d.pitchAndFamily = fontfamily::Swiss;
    d.faceName = "DejaVu Sans";
    return d;
}

}  // namespace

const HelpFonts& HelpFonts::get()
{
    // The order matters: the values fill body, heading and title as the struct declares them.
    static const HelpFonts fonts{
        Font(describe(13, fontweight::Normal)),
        Font(describe(13, fontweight::Bold)),
        Font(describe(17, fontweight::Bold)),
    };
    return fonts;
}

}  // namespace platform
