// SPDX-License-Identifier: GPL-3.0-or-later
// Input: turning the device's events into mouse and keyboard messages,
// the capture, the focus and the pointer.

#include "platform/ui/WindowSystem.h"

#include "platform/ui/Metrics.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// The most notches one wheel message carries: the signed 16-bit delta
// holds 273 of them, and no turn of a real wheel between two looks comes
// near that.
constexpr int kMostNotches = 256;

}  // namespace

// Button bits come from `leftDown_` and `rightDown_`, Shift and Control from the event's own
// modifiers. `takeInput` updates the button flags before it calls this, so a left press carries
// MK_LBUTTON and the matching release does not.
WParam WindowSystem::mouseKeyState(unsigned modifiers) const
{
    WParam state = 0;
    if (leftDown_) {
        state |= MK_LBUTTON;
    }
    if (rightDown_) {
        state |= MK_RBUTTON;
    }
    if ((modifiers & modifier::Shift) != 0) {
        state |= MK_SHIFT;
    }
    if ((modifiers & modifier::Control) != 0) {
        state |= MK_CONTROL;
    }
    return state;
}

// Walks from the window up through its parents, and one dead, disabled or hidden link is enough to
// refuse input. The walk ends at the first window that is not a child, so the owner of a top-level
// window is not looked at. A null window skips the loop and gives true.
bool WindowSystem::acceptsInput(const Window* window) const
{
    for (const Window* w = window; w != nullptr; w = w->isChild() ? w->parent_ : nullptr) {
        if (!isWindow(w) || !w->enabled_ || !w->visible_) {
            return false;
        }
    }
    return true;
}

// Each level adds the child's place in its parent's client area and that client area's place in
// the parent's surface. A child at (10,20) in a top-level window whose client area starts at
// (4,30) gives (14,50); a top-level window gives (0,0). The window must not be null.
Point WindowSystem::surfaceOrigin(const Window* window) const
{
    Point origin{};
    for (const Window* w = window; w->isChild() && w->parent_ != nullptr; w = w->parent_) {
        origin = origin + w->rect_.topLeft() + w->parent_->client_.topLeft();
    }
    return origin;
}

// Goes down one level per pass until no visible child contains the point. Children are tried from
// the last to the first, so the later one wins where two overlap. Disabled children are returned
// as well; callers ask `acceptsInput` afterwards.
Window* WindowSystem::childAt(Window& topLevel, Point surfacePoint) const
{
    Window* hit = &topLevel;
    bool descended = true;
    while (descended) {
        descended = false;
        const Point origin = surfaceOrigin(hit) + hit->client_.topLeft();
        for (auto it = hit->children_.rbegin(); it != hit->children_.rend(); ++it) {
            Window* child = *it;
            if (child->visible_ && child->rect_.translated(origin).contains(surfacePoint)) {
                hit = child;
                descended = true;
                break;
            }
        }
    }
    return hit;
}

Window* WindowSystem::enabledDialogOf(const Window& owner) const
{
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        for (const Window* o = (*it)->owner_; o != nullptr; o = o->owner_) {
            if (o == &owner && (*it)->visible_ && (*it)->enabled_) {
                return *it;
            }
        }
    }
    return nullptr;
}

bool WindowSystem::takeInput(Msg& msg)
{
    while (!input_.empty()) {
        InputEvent event = input_.front();
        input_.pop_front();
        if (!isWindow(event.window) && event.kind != InputEvent::Kind::Quit) {
            continue;
        }
        switch (event.kind) {
        case InputEvent::Kind::MouseMove: {
            // Moves waiting behind this one for the same window replace it.
            while (!input_.empty() && input_.front().kind == InputEvent::Kind::MouseMove
                   && input_.front().window == event.window) {
                event = input_.front();
                input_.pop_front();
            }
            Window& top = *event.window;
            cursor_ = top.rect_.topLeft() + event.position;
            Window* target = capture_ != nullptr ? capture_ : childAt(top, event.position);
            if (capture_ == nullptr && !acceptsInput(target)) {
                continue;
            }
            const Point client = screenToClient(target, cursor_);
            msg = {target, WM_MOUSEMOVE, mouseKeyState(event.modifiers), makeLParam(client.x, client.y)};
            return true;
        }
        case InputEvent::Kind::ButtonDown:
        case InputEvent::Kind::ButtonUp: {
            const bool down = event.kind == InputEvent::Kind::ButtonDown;
            Window& top = *event.window;
            cursor_ = top.rect_.topLeft() + event.position;
            if (event.button == 2) {
                rightDown_ = down;
            }
            if (event.button != 1) {
                continue;
            }
            leftDown_ = down;
            Window* target = capture_ != nullptr ? capture_ : childAt(top, event.position);
            if (capture_ == nullptr && !acceptsInput(target)) {
                // A press on a window that its modal dialog holds disabled
                // brings the dialog back over it, with the keyboard: a
                // window manager may have raised the window over its
                // dialog at that press, and the game would look dead.
                if (down && !top.enabled_ && top.visible_) {
                    bringWindowToTop(&top);
                }
                continue;
            }
            if (down && capture_ == nullptr && target == &top && top.menu_ != nullptr
                && event.position.y < top.client_.top && menuHandler_ != nullptr) {
                menuHandler_->pressOnMenuBar(top, event.position);
                continue;
            }
            const Point client = screenToClient(target, cursor_);
            unsigned message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            if (down) {
                const std::uint64_t now = device_->nowMs();
                const bool near = std::abs(lastClick_.position.x - cursor_.x) <= metrics::kDoubleClickDistance
                    && std::abs(lastClick_.position.y - cursor_.y) <= metrics::kDoubleClickDistance;
                const bool isDouble = (target->windowClass().style & CS_DBLCLKS) != 0 && lastClick_.window == target
                    && !lastClick_.wasDouble && near && now - lastClick_.timeMs <= metrics::kDoubleClickMs;
                if (isDouble) {
                    message = WM_LBUTTONDBLCLK;
                }
                lastClick_ = {target, cursor_, now, isDouble};
                if (!target->isChild() || acceptsInput(target)) {
                    bringWindowToTop(&target->topLevel());
                }
            }
            msg = {target, message, mouseKeyState(event.modifiers), makeLParam(client.x, client.y)};
            return true;
        }
        case InputEvent::Kind::Wheel: {
            // Deviation: the classic platform had no mouse wheel; the wheel
            // goes here to the window under the pointer (or the one holding
            // the capture), as a WM_MOUSEWHEEL a child passes on to its
            // parent, because players reach for it in lists and long texts.
            Window& top = *event.window;
            cursor_ = top.rect_.topLeft() + event.position;
            Window* target = capture_ != nullptr ? capture_ : childAt(top, event.position);
            if (capture_ == nullptr && !acceptsInput(target)) {
                continue;
            }
            const int delta = std::clamp(event.notches, -kMostNotches, kMostNotches) * WHEEL_DELTA;
            const WParam wParam = (static_cast<WParam>(static_cast<std::uint16_t>(delta)) << 16)
                | mouseKeyState(event.modifiers);
            msg = {target, WM_MOUSEWHEEL, wParam, makeLParam(cursor_.x, cursor_.y)};
            return true;
        }
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: {
            const bool down = event.kind == InputEvent::Kind::KeyDown;
            if (down) {
                keysDown_.insert(event.key);
                if (event.key != VK_MENU) {
                    altAlone_ = false;
                } else if (!event.repeat) {
                    altAlone_ = true;
                }
            } else {
                keysDown_.erase(event.key);
            }
            Window* target = focus_ != nullptr && &focus_->topLevel() == event.window ? focus_ : event.window;
            if (!acceptsInput(target)) {
                continue;
            }
            const bool alt = (event.modifiers & modifier::Alt) != 0 || event.key == VK_MENU;
            const unsigned message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
            LParam lParam = 1;
            if (event.repeat) {
                lParam |= LParam{1} << 30;
            }
            if (alt) {
                lParam |= LParam{1} << 29;
            }
            msg = {target, message, event.key, lParam};
            return true;
        }
        case InputEvent::Kind::Text: {
            Window* target = focus_ != nullptr && &focus_->topLevel() == event.window ? focus_ : event.window;
            if (!acceptsInput(target)) {
                continue;
            }
            const bool alt = (event.modifiers & modifier::Alt) != 0;
            msg = {target, alt ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(event.text), 1};
            return true;
        }
        case InputEvent::Kind::Resized: {
            // The desktop has already given the window its size, also while
            // a dialog holds the input: the window lays itself out to it.
            Window& top = *event.window;
            if (top.isChild() || (top.style_ & WS_THICKFRAME) == 0 || event.size.width <= 0 || event.size.height <= 0
                || event.size == top.surface_.size()) {
                continue;
            }
            const int caption = (top.style_ & WS_CAPTION) == WS_CAPTION ? metrics::kCaptionHeight : 0;
            moveWindow(&top, top.rect_.left, top.rect_.top, event.size.width, event.size.height + caption, true);
            continue;
        }
        case InputEvent::Kind::Activated:
            // A window that its modal dialog holds disabled hands the
            // keyboard on to the dialog: the desktop may give it to the
            // window when the player brings the game back (from a task bar,
            // Alt+Tab, or minimised), and the game would look dead.
            if (!event.window->enabled_ && event.window->visible_) {
                if (Window* dialog = enabledDialogOf(*event.window)) {
                    bringWindowToTop(dialog);
                }
            }
            continue;
        case InputEvent::Kind::Close:
            if (!acceptsInput(event.window)) {
                continue;
            }
            msg = {event.window, WM_SYSCOMMAND, SC_CLOSE, 0};
            return true;
        case InputEvent::Kind::Vanished:
            // As its close button; a window its modal dialog holds
            // disabled closes as soon as it is enabled again, and its
            // dialog is cancelled now: a game whose window is gone must not
            // run on unseen once the dialog is answered.
            if (acceptsInput(event.window)) {
                msg = {event.window, WM_SYSCOMMAND, SC_CLOSE, 0};
                return true;
            }
            vanished_.insert(event.window);
            if (Window* dialog = enabledDialogOf(*event.window)) {
                postMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            continue;
        case InputEvent::Kind::Quit:
            // The end of the session or of the display closes the program's
            // first window, which it made before any other of its own: the
            // one the program ends with. Another window without an owner
            // (help) may lie below it once the player brought it forward.
            for (const auto& owned : windows_) {
                Window* top = owned.get();
                if (!top->isChild() && top->owner_ == nullptr && !top->destroying_) {
                    msg = {top, WM_SYSCOMMAND, SC_CLOSE, 0};
                    return true;
                }
            }
            continue;
        }
    }
    return false;
}

// --- Input state ------------------------------------------------------------

Window* WindowSystem::setCapture(Window* window)
{
    Window* previous = capture_;
    // Null or a window that no longer exists ends the capture, and the device is told so.
    capture_ = isWindow(window) ? window : nullptr;
    device_->setCapture(capture_ != nullptr);
    return previous;
}

void WindowSystem::releaseCapture()
{
    capture_ = nullptr;
    device_->setCapture(false);
}

Window* WindowSystem::setFocus(Window* window)
{
    Window* previous = focus_;
    if (window != nullptr && !isWindow(window)) {
        return previous;
    }
    if (previous == window) {
        return previous;
    }
    focus_ = window;
    if (isWindow(previous)) {
        sendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WParam>(window), 0);
    }
    if (isWindow(window) && focus_ == window) {
        sendMessage(window, WM_SETFOCUS, reinterpret_cast<WParam>(previous), 0);
    }
    if (announcements_ != nullptr && focus_ == window) {
        announcements_->focusMoved(window);
    }
    return previous;
}

// The active window is simply the topmost visible one in `zOrder_`, whatever `focus_` says; null
// when none is visible.
Window* WindowSystem::activeWindow() const
{
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        if ((*it)->visible_) {
            return *it;
        }
    }
    return nullptr;
}

Point WindowSystem::clientToScreen(const Window* window, Point p) const
{
    if (!isWindow(window)) {
        return p;
    }
    const Window* top = window;
    while (top->isChild() && top->parent_ != nullptr) {
        top = top->parent_;
    }
    // With the top-level window at (100,50), a surface origin of (14,50) and a client offset of
    // (0,0), the point (1,1) becomes (115,101).
    return p + top->rect_.topLeft() + surfaceOrigin(window) + window->client_.topLeft();
}

// Subtracts the screen position of the client origin. For a dead window `clientToScreen` gives
// (0,0) back, so the point is returned unchanged.
Point WindowSystem::screenToClient(const Window* window, Point p) const
{
    const Point origin = clientToScreen(window, {0, 0});
    return p - origin;
}

void WindowSystem::setCursorPos(Point screen)
{
    cursor_ = screen;
    Window* top = activeWindow();
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        const Size size = (*it)->surface_.size();
        Rect frame = Rect::ofSize((*it)->rect_.left, (*it)->rect_.top, size.width, size.height);
        if ((*it)->visible_ && frame.contains(screen)) {
            top = *it;
            break;
        }
    }
    if (capture_ != nullptr) {
        top = &capture_->topLevel();
    }
    if (top == nullptr) {
        return;
    }
    const Point position = screen - top->rect_.topLeft();
    device_->setCursorPos(*top, position);
    InputEvent move;
    move.kind = InputEvent::Kind::MouseMove;
    move.window = top;
    move.position = position;
    if (keyDown(VK_SHIFT)) {
        move.modifiers |= modifier::Shift;
    }
    if (keyDown(VK_CONTROL)) {
        move.modifiers |= modifier::Control;
    }
    input_.push_back(move);
}

CursorShape WindowSystem::setCursor(CursorShape shape)
{
    const CursorShape previous = cursorShape_;
    cursorShape_ = shape;
    device_->setCursorShape(shape);
    return previous;
}

}  // namespace platform
