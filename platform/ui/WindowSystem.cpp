#include "platform/ui/WindowSystem.h"

#include "platform/ui/Metrics.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

WindowSystem* installed = nullptr;

}  // namespace

// --- WindowDC and PaintDC ---------------------------------------------------

WindowDC::WindowDC(WindowSystem& system, Window& window, Rect clip)
    : system_(system),
      window_(window),
      dc_(window.surface(), window.clientArea().topLeft(),
          intersect(window.clientArea(), clip.translated(window.clientArea().topLeft())))
{
}

WindowDC::~WindowDC()
{
    if (system_.isWindow(&window_)) {
        system_.presentArea(window_, dc_.touched());
    }
}

PaintDC::PaintDC(WindowSystem& system, Window& window)
    : paint_(window.updateRect()), dc_(system, window, window.updateRect()), window_(window), system_(system)
{
    window.painting_ = true;
    system.beginPaint(window);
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
    dc_.dc().resetTouched();
}

// --- Set-up -----------------------------------------------------------------

WindowSystem::WindowSystem(std::unique_ptr<Device> device) : device_(std::move(device))
{
    installed = this;
}

WindowSystem::~WindowSystem()
{
    for (Window* top : topLevelWindows()) {
        destroyWindow(top);
    }
    graveyard_.clear();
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
    if (windowClass.name.empty() || !windowClass.proc || isClassRegistered(windowClass.name)) {
        return false;
    }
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
    if (child && !isWindow(p.parent)) {
        return nullptr;
    }
    auto owned = std::make_unique<Window>(found->second, p.style, child ? p.parent : nullptr, p.id);
    Window* window = owned.get();
    windows_.push_back(std::move(owned));
    live_.insert(window);
    window->text_ = std::string(p.text);
    window->enabled_ = (p.style & WS_DISABLED) == 0;
    window->menu_ = p.menu;
    if (child) {
        p.parent->children_.push_back(window);
    } else {
        window->owner_ = isWindow(p.parent) ? &p.parent->topLevel() : nullptr;
        zOrder_.push_back(window);
    }

    int x = p.x;
    int y = p.y;
    if (x == CW_USEDEFAULT) {
        x = metrics::kDefaultX + 20 * (nextCascade_ % 8);
        y = metrics::kDefaultY + 20 * (nextCascade_ % 8);
        ++nextCascade_;
    }
    window->rect_ = Rect::ofSize(x, y, std::max(0, p.width), std::max(0, p.height));
    layout(*window, window->rect_.width(), window->rect_.height());
    if (!child) {
        device_->windowCreated(*window);
    }

    if (sendMessage(window, WM_CREATE, 0, p.createParam) == -1) {
        destroyWindow(window);
        return nullptr;
    }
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

void WindowSystem::layout(Window& window, int width, int height)
{
    int surfaceHeight = height;
    Rect client{0, 0, width, height};
    if (!window.isChild()) {
        // The desktop draws the caption; our surface starts below it.
        if ((window.style_ & WS_CAPTION) == WS_CAPTION) {
            surfaceHeight = std::max(0, height - metrics::kCaptionHeight);
        }
        client = {0, 0, width, surfaceHeight};
        if (window.menu_ != nullptr) {
            client.top = std::min(surfaceHeight, metrics::kMenuBarHeight);
        }
    } else if ((window.style_ & WS_BORDER) != 0) {
        client = {metrics::kBorder, metrics::kBorder, std::max(metrics::kBorder, width - metrics::kBorder),
                  std::max(metrics::kBorder, height - metrics::kBorder)};
    }
    if (window.surface_.width() != width || window.surface_.height() != surfaceHeight) {
        window.surface_ = Bitmap(width, surfaceHeight);
        window.surface_.fill(kWhite);
    }
    window.client_ = client;
    redrawNonClient(window);
}

void WindowSystem::redrawNonClient(Window& window)
{
    Bitmap& s = window.surface_;
    if (window.isChild() && (window.style_ & WS_BORDER) != 0 && !s.empty()) {
        DeviceContext dc(s, {0, 0}, s.bounds());
        dc.frameRect(s.bounds(), Brush::black());
    }
    if (!window.isChild() && window.menu_ != nullptr && menuHandler_ != nullptr) {
        menuHandler_->drawMenuBar(window);
    }
}

bool WindowSystem::destroyWindow(Window* window)
{
    if (!isWindow(window) || window->destroying_) {
        return false;
    }
    const bool wasVisible = window->visible_;
    Window* top = &window->topLevel();
    destroyTree(window);
    if (window->isChild() && window->parent_ != nullptr && isWindow(window->parent_)) {
        auto& siblings = window->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
        if (wasVisible && top != window) {
            present(*top);
        }
    }
    return true;
}

void WindowSystem::destroyTree(Window* window)
{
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
    std::erase_if(timers_, [window](const auto& entry) { return entry.first.window == window; });
    std::erase_if(posted_, [window](const Msg& m) { return m.window == window; });
    std::erase_if(input_, [window](const InputEvent& e) { return e.window == window; });
    if (lastClick_.window == window) {
        lastClick_ = {};
    }
    frames_.erase(window);
    paintDepth_.erase(window);
    paintDirty_.erase(window);
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
    if (!window->isChild()) {
        device_->windowDestroyed(*window);
    }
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
    if (sendDepth_ == 0) {
        graveyard_.clear();
    }
}

bool WindowSystem::isWindow(const Window* window) const { return window != nullptr && live_.count(window) != 0; }

Window* WindowSystem::findWindow(std::string_view className) const
{
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        if ((*it)->windowClass().name == className) {
            return *it;
        }
    }
    return nullptr;
}

std::vector<Window*> WindowSystem::topLevelWindows() const { return zOrder_; }

// --- Messages ---------------------------------------------------------------

LResult WindowSystem::sendMessage(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    if (!isWindow(window)) {
        return 0;
    }
    // Keep the class (and with it the procedure) alive for the whole call,
    // even when the window is destroyed inside it.
    const std::shared_ptr<const WindowClass> keep = window->class_;
    ++sendDepth_;
    const LResult result = keep->proc(window, message, wParam, lParam);
    --sendDepth_;
    return result;
}

bool WindowSystem::postMessage(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    if (window != nullptr && !isWindow(window)) {
        return false;
    }
    posted_.push_back({window, message, wParam, lParam});
    return true;
}

void WindowSystem::postQuitMessage(int exitCode) { quitCode_ = exitCode; }

bool WindowSystem::getMessage(Msg& msg)
{
    nextMessage(msg, true);
    return msg.message != WM_QUIT;
}

bool WindowSystem::peekMessage(Msg& msg) { return nextMessage(msg, false); }

bool WindowSystem::nextMessage(Msg& msg, bool wait)
{
    collectGarbage();
    for (;;) {
        pollDevice();
        if (!posted_.empty()) {
            msg = posted_.front();
            posted_.pop_front();
            return true;
        }
        if (quitCode_) {
            msg = {nullptr, WM_QUIT, static_cast<WParam>(*quitCode_), 0};
            quitCode_.reset();
            return true;
        }
        if (takeInput(msg) || takePaint(msg) || takeTimer(msg)) {
            return true;
        }
        if (!posted_.empty() || quitCode_) {
            continue;  // posted by a handler that the input ran (a menu's command)
        }
        if (device_->runIdleStep()) {
            continue;
        }
        if (!wait) {
            return false;
        }
        device_->waitForInput(nextTimerDue());
    }
}

void WindowSystem::pollDevice()
{
    while (auto event = device_->pollInput()) {
        input_.push_back(*event);
    }
}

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

bool WindowSystem::acceptsInput(const Window* window) const
{
    for (const Window* w = window; w != nullptr; w = w->isChild() ? w->parent_ : nullptr) {
        if (!isWindow(w) || !w->enabled_ || !w->visible_) {
            return false;
        }
    }
    return true;
}

Point WindowSystem::surfaceOrigin(const Window* window) const
{
    Point origin{};
    for (const Window* w = window; w->isChild() && w->parent_ != nullptr; w = w->parent_) {
        origin = origin + w->rect_.topLeft() + w->parent_->client_.topLeft();
    }
    return origin;
}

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
        case InputEvent::Kind::Close:
            if (!acceptsInput(event.window)) {
                continue;
            }
            msg = {event.window, WM_SYSCOMMAND, SC_CLOSE, 0};
            return true;
        case InputEvent::Kind::Quit:
            for (Window* top : topLevelWindows()) {
                if (top->owner_ == nullptr) {
                    msg = {top, WM_SYSCOMMAND, SC_CLOSE, 0};
                    return true;
                }
            }
            continue;
        }
    }
    return false;
}

bool WindowSystem::takePaint(Msg& msg)
{
    for (const auto& owned : windows_) {
        Window* w = owned.get();
        if (!w->update_.empty() && w->visible_ && !w->painting_) {
            msg = {w, WM_PAINT, 0, 0};
            return true;
        }
    }
    return false;
}

std::optional<std::uint64_t> WindowSystem::nextTimerDue() const
{
    std::optional<std::uint64_t> due;
    for (const auto& [key, timer] : timers_) {
        if (!due || timer.dueMs < *due) {
            due = timer.dueMs;
        }
    }
    return due;
}

bool WindowSystem::takeTimer(Msg& msg)
{
    const std::uint64_t now = device_->nowMs();
    for (auto& [key, timer] : timers_) {
        if (timer.dueMs <= now) {
            // One message however late: ticks never pile up.
            timer.dueMs = now + timer.periodMs;
            msg = {key.window, WM_TIMER, key.id, 0};
            return true;
        }
    }
    return false;
}

void WindowSystem::translateMessage(const Msg& msg)
{
    // Keys that type a control character give it as WM_CHAR too; printable
    // characters come from the device as text of their own.
    if (msg.message == WM_KEYDOWN) {
        char c = 0;
        switch (msg.wParam) {
        case VK_RETURN: c = '\r'; break;
        case VK_BACK: c = '\b'; break;
        case VK_TAB: c = '\t'; break;
        case VK_ESCAPE: c = 27; break;
        default: break;
        }
        if (c != 0) {
            posted_.push_front({msg.window, WM_CHAR, static_cast<WParam>(c), msg.lParam});
        }
    } else if (msg.message == WM_SYSKEYDOWN && msg.wParam >= 'A' && msg.wParam <= 'Z') {
        posted_.push_front({msg.window, WM_SYSCHAR, msg.wParam - 'A' + 'a', msg.lParam});
    }
}

LResult WindowSystem::dispatchMessage(const Msg& msg)
{
    if (msg.window == nullptr) {
        return 0;
    }
    const LResult result = sendMessage(msg.window, msg.message, msg.wParam, msg.lParam);
    if (msg.message == WM_PAINT && isWindow(msg.window) && !msg.window->update_.empty()) {
        // A procedure that did not paint must not be asked again forever.
        validateRect(msg.window, nullptr);
    }
    return result;
}

LResult WindowSystem::defWindowProc(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    if (!isWindow(window)) {
        return 0;
    }
    switch (message) {
    case WM_CLOSE:
        destroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            sendMessage(window, WM_CLOSE, 0, 0);
        } else if ((wParam & 0xFFF0) == SC_KEYMENU && menuHandler_ != nullptr && window->menu_ != nullptr) {
            menuHandler_->keyboardMenu(*window, static_cast<char>(lParam));
        }
        return 0;
    case WM_SYSKEYUP:
        if (wParam == VK_MENU && altAlone_ && window->menu_ != nullptr && !window->isChild()) {
            sendMessage(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        if (wParam == ' ') {
            return 0;
        }
        if (window->isChild()) {
            return sendMessage(&window->topLevel(), WM_SYSCHAR, wParam, lParam);
        }
        if (window->menu_ != nullptr) {
            sendMessage(window, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LParam>(wParam));
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && !window->isChild()) {
            sendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_ERASEBKGND: {
        const auto& background = window->windowClass().background;
        if (background && wParam != 0) {
            auto& dc = *reinterpret_cast<DeviceContext*>(wParam);
            dc.fillRect(window->clientRect(), Brush::solid(*background));
            return 1;
        }
        return 0;
    }
    case WM_PAINT: {
        PaintDC paint(*this, *window);
        return 0;
    }
    case WM_SETTEXT:
        setWindowText(window, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
        return 1;
    case WM_GETTEXTLENGTH:
        return static_cast<LResult>(window->text_.size());
    case WM_GETTEXT: {
        if (wParam == 0 || lParam == 0) {
            return 0;
        }
        const std::size_t n = std::min<std::size_t>(wParam - 1, window->text_.size());
        char* out = reinterpret_cast<char*>(lParam);
        window->text_.copy(out, n);
        out[n] = '\0';
        return static_cast<LResult>(n);
    }
    case WM_SETCURSOR:
        setCursor(window->windowClass().cursor);
        return 1;
    default:
        return 0;
    }
}

void WindowSystem::pumpUntilIdle()
{
    Msg msg;
    while (peekMessage(msg)) {
        if (msg.message == WM_QUIT) {
            postQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        translateMessage(msg);
        dispatchMessage(msg);
    }
    collectGarbage();
}

void WindowSystem::runModalLoop(const std::function<bool()>& done, const std::function<bool(Msg&)>& filter)
{
    Msg msg;
    while (!done()) {
        if (!getMessage(msg)) {
            postQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (filter && filter(msg)) {
            continue;
        }
        translateMessage(msg);
        dispatchMessage(msg);
    }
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
    window->update_ = window->update_.empty() ? area : unite(window->update_, area);
    window->erase_ = window->erase_ || erase;
}

void WindowSystem::validateRect(Window* window, const Rect* rect)
{
    if (!isWindow(window)) {
        return;
    }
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
        if (isWindow(window)) {
            validateRect(window, nullptr);
        }
    }
}

void WindowSystem::compose(Window& window, Bitmap& frame, Point at, Rect area)
{
    const Rect part = intersect(Rect::ofSize(at.x, at.y, window.surface_.width(), window.surface_.height()), area);
    if (part.empty()) {
        return;
    }
    DeviceContext target(frame, {0, 0}, part);
    DeviceContext source(window.surface_, {0, 0}, window.surface_.bounds());
    target.bitBlt(at.x, at.y, window.surface_.width(), window.surface_.height(), source, 0, 0, Rop::SrcCopy);
    for (Window* child : window.children_) {
        if (child->visible_) {
            compose(*child, frame, at + window.client_.topLeft() + child->rect_.topLeft(), part);
        }
    }
}

void WindowSystem::presentFrame(Window& top, Rect area)
{
    area = intersect(area, top.surface_.bounds());
    if (!isWindow(&top) || !top.visible_ || area.empty()) {
        return;
    }
    if (top.children_.empty()) {
        device_->present(top, top.surface_, area);
        return;
    }
    Bitmap& composed = frames_[&top];
    if (composed.size() != top.surface_.size()) {
        composed = Bitmap(top.surface_.width(), top.surface_.height());
        area = composed.bounds();
    }
    compose(top, composed, {0, 0}, area);
    device_->present(top, composed, area);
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
    if (paintDepth_[&top] > 0) {
        Rect& dirty = paintDirty_[&top];
        dirty = dirty.empty() ? inFrame : unite(dirty, inFrame);
        return;
    }
    presentFrame(top, inFrame);
}

void WindowSystem::beginPaint(Window& window) { ++paintDepth_[&window.topLevel()]; }

void WindowSystem::endPaint(Window& window, Rect touched)
{
    Window& top = window.topLevel();
    const Rect inFrame = touched.translated(surfaceOrigin(&window));
    Rect& dirty = paintDirty_[&top];
    if (!inFrame.empty()) {
        dirty = dirty.empty() ? inFrame : unite(dirty, inFrame);
    }
    if (--paintDepth_[&top] <= 0) {
        paintDepth_.erase(&top);
        const Rect area = dirty;
        paintDirty_.erase(&top);
        presentFrame(top, area);
    }
}

// --- Timers -----------------------------------------------------------------

bool WindowSystem::setTimer(Window* window, unsigned id, unsigned periodMs)
{
    if (!isWindow(window)) {
        return false;
    }
    const unsigned period = std::max(1u, periodMs);
    timers_[{window, id}] = {period, device_->nowMs() + period};
    return true;
}

bool WindowSystem::killTimer(Window* window, unsigned id) { return timers_.erase({window, id}) != 0; }

// --- Input state ------------------------------------------------------------

Window* WindowSystem::setCapture(Window* window)
{
    Window* previous = capture_;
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
    return previous;
}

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
    return p + top->rect_.topLeft() + surfaceOrigin(window) + window->client_.topLeft();
}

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
        Rect frame = Rect::ofSize((*it)->rect_.left, (*it)->rect_.top, (*it)->surface_.width(), (*it)->surface_.height());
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

void WindowSystem::setCursor(CursorShape shape) { device_->setCursorShape(shape); }

// --- Window state -----------------------------------------------------------

bool WindowSystem::showWindow(Window* window, int command)
{
    if (!isWindow(window)) {
        return false;
    }
    const bool wasVisible = window->visible_;
    const bool show = command != SW_HIDE;
    if (show == wasVisible) {
        return wasVisible;
    }
    window->visible_ = show;
    if (show) {
        window->style_ |= WS_VISIBLE;
    } else {
        window->style_ &= ~WS_VISIBLE;
    }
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
    present(*window);
    return wasVisible;
}

bool WindowSystem::moveWindow(Window* window, int x, int y, int width, int height, bool repaint)
{
    if (!isWindow(window)) {
        return false;
    }
    window->rect_ = Rect::ofSize(x, y, std::max(0, width), std::max(0, height));
    layout(*window, window->rect_.width(), window->rect_.height());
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
                if (w == window) {
                    releaseCapture();
                    break;
                }
            }
        }
        sendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    }
    return wasDisabled;
}

void WindowSystem::bringWindowToTop(Window* window)
{
    if (!isWindow(window)) {
        return;
    }
    Window* top = &window->topLevel();
    auto it = std::find(zOrder_.begin(), zOrder_.end(), top);
    if (it != zOrder_.end() && it + 1 != zOrder_.end()) {
        zOrder_.erase(it);
        zOrder_.push_back(top);
    }
    device_->windowRaised(*top);
}

void WindowSystem::setMenu(Window* window, std::shared_ptr<Menu> menu)
{
    if (!isWindow(window) || window->isChild()) {
        return;
    }
    window->menu_ = std::move(menu);
    layout(*window, window->rect_.width(), window->rect_.height());
    present(*window);
}

}  // namespace platform
