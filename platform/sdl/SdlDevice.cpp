#include "platform/sdl/SdlDevice.h"

#include "platform/files/PrintableText.h"
#include "platform/sdl/ScreenReport.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SingleInstance.h"
#include "platform/sdl/X11Support.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// How long a warp's own pointer move may take to come back from the desktop.
constexpr std::uint64_t kWarpEchoMs = 250;

bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

int mouseButton(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
    }
}

}  // namespace

SdlDevice::Session::~Session() { SDL_Quit(); }

namespace {

// The scale a display of this density wants, no larger than lets the
// game's window fit on it: 2 from about 170 dots per inch, 3 from about 260.
// Deviation: the classic window was 675 x 600 pixels on any screen; a
// scaled window is that many times larger, because at a high density the
// classic size is too small to play.
int scaleForDisplay()
{
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0 || dpi <= 0) {
        return 1;
    }
    int scale = std::max(1, static_cast<int>(dpi / 96.0F + 0.25F));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        while (scale > 1 && (675 * scale > usable.w || 600 * scale > usable.h)) {
            --scale;
        }
    }
    return scale;
}

}  // namespace

std::unique_ptr<SdlDevice> SdlDevice::open(std::string* error, int scale)
{
    const auto fail = [error](std::string text) {
        if (error != nullptr) {
            *error = std::move(text);
        }
        return std::unique_ptr<SdlDevice>();
    };
    const bool x11 = isSet("DISPLAY");
    const bool wayland = isSet("WAYLAND_DISPLAY");
    const bool chosen = isSet("SDL_VIDEODRIVER");  // offscreen, for instance, needs no display
    if (!x11 && !wayland && !chosen) {
        return fail("Kovani needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)");
    }
    if (!chosen) {
        // Only the desktop that is named: SDL would otherwise fall back to
        // an off-screen driver and run a game nobody can see.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    }
    // We draw in software: an accelerated window framebuffer would load the
    // whole GL stack for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The main window decides for itself what its close button does; SDL
    // must not add a quit of its own when the last window is closed.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The click that brings a window forward is also a click in it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Kovani");
    if (x11) {
        sdl::ignoreLateWakeupErrors();
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::string reason = "Kovani cannot open the display";
        const char* name = x11 ? std::getenv("DISPLAY") : wayland ? std::getenv("WAYLAND_DISPLAY") : nullptr;
        if (name != nullptr) {
            reason += " \"" + printableText(name) + "\"";
        }
        // SDL's own reason, when it has a readable one.
        const std::string detail = SDL_GetError();
        const bool readable = !detail.empty()
            && std::all_of(detail.begin(), detail.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
        if (readable) {
            reason += ": " + detail;
        }
        return fail(std::move(reason));
    }
    return std::make_unique<SdlDevice>(Key{}, scale > 0 ? scale : scaleForDisplay());
}

SdlDevice::SdlDevice(Key, int scale)
    : wake_(std::make_shared<UniqueFd>(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))), scale_(std::max(scale, 1))
{
    SDL_StartTextInput();
}

SdlDevice::~SdlDevice() = default;

std::unique_ptr<Device> createSdlDevice(std::string* error) { return SdlDevice::open(error); }

void SdlDevice::acceptRaiseRequests(SingleInstance& instance, std::function<void()> onRaise)
{
    // The listener thread raises a flag and wakes the main thread's wait
    // through an eventfd of our own. Pushing an SDL event from that thread
    // would make SDL wake the main thread by sending an X event to a
    // window, which fails with BadWindow (and ends the program) when that
    // window is being destroyed at the same moment.
    listening_ = true;
    onRaise_ = std::move(onRaise);
    instance.listen([flag = raiseRequested_, wake = wake_] {
        flag->store(true);
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake->get(), &one, sizeof one);
    });
}

void SdlDevice::setWindowIcon(Window& window, const Bitmap& icon)
{
    if (Entry* entry = entryFor(window)) {
        entry->desktop->setIcon(icon);
    }
}

sdl::SdlWindow* SdlDevice::desktopWindow(const Window& window) const
{
    const auto it = std::find_if(windows_.begin(), windows_.end(), [&](const Entry& e) { return e.window == &window; });
    return it != windows_.end() ? it->desktop.get() : nullptr;
}

SdlDevice::Entry* SdlDevice::entryFor(const Window& window)
{
    const auto it = std::find_if(windows_.begin(), windows_.end(), [&](const Entry& e) { return e.window == &window; });
    return it != windows_.end() ? &*it : nullptr;
}

SdlDevice::Entry* SdlDevice::entryForId(Uint32 windowId)
{
    const auto it = std::find_if(windows_.begin(), windows_.end(),
                                 [&](const Entry& e) { return e.desktop->id() == windowId; });
    return it != windows_.end() ? &*it : nullptr;
}

// --- Time and input ---------------------------------------------------------

std::uint64_t SdlDevice::nowMs() { return SDL_GetTicks64(); }

int SdlDevice::connectionFd()
{
    if (!connectionLooked_ && !windows_.empty()) {
        connectionLooked_ = true;
        xConnection_ = sdl::x11ConnectionOf(windows_.front().desktop->handle());
    }
    return xConnection_;
}

void SdlDevice::waitForInput(std::optional<std::uint64_t> deadlineMs)
{
    if (!pendingText_.empty() || raiseRequested_->load()) {
        return;
    }
    sdl::reportFirstIdle();
    // On X11 the wait is a poll of the display's connection and of our own
    // wake-up: it sleeps until input, the deadline or a raise request, and
    // SDL's own wait (which would need waking by events sent to a window)
    // is never used. SDL first reads everything the connection holds.
    if (const int fd = connectionFd(); fd >= 0) {
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            return;
        }
        int timeout = -1;
        if (deadlineMs) {
            const std::uint64_t now = nowMs();
            if (*deadlineMs <= now) {
                return;
            }
            timeout = static_cast<int>(std::min<std::uint64_t>(*deadlineMs - now, INT_MAX));
        }
        std::array<pollfd, 2> fds{{{fd, POLLIN, 0}, {wake_->get(), POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), timeout) > 0 && (fds[1].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(wake_->get(), &count, sizeof count);
        }
        return;
    }
    std::uint64_t wait = listening_ ? kRaiseCheckMs : INT_MAX;
    if (deadlineMs) {
        const std::uint64_t now = nowMs();
        if (*deadlineMs <= now) {
            return;
        }
        wait = std::min(wait, *deadlineMs - now);
    }
    if (wait >= INT_MAX) {
        SDL_WaitEvent(nullptr);
    } else {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
    }
}

std::optional<InputEvent> SdlDevice::pollInput()
{
    if (raiseRequested_->exchange(false) && onRaise_) {
        onRaise_();
    }
    if (auto text = translateText()) {
        return text;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (auto input = translate(event)) {
            return input;
        }
    }
    return std::nullopt;
}

std::optional<InputEvent> SdlDevice::translate(const SDL_Event& event)
{
    InputEvent input;
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        Entry* entry = entryForId(event.motion.windowID);
        if (entry == nullptr) {
            return std::nullopt;
        }
        const Point position{event.motion.x / scale_, event.motion.y / scale_};
        if (warp_ && nowMs() > warp_->untilMs) {
            warp_.reset();
        }
        // The layer has already queued its own move for a warp. The desktop
        // may report it more than once (entering the window is a move too)
        // and after moves made before it, so every report at that spot is
        // dropped for a short while.
        if (warp_ && warp_->windowId == event.motion.windowID && warp_->position == position) {
            return std::nullopt;
        }
        input.kind = InputEvent::Kind::MouseMove;
        input.window = entry->window;
        input.position = position;
        input.modifiers = sdl::modifierBits(static_cast<Uint16>(SDL_GetModState()));
        return input;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        Entry* entry = entryForId(event.button.windowID);
        const int button = mouseButton(event.button.button);
        if (entry == nullptr || button == 0) {
            return std::nullopt;
        }
        input.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        input.window = entry->window;
        input.position = {event.button.x / scale_, event.button.y / scale_};
        input.button = button;
        input.modifiers = sdl::modifierBits(static_cast<Uint16>(SDL_GetModState()));
        return input;
    }
    case SDL_MOUSEWHEEL: {
        Entry* entry = entryForId(event.wheel.windowID);
        // A flipped wheel (natural scrolling) reports the opposite sign; the
        // layer wants the way the wheel turned, away from the user positive.
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (entry == nullptr || notches == 0) {
            return std::nullopt;  // a sideways turn only
        }
        // The event names no position: the pointer's, in the window with
        // the mouse focus, which is the window the wheel was turned over.
        int x = 0;
        int y = 0;
        (void)SDL_GetMouseState(&x, &y);
        input.kind = InputEvent::Kind::Wheel;
        input.window = entry->window;
        input.position = {x / scale_, y / scale_};
        input.notches = notches;
        input.modifiers = sdl::modifierBits(static_cast<Uint16>(SDL_GetModState()));
        return input;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        Entry* entry = entryForId(event.key.windowID);
        const auto vk = sdl::virtualKeyFor(event.key.keysym.sym, event.key.keysym.mod);
        if (entry == nullptr || !vk) {
            return std::nullopt;
        }
        input.kind = event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        input.window = entry->window;
        input.key = *vk;
        input.repeat = event.key.repeat != 0;
        input.modifiers = sdl::modifierBits(event.key.keysym.mod);
        return input;
    }
    case SDL_TEXTINPUT: {
        Entry* entry = entryForId(event.text.windowID);
        // With Ctrl or Alt held the key itself is the command (accelerators,
        // menu mnemonics); the character it would type is not wanted too.
        if (entry == nullptr || (SDL_GetModState() & (KMOD_CTRL | KMOD_LALT)) != 0) {
            return std::nullopt;
        }
        pendingText_ = sdl::latin1Characters(event.text.text);
        pendingTextWindow_ = entry->window;
        return translateText();
    }
    case SDL_WINDOWEVENT: {
        Entry* entry = entryForId(event.window.windowID);
        if (entry == nullptr) {
            return std::nullopt;
        }
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            input.kind = InputEvent::Kind::Close;
            input.window = entry->window;
            return input;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_RESTORED:
            entry->desktop->redraw();
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }
    case SDL_QUIT:
        input.kind = InputEvent::Kind::Quit;
        return input;
    default:
        return std::nullopt;
    }
}

// Hands out the next character of the text typed last.
std::optional<InputEvent> SdlDevice::translateText()
{
    if (pendingText_.empty()) {
        return std::nullopt;
    }
    InputEvent input;
    input.kind = InputEvent::Kind::Text;
    input.window = pendingTextWindow_;
    input.text = pendingText_.front();
    pendingText_.erase(0, 1);
    return input;
}

// --- Windows ----------------------------------------------------------------

void SdlDevice::windowCreated(Window& window)
{
    const bool framed = (window.style() & WS_CAPTION) == WS_CAPTION;
    auto desktop =
        std::make_unique<sdl::SdlWindow>(window.text(), window.rect().topLeft(), window.surface().size(), framed, scale_);
    if (!desktop->valid()) {
        std::fprintf(stderr, "kovani: cannot open a window: %s\n", SDL_GetError());
        return;
    }
    windows_.push_back({&window, std::move(desktop)});
}

void SdlDevice::windowDestroyed(Window& window)
{
    std::erase_if(windows_, [&](const Entry& e) { return e.window == &window; });
    if (pendingTextWindow_ == &window) {
        pendingText_.clear();
        pendingTextWindow_ = nullptr;
    }
}

void SdlDevice::windowShown(Window& window, bool shown)
{
    if (Entry* entry = entryFor(window)) {
        entry->desktop->show(shown);
    }
}

void SdlDevice::windowTextChanged(Window& window)
{
    if (Entry* entry = entryFor(window)) {
        entry->desktop->setTitle(window.text());
    }
}

void SdlDevice::windowRaised(Window& window)
{
    const auto it = std::find_if(windows_.begin(), windows_.end(), [&](const Entry& e) { return e.window == &window; });
    if (it == windows_.end()) {
        return;
    }
    std::rotate(it, it + 1, windows_.end());
    windows_.back().desktop->raise();
}

Rect SdlDevice::desktopArea(const Window* window)
{
    int display = 0;
    if (window != nullptr) {
        if (const auto it = std::find_if(windows_.begin(), windows_.end(), [&](const Entry& e) { return e.window == window; });
            it != windows_.end()) {
            display = std::max(0, SDL_GetWindowDisplayIndex(it->desktop->handle()));
        }
    }
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0) {
        return {0, 0, 1024, 768};  // a desktop SDL cannot measure: the smallest usual one
    }
    return Rect::ofSize(area.x / scale_, area.y / scale_, area.w / scale_, area.h / scale_);
}

void SdlDevice::present(Window& window, const Bitmap& frame, Rect dirty)
{
    if (Entry* entry = entryFor(window)) {
        entry->desktop->present(frame, dirty, window.rect().topLeft());
    }
}

// --- Pointer and sound ------------------------------------------------------

void SdlDevice::setCursorPos(Window& window, Point position)
{
    Entry* entry = entryFor(window);
    if (entry == nullptr) {
        return;
    }
    warp_ = PendingWarp{entry->desktop->id(), position, nowMs() + kWarpEchoMs};
    // The middle of the pixel's square, so that the move it makes reads back
    // as the same pixel.
    SDL_WarpMouseInWindow(entry->desktop->handle(), position.x * scale_ + scale_ / 2, position.y * scale_ + scale_ / 2);
}

void SdlDevice::setCursorShape(CursorShape shape)
{
    const auto index = static_cast<std::size_t>(shape);
    if (index >= cursors_.size()) {
        return;
    }
    if (!cursors_[index]) {
        static constexpr std::array<SDL_SystemCursor, 3> kSystem{SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT,
                                                                 SDL_SYSTEM_CURSOR_IBEAM};
        cursors_[index].reset(SDL_CreateSystemCursor(kSystem[index]));
    }
    if (cursors_[index]) {
        SDL_SetCursor(cursors_[index].get());
    }
}

void SdlDevice::setCapture(bool captured) { SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE); }

void SdlDevice::beep() { beep_.play(); }

}  // namespace platform
