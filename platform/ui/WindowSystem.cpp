// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/WindowSystem.h"

#include "platform/ui/Metrics.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace platform {

namespace {

// Creates, lays out, shows, restacks and destroys windows, keeping its own records and the Device
// in step. The set live_ decides which pointers still name a window, windows_ owns the objects,
// and zOrder_ lists the top-level ones with the topmost last. Creation and resizing go through
// layout, which cuts the outer size into surface and client area, and then tell the procedure with
// WM_SIZE. Destruction runs the procedures first, then clears the references held elsewhere, and
// parks the object in graveyard_ until no message is being handled. The pointer below is how
// current() finds the system; the constructor sets it, so one must exist before current() is
// called.
WindowSystem* installed = nullptr;

}  // namespace

// --- Set-up -----------------------------------------------------------------

WindowSystem::WindowSystem(std::unique_ptr<Device> device) : device_(std::move(device))
{
    installed = this;
}

WindowSystem::~WindowSystem()
{
    // topLevelWindows() returns a copy, which matters because each destruction removes entries
    // from zOrder_. A window already gone along with its owner is turned away by destroyWindow.
    for (Window* top : topLevelWindows()) {
        destroyWindow(top);
    }
    graveyard_.clear();
    // A system constructed later has replaced the pointer, and must stay installed when this one
    // goes.
    if (installed == this) {
        installed = nullptr;
    }
}

WindowSystem& WindowSystem::current()
{
    if (installed == nullptr) {
        std::abort();  // a bug: the program makes its WindowSystem before any window
    }
    return *installed;
}

bool WindowSystem::exists() { return installed != nullptr; }

bool WindowSystem::registerClass(WindowClass windowClass)
{
    // A class needs a name and a procedure, and a second registration under the same name is
    // refused, leaving the first in force.
    if (windowClass.name.empty() || !windowClass.proc || isClassRegistered(windowClass.name)) {
        return false;
    }
    // The name is copied out first, because the emplace below moves windowClass and the order in
    // which its arguments are evaluated is not fixed.
    std::string name = windowClass.name;
    classes_.emplace(std::move(name), std::make_shared<const WindowClass>(std::move(windowClass)));
    return true;
}

bool WindowSystem::isClassRegistered(std::string_view name) const { return classes_.find(name) != classes_.end(); }

// --- Windows ----------------------------------------------------------------

Window* WindowSystem::createWindow(const CreateParams& p)
{
    const auto found = classes_.find(p.className);
    if (found == classes_.end()) {
        return nullptr;
    }
    const bool child = (p.style & WS_CHILD) != 0;
    // A child cannot exist without a live parent. For a top-level window the same field only names
    // an owner, and a dead or null one just means no owner.
    if (child && !isWindow(p.parent)) {
        return nullptr;
    }
    auto owned = std::make_unique<Window>(found->second, p.style, child ? p.parent : nullptr, p.id);
    Window* window = owned.get();
    windows_.push_back(std::move(owned));
    // Entered before WM_CREATE is sent, so that the procedure can already pass its window to calls
    // that test isWindow.
    live_.insert(window);
    window->text_ = std::string(p.text);
    window->enabled_ = (p.style & WS_DISABLED) == 0;
    window->menu_ = p.menu;
    if (child) {
        p.parent->children_.push_back(window);
    } else {
        // The owner is taken as a top-level window, so passing a control as the parent makes the
        // window around that control the owner.
        window->owner_ = isWindow(p.parent) ? &p.parent->topLevel() : nullptr;
        zOrder_.push_back(window);
    }

    int x = p.x;
    int y = p.y;
    if (x == CW_USEDEFAULT) {
        // Places step by 20 pixels and start again after eight: the first window is at 40,40, the
        // eighth at 180,180, the ninth at 40,40 again. A default x replaces y too, whatever the
        // caller gave.
        x = metrics::kDefaultX + 20 * (nextCascade_ % 8);
        y = metrics::kDefaultY + 20 * (nextCascade_ % 8);
        ++nextCascade_;
    }
    window->rect_ = Rect::ofSize(x, y, std::max(0, p.width), std::max(0, p.height));
    // Laid out before the device hears of the window, so that the surface and client area are
    // already set when windowCreated runs.
    layout(*window, window->rect_.width(), window->rect_.height());
    if (!child) {
        device_->windowCreated(*window);
    }

    // The procedure refuses the window by answering -1, and the caller then gets null.
    if (sendMessage(window, WM_CREATE, 0, p.createParam) == -1) {
        destroyWindow(window);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE without answering -1. The test
    // only looks the pointer up.
    if (!isWindow(window)) {
        return nullptr;
    }
    sendMessage(window, WM_SIZE, 0, makeLParam(window->client_.width(), window->client_.height()));
    if ((p.style & WS_VISIBLE) != 0) {
        window->style_ &= ~WS_VISIBLE;
        showWindow(window, SW_SHOW);
    }
    return window;
}

// Takes the outer size and sets the surface and client area; it neither changes rect_ nor sends
// WM_SIZE, which is left to the callers. An outer 800 x 620 with caption and menu gives an 800 x
// 600 surface and a client area from row 20 down, 580 high.
void WindowSystem::layout(Window& window, int width, int height)
{
    int surfaceHeight = height;
    Rect client{0, 0, width, height};
    if (!window.isChild()) {
        // The desktop draws the caption; our surface starts below it.
        if ((window.style_ & WS_CAPTION) == WS_CAPTION) {
            // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a window
            // with a border alone keeps its full height.
            surfaceHeight = std::max(0, height - metrics::kCaptionHeight);
        }
        client = {0, 0, width, surfaceHeight};
        if (window.menu_ != nullptr) {
            client.top = std::min(surfaceHeight, metrics::kMenuBarHeight);
        }
        if (window.keptClient_) {
            // Centred where there is room for more, from the top-left where
            // there is not.
            const Size kept = *window.keptClient_;
            // With 800 x 580 available below a 20-pixel menu bar, a kept 640 x 480 goes to left 80
            // and top 20 + 50 = 70. A kept size larger than the room starts at the corner and is
            // cut off by the intersect.
            const int left = std::max(0, (client.width() - kept.width) / 2);
            const int top = client.top + std::max(0, (client.height() - kept.height) / 2);
            client = intersect(Rect::ofSize(left, top, kept.width, kept.height), client);
        }
    } else if ((window.style_ & WS_BORDER) != 0) {
        // The line takes one pixel on each side: a width of 100 leaves columns 1 to 99. The max
        // keeps right and bottom from falling below left and top in a tiny window.
        client = {metrics::kBorder, metrics::kBorder, std::max(metrics::kBorder, width - metrics::kBorder),
                  std::max(metrics::kBorder, height - metrics::kBorder)};
    }
    // The old pixels survive when size and scale are unchanged. Otherwise the new surface starts
    // white and its contents must be painted again.
    if (window.surface_.size() != Size{width, surfaceHeight} || window.surface_.scale() != pixelScale_) {
        window.surface_ = Bitmap(width, surfaceHeight, pixelScale_);
        window.surface_.fill(kWhite);
    }
    window.client_ = client;
    // Comes after client_ is stored, since the margins are worked out from it.
    redrawNonClient(window);
}

void WindowSystem::setPixelScale(int scale)
{
    scale = std::clamp(scale, 1, Bitmap::kMaxScale);
    if (scale == pixelScale_) {
        return;
    }
    pixelScale_ = scale;
    frames_.clear();
    // Parents before their children, so that a child drawn whole lands on
    // its parent's new surface.
    for (const auto& owned : windows_) {
        // New windows are appended to windows_ and a child needs a live parent, so creation order
        // puts parents first.
        Window& window = *owned;
        if (!isWindow(&window) || window.destroying_) {
            continue;
        }
        const Rect frame = window.rect_;
        layout(window, frame.width(), frame.height());
        invalidateRect(&window, nullptr, true);
    }
    // Presented only once every window has been laid out at the new scale.
    for (Window* top : zOrder_) {
        if (isWindow(top) && top->visible_) {
            present(*top);
        }
    }
}

void WindowSystem::redrawNonClient(Window& window)
{
    Bitmap& s = window.surface_;
    if (window.isChild() && (window.style_ & WS_BORDER) != 0 && !s.empty()) {
        DeviceContext dc(s, {0, 0}, s.bounds());
        dc.frameRect(s.bounds(), Brush::black());
    }
    if (!window.isChild() && window.keptClient_ && !s.empty()) {
        // Around the client area, below the menu bar.
        DeviceContext dc(s, {0, 0}, s.bounds());
        const Brush margins = Brush::solid(window.margins_);
        const Rect c = window.client_;
        // The margins leave the menu bar's rows alone. For a client area of 80,70 to 720,550 in an
        // 800 x 600 surface with a menu, the bands are rows 20 to 70, rows 550 to 600, and columns
        // 0 to 80 and 720 to 800 between them.
        const int top = window.menu_ != nullptr ? std::min(s.height(), metrics::kMenuBarHeight) : 0;
        dc.fillRect({0, top, s.width(), c.top}, margins);
        dc.fillRect({0, c.bottom, s.width(), s.height()}, margins);
        dc.fillRect({0, c.top, c.left, c.bottom}, margins);
        dc.fillRect({c.right, c.top, s.width(), c.bottom}, margins);
    }
    if (!window.isChild() && window.menu_ != nullptr && menuHandler_ != nullptr) {
        menuHandler_->drawMenuBar(window);
    }
}

bool WindowSystem::destroyWindow(Window* window)
{
    // The destroying_ test stops a WM_DESTROY handler that calls destroyWindow on its own window
    // from starting the work again.
    if (!isWindow(window) || window->destroying_) {
        return false;
    }
    // Read now because destroyTree clears visible_.
    const bool wasVisible = window->visible_;
    Window* top = &window->topLevel();
    // A window of its own (help) that had the keyboard hands it on to the
    // window now on top, as the desktop does when it closes a window, also
    // where there is no window manager to do it or the window vanished. An
    // owned window's owner takes over where the modal loop ends.
    const bool handsOn = !window->isChild() && window->owner_ == nullptr && activeWindow() == window;
    destroyTree(window);
    // The object can still be read here, as destroyTree only moved it to graveyard_. Only the root
    // of the destroyed tree is unlinked from its parent; its descendants go with it.
    if (window->isChild() && window->parent_ != nullptr && isWindow(window->parent_)) {
        auto& siblings = window->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
        if (wasVisible && top != window) {
            present(*top);
        }
    }
    // activeWindow() is asked again, now that the destroyed window is out of the order.
    if (Window* next = handsOn ? activeWindow() : nullptr) {
        bringWindowToTop(next);
    }
    return true;
}

void WindowSystem::destroyTree(Window* window)
{
    // Set before anything else, so that calls made from the handlers below find the window already
    // on its way out.
    window->destroying_ = true;
    if (!window->isChild()) {
        // Owned top-level windows go first, as their owner does.
        for (Window* other : topLevelWindows()) {
            if (other->owner_ == window && !other->destroying_) {
                destroyWindow(other);
            }
        }
        device_->windowShown(*window, false);
    }
    window->visible_ = false;
    // The window hears WM_DESTROY before its children do, while they still exist and isWindow
    // still holds for it.
    sendMessage(window, WM_DESTROY, 0, 0);
    for (Window* child : std::vector<Window*>(window->children_)) {
        destroyTree(child);
    }
    if (capture_ == window) {
        releaseCapture();
    }
    if (focus_ == window) {
        focus_ = nullptr;
    }
    // Timers and both queues hold plain pointers, so whatever names this window must go before the
    // object is freed.
    std::erase_if(timers_, [window](const auto& entry) { return entry.first.window == window; });
    std::erase_if(posted_, [window](const Msg& m) { return m.window == window; });
    std::erase_if(input_, [window](const InputEvent& e) { return e.window == window; });
    if (lastClick_.window == window) {
        lastClick_ = {};
    }
    frames_.erase(window);
    vanished_.erase(window);
    paintDepth_.erase(window);
    paintDirty_.erase(window);
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
    if (!window->isChild()) {
        device_->windowDestroyed(*window);
    }
    // From here isWindow answers false, although the object itself still exists.
    live_.erase(window);
    // The window's own procedure may still be running further up the stack:
    // the object lives on until the next message is taken.
    auto owned = std::find_if(windows_.begin(), windows_.end(), [window](const auto& w) { return w.get() == window; });
    if (owned != windows_.end()) {
        graveyard_.push_back(std::move(*owned));
        windows_.erase(owned);
    }
}

void WindowSystem::collectGarbage()
{
    // While any message is being handled, a procedure of a destroyed window may still be on the
    // stack and using its object.
    if (sendDepth_ == 0) {
        graveyard_.clear();
    }
}

// Looks the pointer up without following it, so it can be asked about a window that has already
// been freed.
bool WindowSystem::isWindow(const Window* window) const { return window != nullptr && live_.count(window) != 0; }

Window* WindowSystem::findWindow(std::string_view className) const
{
    // Walks from the topmost window down, so the uppermost of several of one class is found,
    // hidden ones included.
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        if ((*it)->windowClass().name == className) {
            return *it;
        }
    }
    return nullptr;
}

std::vector<Window*> WindowSystem::topLevelWindows() const { return zOrder_; }

// --- Window state -----------------------------------------------------------

bool WindowSystem::showWindow(Window* window, int command)
{
    if (!isWindow(window)) {
        return false;
    }
    const bool wasVisible = window->visible_;
    const bool show = command != SW_HIDE;
    // Every command but SW_HIDE shows. Showing a window that is already visible does nothing, not
    // even raise it.
    if (show == wasVisible) {
        return wasVisible;
    }
    window->visible_ = show;
    if (show) {
        window->style_ |= WS_VISIBLE;
    } else {
        window->style_ &= ~WS_VISIBLE;
    }
    // Sent after visible_ and the style bit have changed, so the procedure sees the new state.
    sendMessage(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (!window->isChild()) {
        device_->windowShown(*window, show);
        if (show) {
            bringWindowToTop(window);
        }
    }
    if (show) {
        redrawNonClient(*window);
        invalidateRect(window, nullptr, true);
        for (Window* child : window->children_) {
            if (child->visible_) {
                invalidateRect(child, nullptr, true);
            }
        }
    }
    // Shown at once with what it holds, before its paint: under weston a
    // window whose first picture waited for its paint was seen to stay
    // blank.
    if (show && !window->isChild()) {
        presentFrame(*window, window->surface_.bounds(), true);
    } else {
        present(*window);
    }
    return wasVisible;
}

bool WindowSystem::moveWindow(Window* window, int x, int y, int width, int height, bool repaint)
{
    if (!isWindow(window)) {
        return false;
    }
    window->rect_ = Rect::ofSize(x, y, std::max(0, width), std::max(0, height));
    layout(*window, window->rect_.width(), window->rect_.height());
    // Sent after every call, even when only the position changed.
    sendMessage(window, WM_SIZE, 0, makeLParam(window->client_.width(), window->client_.height()));
    if (repaint) {
        invalidateRect(window, nullptr, true);
        if (window->isChild() && isWindow(window->parent_)) {
            present(*window);
        }
    }
    return true;
}

void WindowSystem::setWindowText(Window* window, std::string_view text)
{
    if (!isWindow(window)) {
        return;
    }
    window->text_ = std::string(text);
    if (!window->isChild()) {
        device_->windowTextChanged(*window);
    }
}

bool WindowSystem::enableWindow(Window* window, bool enable)
{
    if (!isWindow(window)) {
        return false;
    }
    // The answer is whether the window was disabled before, not whether the call succeeded; a dead
    // window also gives false.
    const bool wasDisabled = !window->enabled_;
    if (window->enabled_ != enable) {
        window->enabled_ = enable;
        if (enable) {
            window->style_ &= ~WS_DISABLED;
        } else {
            window->style_ |= WS_DISABLED;
            if (focus_ == window) {
                setFocus(nullptr);
            }
            // A disabled window gives up the mouse, so that a modal dialog
            // opened during a press gets its clicks.
            for (Window* w = capture_; w != nullptr; w = w->isChild() ? w->parent_ : nullptr) {
                // The walk goes up from the window holding the mouse, so disabling a dialog also
                // releases a press held by one of its buttons.
                if (w == window) {
                    releaseCapture();
                    break;
                }
            }
        }
        sendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
        // If the window or one in its chain of owners is in vanished_, a close request follows
        // once it is enabled. It is posted rather than sent, so it waits in the queue instead of
        // running inside this call.
        if (enable && !vanished_.empty()) {
            for (const Window* w = window; w != nullptr; w = w->owner_) {
                if (vanished_.count(w) != 0) {
                    postMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
                    break;
                }
            }
        }
    }
    return wasDisabled;
}

void WindowSystem::bringWindowToTop(Window* window)
{
    if (!isWindow(window)) {
        return;
    }
    Window* top = &window->topLevel();
    const auto ownedByTop = [top](const Window* w) {
        for (const Window* o = w->owner_; o != nullptr; o = o->owner_) {
            if (o == top) {
                return true;
            }
        }
        return false;
    };
    // The window, then the shown windows it owns in their present order:
    // an owner never covers its dialogs.
    std::vector<Window*> raised{top};
    // Collected before anything moves, so the owned windows keep their order. With A owning D and
    // E, the order A, D, B, E becomes B, A, D, E.
    std::copy_if(zOrder_.begin(), zOrder_.end(), std::back_inserter(raised),
                 [&](const Window* w) { return w->visible_ && ownedByTop(w); });
    for (Window* w : raised) {
        auto it = std::find(zOrder_.begin(), zOrder_.end(), w);
        if (it != zOrder_.end() && it + 1 != zOrder_.end()) {
            zOrder_.erase(it);
            zOrder_.push_back(w);
        }
        // The device is told even when the window was already last in zOrder_.
        device_->windowRaised(*w);
    }
}

Rect WindowSystem::desktopArea(const Window* window) const
{
    return device_->desktopArea(isWindow(window) ? &window->topLevel() : nullptr);
}

Rect WindowSystem::windowFrame(const Window* window) const
{
    return isWindow(window) ? device_->windowFrame(window->topLevel()) : Rect{};
}

void WindowSystem::setBackdrop(Window* window, ColorRef colour)
{
    if (isWindow(window)) {
        Window& top = window->topLevel();
        device_->setBackdrop(top, colour);
        // The device gets the colour each time, but the surface is redrawn only when the colour
        // changed and there are margins to show it.
        if (top.margins_ != colour) {
            top.margins_ = colour;
            if (top.keptClient_) {
                redrawNonClient(top);
                present(top);
            }
        }
    }
}

void WindowSystem::keepClientSize(Window* window, Size size)
{
    if (!isWindow(window) || window->isChild()) {
        return;
    }
    // The size is remembered, so every later layout centres the client area again.
    window->keptClient_ = size;
    layout(*window, window->rect_.width(), window->rect_.height());
    sendMessage(window, WM_SIZE, 0, makeLParam(window->client_.width(), window->client_.height()));
    present(*window);
}

void WindowSystem::setMenu(Window* window, std::shared_ptr<Menu> menu)
{
    if (!isWindow(window) || window->isChild()) {
        return;
    }
    window->menu_ = std::move(menu);
    // Adding or removing a menu moves the top of the client area by the bar's height, so the
    // layout is worked out again.
    layout(*window, window->rect_.width(), window->rect_.height());
    present(*window);
}

}  // namespace platform
