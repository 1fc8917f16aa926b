// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The strip along the top of the help window with its two buttons, Index
// and Back, drawn by the window itself in the classic light grey 3-D look.
//
// Deviation: the classic viewer had more buttons (Contents, Search, History,
// Browse); ours has Index and Back, because the game's help is one short
// file that the index reaches in one step.

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Geometry.h"

#include <cstdint>

namespace platform {

class HelpButtonStrip {
public:
    static constexpr int kHeight = 30;

    enum class Button : std::uint8_t { None, Index, Back };

    void setWidth(int width) { width_ = width; }
    [[nodiscard]] Rect area() const { return Rect{0, 0, width_, kHeight}; }
    [[nodiscard]] static Rect buttonRect(Button button);
    [[nodiscard]] static Button hitTest(Point p);

    // `pressed` is drawn sunken; Back shows grayed when there is nothing to
    // go back to.
    void paint(DeviceContext& dc, Button pressed, bool backEnabled) const;

private:
    int width_ = 0;
};

}  // namespace platform
