// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/helpviewer/HelpScrollBar.h"

#include "platform/gdi/Brush.h"
#include "platform/helpviewer/HelpFonts.h"
#include "platform/ui/SystemColours.h"

#include <algorithm>

namespace platform {

namespace {

// Draws the scroll bar and converts between scroll positions and pixels. setRange and setPosition
// keep the position within 0..maximum(); the arrows, trough and thumb are worked out afresh from
// the area, range and position at each call, so hitTest and paint agree without any stored layout.
// thumbRect turns a position into pixels and positionForThumbTop goes the other way.
constexpr int kMinimumThumb = 12;

// A small solid triangle pointing up or down, centred in r.
void drawArrow(DeviceContext& dc, Rect r, bool up, bool pressed)
{
    const Brush ink = Brush::solid(colours::kButtonText);
    const int shift = pressed ? 1 : 0;
    const int cx = (r.left + r.right) / 2 + shift;
    const int rows = 4;
    const int top = (r.top + r.bottom - rows) / 2 + shift;
    for (int i = 0; i < rows; ++i) {
        // Each row is 2 * half + 1 pixels wide, so an up arrow grows 1, 3, 5, 7 from its tip and a
        // down arrow runs the other way.
        const int half = up ? i : rows - 1 - i;
        dc.fillRect(Rect{cx - half - 1, top + i, cx + half, top + i + 1}, ink);
    }
}

}  // namespace

void drawHelpButtonFace(DeviceContext& dc, Rect r, bool pressed)
{
    const Brush face = Brush::solid(colours::kButtonFace);
    const Brush light = Brush::solid(colours::kButtonHighlight);
    const Brush shadow = Brush::solid(colours::kButtonShadow);
    dc.frameRect(r, Brush::black());
    const Rect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    dc.fillRect(inner, face);
    // A rectangle too small to have an inside gets its frame only; the edge lines below would fall
    // outside it.
    if (inner.empty()) {
        return;
    }
    if (pressed) {
        dc.fillRect(Rect{inner.left, inner.top, inner.right, inner.top + 1}, shadow);
        dc.fillRect(Rect{inner.left, inner.top, inner.left + 1, inner.bottom}, shadow);
        return;
    }
    dc.fillRect(Rect{inner.left, inner.top, inner.right - 1, inner.top + 1}, light);
    dc.fillRect(Rect{inner.left, inner.top, inner.left + 1, inner.bottom - 1}, light);
    dc.fillRect(Rect{inner.left, inner.bottom - 1, inner.right, inner.bottom}, shadow);
    dc.fillRect(Rect{inner.right - 1, inner.top, inner.right, inner.bottom}, shadow);
    // The second shadow line needs room: on a very small face it would run into the light edges.
    if (inner.width() > 4 && inner.height() > 4) {
        dc.fillRect(Rect{inner.left + 1, inner.bottom - 2, inner.right - 1, inner.bottom - 1}, shadow);
        dc.fillRect(Rect{inner.right - 2, inner.top + 1, inner.right - 1, inner.bottom - 1}, shadow);
    }
}

void HelpScrollBar::setRange(int contentHeight, int viewHeight)
{
    content_ = std::max(0, contentHeight);
    view_ = std::max(0, viewHeight);
    // A shorter page can leave the old position past the end: at 250, a range of 400 with 200 in
    // view cuts it to 200.
    position_ = std::clamp(position_, 0, maximum());
}

bool HelpScrollBar::setPosition(int position)
{
    const int clamped = std::clamp(position, 0, maximum());
    const bool changed = clamped != position_;
    position_ = clamped;
    return changed;
}

// On a bar shorter than two full arrows each takes at most half the height, so they never overlap.
int HelpScrollBar::arrowHeight() const { return std::min(kWidth, area_.height() / 2); }

Rect HelpScrollBar::upArrow() const { return Rect{area_.left, area_.top, area_.right, area_.top + arrowHeight()}; }

Rect HelpScrollBar::downArrow() const
{
    return Rect{area_.left, area_.bottom - arrowHeight(), area_.right, area_.bottom};
}

Rect HelpScrollBar::trough() const
{
    // The arrows' frames overlap the trough's by one pixel, as the classic
    // bars' did.
    return Rect{area_.left, upArrow().bottom - 1, area_.right, downArrow().top + 1};
}

int HelpScrollBar::thumbHeight() const
{
    const int room = trough().height();
    if (content_ <= 0 || room <= 0) {
        return 0;
    }
    // The thumb's share of the trough equals the view's share of the page: a trough of 168 with
    // 200 of 800 in view gives 42. The product is taken in long long so that a tall page cannot
    // overflow it. The lower bound is itself cut to room, because clamp needs its low limit not to
    // exceed its high one.
    const int proportional = static_cast<int>(static_cast<long long>(room) * view_ / content_);
    return std::clamp(proportional, std::min(kMinimumThumb, room), room);
}

Rect HelpScrollBar::thumbRect() const
{
    const Rect t = trough();
    const int h = thumbHeight();
    const int travel = t.height() - h;
    const int max = maximum();
    // With a trough of 168, a thumb of 42 and a maximum of 600, position 300 puts the thumb 126 *
    // 300 / 600 = 63 pixels down.
    const int offset = max > 0 ? static_cast<int>(static_cast<long long>(travel) * position_ / max) : 0;
    return Rect{t.left, t.top + offset, t.right, t.top + offset + h};
}

int HelpScrollBar::positionForThumbTop(int thumbTop) const
{
    const Rect t = trough();
    const int travel = t.height() - thumbHeight();
    // A thumb that fills the trough cannot move, and the division below needs a travel above zero.
    if (travel <= 0) {
        return 0;
    }
    const int offset = std::clamp(thumbTop - t.top, 0, travel);
    // Rounded to the nearest position so that dragging back and forth is
    // stable.
    return static_cast<int>((static_cast<long long>(offset) * maximum() + travel / 2) / travel);
}

HelpScrollBar::Part HelpScrollBar::hitTest(Point p) const
{
    if (!needed() || !area_.contains(p)) {
        return Part::None;
    }
    // The arrows are tested before the thumb because each shares a pixel row with the trough; at
    // either end of the range the thumb lies on that row too.
    if (upArrow().contains(p)) {
        return Part::LineUp;
    }
    if (downArrow().contains(p)) {
        return Part::LineDown;
    }
    const Rect thumb = thumbRect();
    if (thumb.contains(p)) {
        return Part::Thumb;
    }
    // The thumb is as wide as the bar, so what remains lies either above or below it.
    return p.y < thumb.top ? Part::PageUp : Part::PageDown;
}

void HelpScrollBar::paint(DeviceContext& dc, Part pressed) const
{
    if (!needed() || area_.empty()) {
        return;
    }
    const Rect t = trough();
    dc.fillRect(t, Brush::solid(helpcolours::kTrack));
    dc.frameRect(t, Brush::black());
    const Rect thumb = thumbRect();
    if (pressed == Part::PageUp || pressed == Part::PageDown) {
        // The part of the trough being paged through shows dark while held.
        const Rect held = pressed == Part::PageUp ? Rect{t.left + 1, t.top + 1, t.right - 1, thumb.top}
                                                  : Rect{t.left + 1, thumb.bottom, t.right - 1, t.bottom - 1};
        dc.fillRect(held, Brush::solid(colours::kButtonShadow));
    }
    // The arrows are drawn after the trough and thumb so that their frames end up on top in the
    // shared rows.
    drawHelpButtonFace(dc, thumb, false);
    drawHelpButtonFace(dc, upArrow(), pressed == Part::LineUp);
    drawArrow(dc, upArrow(), true, pressed == Part::LineUp);
    drawHelpButtonFace(dc, downArrow(), pressed == Part::LineDown);
    drawArrow(dc, downArrow(), false, pressed == Part::LineDown);
}

}  // namespace platform
