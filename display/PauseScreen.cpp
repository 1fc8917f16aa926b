// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/PauseScreen.h"

#include "display/Board.h"
#include "platform/gdi/Font.h"
#include "platform/ui/WindowSystem.h"

namespace kovani {

namespace {

// Each call to drawPauseScreen flips pauseBlink_ and paints one phase of the blink: the word, or
// the board's colour over the same band from pauseBand. The font is built on first use and kept
// for later ticks.
const platform::Font& pauseFont()
{
    // Height 50, the heaviest weight, a fixed-pitch modern face.
    static const platform::Font font([] {
        platform::FontDescription description;
        description.height = 50;
        description.weight = platform::fontweight::Heavy;
        description.charset = 255;
        description.pitchAndFamily = platform::fontfamily::Modern;
        return description;
    }());
    return font;
}

}  // namespace

platform::Rect PauseScreen::pauseBand(platform::Rect client)
{
    // Taken before either edge moves; the division's remainder stays in the band, so a height of
    // 400 gives 133 to 267.
    const int third = (client.bottom - client.top) / 3;
    client.top += third;
    client.bottom -= third;
    return client;
}

void PauseScreen::drawPausedWord(platform::DeviceContext& dc, platform::Rect band)
{
    const platform::Font* previousFont = dc.selectFont(&pauseFont());
    const platform::BackgroundMode previousMode = dc.setBackgroundMode(platform::BackgroundMode::Transparent);
    dc.drawText("Paused...", band,
                platform::dt::Center | platform::dt::VCenter | platform::dt::SingleLine | platform::dt::NoClip);
    // The caller's context gets its own mode and font back.
    dc.setBackgroundMode(previousMode);
    dc.selectFont(previousFont);
}

void PauseScreen::drawPauseScreen(platform::Window* mainWindow, const Settings& settings)
{
    auto& system = platform::ui();
    // Leaving here keeps the phase unchanged.
    if (!system.isWindow(mainWindow)) {
        return;
    }
    const platform::Rect band = pauseBand(mainWindow->clientRect());
    platform::WindowDC windowDC(system, *mainWindow, mainWindow->clientRect());
    // Alternates 1 and 0; starting from 0, the first tick shows the word.
    pauseBlink_ = static_cast<std::uint16_t>(1 - pauseBlink_);
    if (pauseBlink_ == 1) {
        drawPausedWord(windowDC.dc(), band);
    } else {
        fillBackground(windowDC.dc(), band, settings);
    }
}

}  // namespace kovani
