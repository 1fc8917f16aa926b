#include "display/PauseScreen.h"

#include "display/Board.h"
#include "platform/gdi/Font.h"
#include "platform/ui/WindowSystem.h"

namespace kovani {

namespace {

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

void PauseScreen::drawPauseScreen(platform::Window* mainWindow, const Settings& settings)
{
    auto& system = platform::ui();
    if (!system.isWindow(mainWindow)) {
        return;
    }
    platform::Rect band = mainWindow->clientRect();
    const int third = (band.bottom - band.top) / 3;
    band.top += third;
    band.bottom -= third;

    platform::WindowDC windowDC(system, *mainWindow, mainWindow->clientRect());
    platform::DeviceContext& dc = windowDC.dc();
    pauseBlink_ = static_cast<std::uint16_t>(1 - pauseBlink_);
    if (pauseBlink_ == 1) {
        const platform::Font* previousFont = dc.selectFont(&pauseFont());
        const platform::BackgroundMode previousMode = dc.setBackgroundMode(platform::BackgroundMode::Transparent);
        dc.drawText("Paused...", band,
                    platform::dt::Center | platform::dt::VCenter | platform::dt::SingleLine | platform::dt::NoClip);
        dc.setBackgroundMode(previousMode);
        dc.selectFont(previousFont);
    } else {
        fillBackground(dc, band, settings);
    }
}

}  // namespace kovani
