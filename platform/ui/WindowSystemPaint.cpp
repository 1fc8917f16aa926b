// SPDX-License-Identifier: GPL-3.0-or-later
// Painting: the paint and window device contexts, invalidation, and
// putting frames on the screen.

#include "platform/ui/WindowSystem.h"

#include "platform/ui/Metrics.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

// --- WindowDC and PaintDC ---------------------------------------------------

WindowDC::WindowDC(WindowSystem& system, Window& window, Rect clip)
    : system_(system),
      window_(window),
      dc_(window.surface(), window.clientArea().topLeft(),
          intersect(window.clientArea(), clip.translated(window.clientArea().topLeft())))
{
}

// Only the touched area is presented, and only if the window still stands, since it may have been
// destroyed while this context was open. During a paint of the same top-level window, presentArea
// stores the area instead of showing it.
WindowDC::~WindowDC()
{
    if (system_.isWindow(&window_)) {
        system_.presentArea(window_, dc_.touched());
    }
}

// Both the kept paint rectangle and the clip are read from the update rectangle here, before
// validateRect in the body empties it.
PaintDC::PaintDC(WindowSystem& system, Window& window)
    : paint_(window.updateRect()), dc_(system, window, window.updateRect()), window_(window), system_(system)
{
    window.painting_ = true;
    // Must precede the erase message, so that contexts opened by its handler add to this paint's
    // frame instead of presenting on their own.
    system.beginPaint(window);
    // Read before validateRect, which clears the erase flag along with the update rectangle.
    const bool erase = window.eraseNeeded();
    system.validateRect(&window, nullptr);
    if (erase) {
        system.sendMessage(&window, WM_ERASEBKGND, reinterpret_cast<WParam>(&dc_.dc()), 0);
    }
}

PaintDC::~PaintDC()
{
    window_.painting_ = false;
    if (system_.isWindow(&window_)) {
        // Everything drawn during the paint, here and through other device
        // contexts of the same window, goes to the screen as one frame.
        system_.endPaint(window_, dc_.dc().touched());
    }
    // The touched area has already gone to endPaint. Emptying it leaves dc_ nothing to present a
    // second time when it is destroyed after this body.
    dc_.dc().resetTouched();
}

// --- Painting ---------------------------------------------------------------

void WindowSystem::invalidateRect(Window* window, const Rect* rect, bool erase)
{
    if (!isWindow(window)) {
        return;
    }
    const Rect area = rect != nullptr ? intersect(*rect, window->clientRect()) : window->clientRect();
    if (area.empty()) {
        return;
    }
    // One rectangle holds all pending damage, so two distant areas grow into the box around both:
    // (0,0,10,10) and (20,20,30,30) give (0,0,30,30). An erase request sticks until validation,
    // even if later calls pass false.
    window->update_ = window->update_.empty() ? area : unite(window->update_, area);
    window->erase_ = window->erase_ || erase;
}

void WindowSystem::validateRect(Window* window, const Rect* rect)
{
    if (!isWindow(window)) {
        return;
    }
    // Validation is all or nothing: a rectangle that covers only part of the update area leaves
    // it, and the erase flag, unchanged.
    if (rect == nullptr || (rect->left <= window->update_.left && rect->top <= window->update_.top
                            && rect->right >= window->update_.right && rect->bottom >= window->update_.bottom)) {
        window->update_ = {};
        window->erase_ = false;
    }
}

void WindowSystem::updateWindow(Window* window)
{
    if (isWindow(window) && !window->update_.empty() && window->visible_) {
        sendMessage(window, WM_PAINT, 0, 0);
        // The handler may have destroyed the window. If it lives, validating here ends the request
        // even when the handler opened no PaintDC.
        if (isWindow(window)) {
            validateRect(window, nullptr);
        }
    }
}

// Draws the window first and then its visible children over it, so later siblings cover earlier
// ones. Each child is clipped to its parent's part. With the parent at (0,0), a client origin of
// (4,24) and a child at (8,6), the child lands at (12,30).
void WindowSystem::compose(Window& window, Bitmap& frame, Point at, Rect area)
{
    const Size size = window.surface_.size();
    const Rect part = intersect(Rect::ofSize(at.x, at.y, size.width, size.height), area);
    if (part.empty()) {
        return;
    }
    DeviceContext target(frame, {0, 0}, part);
    DeviceContext source(window.surface_, {0, 0}, window.surface_.bounds());
    target.bitBlt(at.x, at.y, size.width, size.height, source, 0, 0, Rop::SrcCopy);
    for (Window* child : window.children_) {
        if (child->visible_) {
            compose(*child, frame, at + window.client_.topLeft() + child->rect_.topLeft(), part);
        }
    }
}

void WindowSystem::presentFrame(Window& top, Rect area, bool beforePaint)
{
    area = intersect(area, top.surface_.bounds());
    if (!isWindow(&top) || !top.visible_ || area.empty()) {
        return;
    }
    const auto hand = [&](const Bitmap& frame) {
        if (beforePaint) {
            device_->presentBeforePaint(top, frame);
        } else {
            device_->present(top, frame, area);
        }
    };
    // Without children the window's own surface is already the whole frame, so no composed copy is
    // needed.
    if (top.children_.empty()) {
        hand(top.surface_);
        return;
    }
    Bitmap& composed = frames_[&top];
    if (composed.size() != top.surface_.size() || composed.scale() != top.surface_.scale()) {
        const Size size = top.surface_.size();
        composed = Bitmap(size.width, size.height, top.surface_.scale());
        // A new bitmap holds nothing of earlier frames, so the whole of it must be composed, not
        // just the area asked for.
        area = composed.bounds();
    }
    if (!composeChanged(top, composed, area)) {
        compose(top, composed, {0, 0}, area);
        hand(composed);
    } else if (beforePaint) {
        device_->presentBeforePaint(top, composed);
    } else {
        device_->presentChanged(top, composed, area, composeChanges_.bands());
    }
}

// Rows are copied pixel for pixel, which needs one scale throughout the visible tree. Hidden
// children are skipped with everything below them.
bool WindowSystem::composesInRows(const Window& window, int scale) const
{
    return window.surface_.scale() == scale
        && std::all_of(window.children_.begin(), window.children_.end(),
                       [&](const Window* child) { return !child->visible_ || composesInRows(*child, scale); });
}

bool WindowSystem::composeChanged(Window& top, Bitmap& frame, Rect area)
{
    const int k = frame.scale();
    if (!composesInRows(top, k)) {
        return false;
    }
    const Rect pixels = intersect(Rect{area.left * k, area.top * k, area.right * k, area.bottom * k}, frame.pixelBounds());
    // Comes before the empty return because presentFrame reads the bands whenever this method
    // returns true.
    composeChanges_.begin();
    if (pixels.empty()) {
        return true;
    }
    if (composeRow_.size() < static_cast<std::size_t>(frame.pixelWidth())) {
        composeRow_.resize(static_cast<std::size_t>(frame.pixelWidth()));
    }
    for (int y = pixels.top; y < pixels.bottom; ++y) {
        // The row is built aside so that copyRow gets both the new pixels and the frame's old
        // ones. The top window spans the full frame width, so nothing from an earlier row is left
        // in the buffer.
        composeRow(top, {0, 0}, y, pixels.left, pixels.right, composeRow_.data());
        composeChanges_.copyRow(composeRow_.data(), frame.row(y) + pixels.left, y, pixels.left, pixels.width());
    }
    composeChanges_.end();
    return true;
}

// Here `at` is in pixels and `row` points at the pixel for x = `left`. With left 10 and at.x 14,
// copying starts at source pixel 0 and row + 4. Children get the narrowed range and the shifted
// pointer, which clips them to their parent.
void WindowSystem::composeRow(const Window& window, Point at, int y, int left, int right, Pixel* row) const
{
    const Bitmap& surface = window.surface_;
    const int from = std::max(left, at.x);
    const int to = std::min(right, at.x + surface.pixelWidth());
    if (y < at.y || y >= at.y + surface.pixelHeight() || from >= to) {
        return;
    }
    std::copy_n(surface.row(y - at.y) + (from - at.x), to - from, row + (from - left));
    const int k = surface.scale();
    for (const Window* child : window.children_) {
        if (child->visible_) {
            const Point place = window.client_.topLeft() + child->rect_.topLeft();
            composeRow(*child, {at.x + place.x * k, at.y + place.y * k}, y, from, to, row + (from - left));
        }
    }
}

void WindowSystem::present(Window& window)
{
    Window& top = window.topLevel();
    presentFrame(top, top.surface_.bounds());
}

void WindowSystem::presentArea(Window& window, Rect area)
{
    Window& top = window.topLevel();
    const Rect inFrame = area.translated(surfaceOrigin(&window));
    if (inFrame.empty()) {
        return;
    }
    // While a paint is open anywhere under this top-level window, areas are only gathered, and the
    // outermost endPaint shows them together.
    if (const auto depth = paintDepth_.find(&top); depth != paintDepth_.end() && depth->second > 0) {
        Rect& dirty = paintDirty_[&top];
        dirty = dirty.empty() ? inFrame : unite(dirty, inFrame);
        return;
    }
    presentFrame(top, inFrame);
}

// Counted per top-level window, so a child's paint nested in its parent's shares one count and one
// frame.
void WindowSystem::beginPaint(Window& window) { ++paintDepth_[&window.topLevel()]; }

void WindowSystem::endPaint(Window& window, Rect touched)
{
    Window& top = window.topLevel();
    const Rect inFrame = touched.translated(surfaceOrigin(&window));
    Rect& dirty = paintDirty_[&top];
    if (!inFrame.empty()) {
        dirty = dirty.empty() ? inFrame : unite(dirty, inFrame);
    }
    // The entries stay (until the window is destroyed), so that painting
    // allocates nothing after a window's first paint.
    int& depth = paintDepth_[&top];
    // Only the outermost paint presents: with two open, the first end takes the count from 2 to 1
    // and leaves the gathered area for the second.
    if (--depth <= 0) {
        depth = 0;
        // `dirty` refers to the stored entry, so its value is copied out before the entry is
        // emptied for the next paint.
        const Rect area = dirty;
        dirty = {};
        presentFrame(top, area);
    }
}

}  // namespace platform
