// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/helpviewer/HelpButtonStrip.h"

#include "platform/gdi/Brush.h"
#include "platform/helpviewer/HelpScrollBar.h"
#include "platform/ui/SystemColours.h"

namespace platform {

namespace {

// Places, hit-tests and paints the two buttons of the help window's top strip. Painting and hit
// testing both take their rectangles from buttonRect, so a press is matched against the same area
// that was drawn. The strip keeps only its width: which button is down and whether Back can be
// used come from the caller at each paint.
constexpr int kButtonWidth = 68;
constexpr int kButtonHeight = 22;
constexpr int kGap = 6;

}  // namespace

Rect HelpButtonStrip::buttonRect(Button button)
{
    // The strip's bottom pixel row is the black line, so the buttons are centred in the 29 rows
    // above it: (30 - 1 - 22) / 2 gives 3.
    const int top = (kHeight - 1 - kButtonHeight) / 2;
    switch (button) {
    case Button::Index: return Rect::ofSize(kGap, top, kButtonWidth, kButtonHeight);
    case Button::Back: return Rect::ofSize(2 * kGap + kButtonWidth, top, kButtonWidth, kButtonHeight);
    case Button::None: break;
    }
    return {};
}

HelpButtonStrip::Button HelpButtonStrip::hitTest(Point p)
{
    // Goes by position alone: Back is reported here even while it is drawn grayed.
    for (const Button b : {Button::Index, Button::Back}) {
        if (buttonRect(b).contains(p)) {
            return b;
        }
    }
    return Button::None;
}

void HelpButtonStrip::paint(DeviceContext& dc, Button pressed, bool backEnabled) const
{
    const Rect strip = area();
    dc.fillRect(Rect{strip.left, strip.top, strip.right, strip.bottom - 1}, Brush::solid(colours::kButtonFace));
    dc.fillRect(Rect{strip.left, strip.bottom - 1, strip.right, strip.bottom}, Brush::black());

    const Font* previousFont = dc.selectFont(&Font::system());
    const BackgroundMode previousMode = dc.setBackgroundMode(BackgroundMode::Transparent);
    const ColorRef previousColour = dc.textColour();
    struct Face {
        Button button;
        const char* label;
        bool enabled;
    };
    for (const Face& face : {Face{Button::Index, "&Index", true}, Face{Button::Back, "&Back", backEnabled}}) {
        const Rect r = buttonRect(face.button);
        // A disabled button stays raised even when it is the pressed one. A sunken button's label
        // moves one pixel right and down with its face.
        const bool down = face.enabled && pressed == face.button;
        drawHelpButtonFace(dc, r, down);
        const Rect text = down ? r.translated(1, 1) : r;
        if (!face.enabled) {
            // Grayed the classic way: a white copy one pixel down and right
            // under the dark grey text, so it reads as engraved.
            dc.setTextColour(colours::kButtonHighlight);
            dc.drawText(face.label, text.translated(1, 1), dt::Center | dt::VCenter | dt::SingleLine | dt::Mnemonic);
        }
        dc.setTextColour(face.enabled ? colours::kButtonText : colours::kGrayText);
        dc.drawText(face.label, text, dt::Center | dt::VCenter | dt::SingleLine | dt::Mnemonic);
    }
    dc.setTextColour(previousColour);
    dc.setBackgroundMode(previousMode);
    dc.selectFont(previousFont);
}

}  // namespace platform
