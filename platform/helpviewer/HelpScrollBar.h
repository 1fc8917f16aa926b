// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The help window's vertical scroll bar, drawn by the window itself: an
// arrow button at each end, the trough between them and a thumb whose size
// shows how much of the page is in view. It keeps the scroll position; the
// window asks it where a press landed and draws it into its client area.

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Geometry.h"

#include <cstdint>

namespace platform {

class HelpScrollBar {
public:
    static constexpr int kWidth = 17;

    enum class Part : std::uint8_t { None, LineUp, LineDown, PageUp, PageDown, Thumb };

    // Where the bar lies in the window's client area.
    void setArea(Rect area) { area_ = area; }
    [[nodiscard]] Rect area() const { return area_; }

    // The page's height and the height of the part in view. The position is
    // kept inside the new range.
    void setRange(int contentHeight, int viewHeight);
    [[nodiscard]] bool needed() const { return content_ > view_; }
    [[nodiscard]] int maximum() const { return content_ > view_ ? content_ - view_ : 0; }
    [[nodiscard]] int position() const { return position_; }
    // Moves to `position` cut to 0..maximum(); true when the position changed.
    bool setPosition(int position);

    [[nodiscard]] Part hitTest(Point p) const;
    [[nodiscard]] Rect thumbRect() const;
    // The position that puts the thumb's top edge at `thumbTop`.
    [[nodiscard]] int positionForThumbTop(int thumbTop) const;

    void paint(DeviceContext& dc, Part pressed) const;

private:
    [[nodiscard]] int arrowHeight() const;
    [[nodiscard]] Rect upArrow() const;
    [[nodiscard]] Rect downArrow() const;
    [[nodiscard]] Rect trough() const;
    [[nodiscard]] int thumbHeight() const;

    Rect area_{};
    int content_ = 0;
    int view_ = 0;
    int position_ = 0;
};

// A raised button face in the classic light grey 3-D look; pressed, it is
// drawn sunken. Used by the scroll bar's parts and the button strip.
void drawHelpButtonFace(DeviceContext& dc, Rect r, bool pressed);

}  // namespace platform
