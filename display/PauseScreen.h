// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pause screen: while the game is paused the board is hidden and the
// word "Paused..." blinks across the middle third of the window, shown on
// one timer tick and blanked on the next.

#include "engine/Settings.h"
#include "platform/gdi/Geometry.h"

#include <cstdint>

namespace platform {
class DeviceContext;
class Window;
}

namespace kovani {

class PauseScreen {
public:
    // One tick of the blink. The phase runs on from one pause to the next.
    void drawPauseScreen(platform::Window* mainWindow, const Settings& settings);

    [[nodiscard]] std::uint16_t pauseBlink() const { return pauseBlink_; }

    // The band the word blinks in: the middle third of the client area's
    // height, over its full width.
    [[nodiscard]] static platform::Rect pauseBand(platform::Rect client);
    // The word "Paused...", large and black, centred in the band over what
    // is there.
    static void drawPausedWord(platform::DeviceContext& dc, platform::Rect band);

private:
    std::uint16_t pauseBlink_ = 0;
};

}  // namespace kovani
