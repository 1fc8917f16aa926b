// SPDX-License-Identifier: GPL-3.0-or-later
// The message queue: posted, input, paint and timer messages in their
// order, the default window procedure, and timers.

#include "platform/ui/WindowSystem.h"

#include "platform/ui/Metrics.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

// --- Messages ---------------------------------------------------------------

LResult WindowSystem::sendMessage(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    if (!isWindow(window)) {
        return 0;
    }
    // Keep the class (and with it the procedure) alive for the whole call,
    // even when the window is destroyed inside it.
    const std::shared_ptr<const WindowClass> keep = window->class_;
    // Sends nest, since a procedure may send again before it returns, so this is a depth and not a
    // flag.
    ++sendDepth_;
    const LResult result = keep->proc(window, message, wParam, lParam);
    --sendDepth_;
    return result;
}

bool WindowSystem::postMessage(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    // A null window is accepted: the message then belongs to the loop that takes it, and
    // dispatchMessage ignores it.
    if (window != nullptr && !isWindow(window)) {
        return false;
    }
    posted_.push_back({window, message, wParam, lParam});
    return true;
}

// The exit code is kept apart from the posted queue, so nextMessage can let posted messages go
// first; a second call before it is taken replaces the code.
void WindowSystem::postQuitMessage(int exitCode) { quitCode_ = exitCode; }

void WindowSystem::postMessageFromAnyThread(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    {
        // The window is not checked here, because the set of live windows belongs to the loop's
        // thread; pollDevice does it there. The inner block ends the lock before the device is
        // woken.
        const std::lock_guard lock(fromOtherThreadsMutex_);
        fromOtherThreads_.push_back({window, message, wParam, lParam});
    }
    device_->wakeFromAnyThread();
}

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
        // The order of the sources is fixed here: posted messages, then quit, then input, painting
        // and timers. Each pass of the loop starts again from the top, so a message posted
        // meanwhile goes ahead of waiting input.
        if (!posted_.empty()) {
            msg = posted_.front();
            posted_.pop_front();
            return true;
        }
        if (quitCode_) {
            msg = {nullptr, WM_QUIT, static_cast<WParam>(*quitCode_), 0};
            // Cleared as it is delivered, so one request ends one loop; a nested loop has to post
            // it again for the loop outside it.
            quitCode_.reset();
            return true;
        }
        // What the last input made to be said is said before the next input
        // is taken, or before the wait for one.
        if (announcements_ != nullptr) {
            announcements_->settled();
        }
        // The first source that has something stops the rest, so a window is painted only once no
        // input yields a message, and a timer fires only when nothing needs painting.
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
        // Sleeps no longer than until the earliest timer is due; without timers there is no time
        // limit.
        device_->waitForInput(nextTimerDue());
    }
}

void WindowSystem::pollDevice()
{
    // Empties the device first, so that takeInput sees the waiting moves together and can merge
    // them.
    while (auto event = device_->pollInput()) {
        input_.push_back(*event);
    }
    setPixelScale(device_->pixelScale());
    std::vector<Msg> arrived;  // empty, as nearly always: nothing allocated
    {
        // Swapping the whole list out keeps the lock short; the windows are checked after it is
        // released.
        const std::lock_guard lock(fromOtherThreadsMutex_);
        arrived.swap(fromOtherThreads_);
    }
    for (const Msg& msg : arrived) {
        if (isWindow(msg.window)) {
            posted_.push_back(msg);
        }
    }
}

bool WindowSystem::takePaint(Msg& msg)
{
    for (const auto& owned : windows_) {
        Window* w = owned.get();
        // The update area is left as it is: the window stays due until it is validated. One
        // already being painted is skipped, so a loop run inside its paint does not start a
        // second.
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
        // With a period of 100 due at 1000 and taken at 1350, one message goes out and the next is
        // due at 1450, not 1100.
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
            // Put in front, so the character is the next message taken after its key, ahead of
            // what was already posted and of what the key's handler posts.
            posted_.push_front({msg.window, WM_CHAR, static_cast<WParam>(c), msg.lParam});
        }
    } else if (msg.message == WM_SYSKEYDOWN && msg.wParam >= 'A' && msg.wParam <= 'Z') {
        // Letter keys arrive as capitals and leave in lower case: 'F' is 70, and 70 - 65 + 97
        // gives 102, 'f'.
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
        // The low four bits of the command are masked off before comparing, so 0xF062 still counts
        // as SC_CLOSE, 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            // Sent as WM_CLOSE rather than destroying at once, so the window's own procedure can
            // refuse or ask first.
            sendMessage(window, WM_CLOSE, 0, 0);
        } else if ((wParam & 0xFFF0) == SC_KEYMENU && menuHandler_ != nullptr && window->menu_ != nullptr) {
            menuHandler_->keyboardMenu(*window, static_cast<char>(lParam));
        }
        return 0;
    case WM_SYSKEYUP:
        // altAlone_ is cleared by takeInput when another key goes down, so letting go of Alt after
        // Alt+F4 opens no menu.
        if (wParam == VK_MENU && altAlone_ && window->menu_ != nullptr && !window->isChild()) {
            sendMessage(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        if (wParam == ' ') {
            return 0;
        }
        if (window->isChild()) {
            // The menu bar belongs to the top-level window, so a child passes the mnemonic
            // straight up to it.
            return sendMessage(&window->topLevel(), WM_SYSCHAR, wParam, lParam);
        }
        if (window->menu_ != nullptr) {
            sendMessage(window, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LParam>(wParam));
        }
        return 0;
    case WM_MOUSEWHEEL:
        // A child that does not scroll hands the wheel to its parent, so
        // that the wheel over a dialog's button still reaches the dialog.
        if (window->isChild() && window->parent_ != nullptr) {
            return sendMessage(window->parent_, WM_MOUSEWHEEL, wParam, lParam);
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
            // wParam carries the address of a DeviceContext, which must outlive the send. The
            // result 1 says the background was filled, 0 that it was not.
            auto& dc = *reinterpret_cast<DeviceContext*>(wParam);
            dc.fillRect(window->clientRect(), Brush::solid(*background));
            return 1;
        }
        return 0;
    }
    case WM_PAINT: {
        // Constructing and destroying this is the whole paint: it erases if asked and validates,
        // so the window is no longer due.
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
        // wParam is the buffer's size with its terminator: for 5 and the text "Options", 4
        // characters are copied, the zero goes to out[4] and 4 is returned. A size of 0 was turned
        // away above, as subtracting 1 would wrap.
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
    // The condition is tested only between messages, so whatever makes it true should come with a
    // message, or the loop stays waiting in getMessage.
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

// --- Timers -----------------------------------------------------------------

bool WindowSystem::setTimer(Window* window, unsigned id, unsigned periodMs)
{
    if (!isWindow(window)) {
        return false;
    }
    // A period of 0 becomes 1, otherwise the timer would be due again at the same clock reading
    // and pumpUntilIdle might not end.
    const unsigned period = std::max(1u, periodMs);
    // Setting a timer that exists replaces it and starts its period afresh.
    timers_[{window, id}] = {period, device_->nowMs() + period};
    return true;
}

// Ticks are made on demand by takeTimer and not queued, so none is left waiting once the entry is
// gone.
bool WindowSystem::killTimer(Window* window, unsigned id) { return timers_.erase({window, id}) != 0; }

}  // namespace platform
