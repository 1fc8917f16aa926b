// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlDevice.h"

#include "platform/files/PrintableText.h"
#include "platform/sdl/ScreenReport.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SingleInstance.h"
#include "platform/sdl/X11Support.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Window.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// How long a warp's own pointer move may take to come back from the desktop:
// a busy machine's X server has been seen to take more than 250 ms. A real
// move of the player to the very same pixel within that time is dropped
// with it, which loses nothing: the layer already has the pointer there.
constexpr std::uint64_t kWarpEchoMs = 1000;

// Requests of other starts held between two looks of the game.
constexpr std::size_t kMostRequestsWaiting = 16;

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

// A request to end from outside (SIGTERM, SIGHUP when the session ends,
// SIGINT from a terminal): the handler only raises the flag and wakes the
// wait; the program's thread then closes the game as the close button does.
std::atomic<bool> endRequested{false};
std::atomic<int> endWakeFd{-1};

extern "C" void requestEnd(int)
{
    const int savedErrno = errno;
    endRequested.store(true);
    if (const int fd = endWakeFd.load(); fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
    }
    errno = savedErrno;
}

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGHUP, SIGINT};

void catchEndSignals(bool catching)
{
    struct sigaction action {};
    action.sa_handler = catching ? requestEnd : SIG_DFL;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

std::function<void()> connectionLost;

void sayLastWords()
{
    if (connectionLost) {
        connectionLost();
    }
}

}  // namespace

SdlDevice::Session::~Session() { SDL_Quit(); }

namespace {

// The whole-number scale of the windows of fixed size (dialogs, message
// boxes, help): `asked` when the player chose one, else what the display's
// density wants (2 from about 170 dots per inch, 3 from about 260), either
// way no larger than lets the game's classic window fit on the display.
// Deviation: the classic window was 675 x 600 pixels on any screen; a
// scaled window is that many times larger, because at a high density the
// classic size is too small to play.
int wholeScaleFor(int asked)
{
    int scale = asked;
    if (scale <= 0) {
        float dpi = 0;
        scale = SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0
            ? std::max(1, static_cast<int>(dpi / 96.0F + 0.25F))
            : 1;
    }
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        while (scale > 1 && (675 * scale > usable.w || 600 * scale > usable.h)) {
            --scale;
        }
    }
    return scale;
}

// The usable part of the display that holds `window` (or the first one),
// in desktop pixels.
Rect usableBounds(SDL_Window* window)
{
    const int display = window != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0) {
        return {0, 0, 1024, 768};  // a desktop SDL cannot measure: the smallest usual one
    }
    return Rect::ofSize(area.x, area.y, area.w, area.h);
}

// The largest size of the picture's shape, at least the picture's own, that
// fits in `room`.
Size largestFitting(Size own, Size room)
{
    const FitGeometry fit(own, room);
    return {fit.content().width(), fit.content().height()};
}

}  // namespace

std::unique_ptr<SdlDevice> SdlDevice::open(std::string* error, int scale, SizableStart start)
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
    // The main window decides for itself what its close button does; SDL
    // must not add a quit of its own when the last window is closed.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The click that brings a window forward is also a click in it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Kovani");
    // The end signals are ours (SDL would take SIGINT and SIGTERM only, and
    // SIGHUP, the end of the session, would end the game unasked).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (x11) {
        sdl::ignoreVanishedWindowErrors();
        sdl::onConnectionLost(sayLastWords);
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
    // We draw in software. X11 gives a window a framebuffer of its own, and
    // an accelerated one would load the whole GL stack for nothing. Wayland
    // gives none: there SDL shows our pixels through EGL, and without it a
    // window has no surface at all (SDL 2.26 fails to make the window, 2.32
    // crashes at its first picture), so EGL is asked for first. SDL reads
    // the hint at the first window's surface, so it is set once the driver
    // is known.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl::watchForDestroyedWindows();
    } else if (driver != nullptr && std::strcmp(driver, "wayland") == 0 && SDL_GL_LoadLibrary(nullptr) != 0) {
        std::string reason = "Kovani cannot open a window on the Wayland display: it needs EGL (Mesa's libEGL)";
        if (const std::string detail = printableText(SDL_GetError()); !detail.empty()) {
            reason += ": " + detail;
        }
        SDL_Quit();
        return fail(std::move(reason));
    }
    return std::make_unique<SdlDevice>(Key{}, wholeScaleFor(scale), scale, start);
}

SdlDevice::SdlDevice(Key, int scale, int askedScale, SizableStart start)
    : wake_(std::make_shared<UniqueFd>(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))),
      scale_(std::max(scale, 1)),
      askedScale_(askedScale),
      start_(start)
{
    SDL_StartTextInput();
    endWakeFd.store(wake_->get());
    catchEndSignals(true);
}

SdlDevice::~SdlDevice()
{
    catchEndSignals(false);
    endWakeFd.store(-1);
    connectionLost = nullptr;
}

void SdlDevice::onConnectionLost(std::function<void()> lastWords) { connectionLost = std::move(lastWords); }

std::unique_ptr<Device> createSdlDevice(std::string* error) { return SdlDevice::open(error); }

void SdlDevice::acceptRequests(SingleInstance& instance, std::function<void(const std::string&)> onRequest)
{
    // The listener thread raises a flag and wakes the main thread's wait
    // through an eventfd of our own. Pushing an SDL event from that thread
    // would make SDL wake the main thread by sending an X event to a
    // window, which fails with BadWindow (and ends the program) when that
    // window is being destroyed at the same moment.
    onRequest_ = std::move(onRequest);
    instance.listen([requests = requests_, wake = wake_](const std::string& request) {
        {
            // The game takes them as they come; a game that is not taking
            // them (stopped in a debugger) is not made to hold ever more.
            const std::lock_guard lock(requests->mutex);
            if (requests->texts.size() >= kMostRequestsWaiting) {
                return;
            }
            requests->texts.push_back(request);
        }
        requests->waiting.store(true);
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake->get(), &one, sizeof one);
    });
}

void SdlDevice::wakeFromAnyThread()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_->get(), &one, sizeof one);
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
    if (!pendingText_.empty() || requests_->waiting.load() || endRequested.load()) {
        return;
    }
    // A window that shows its backdrop in place of its picture gets it
    // before the program sleeps (its paint has drawn nothing).
    for (Entry& entry : windows_) {
        entry.desktop->drawOwedPicture();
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
    // Without the connection to poll, the flags of a raise request and of
    // an end signal are looked at this often.
    std::uint64_t wait = kRaiseCheckMs;
    if (deadlineMs) {
        const std::uint64_t now = nowMs();
        if (*deadlineMs <= now) {
            return;
        }
        wait = std::min(wait, *deadlineMs - now);
    }
    SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
}

std::optional<InputEvent> SdlDevice::pollInput()
{
    if (requests_->waiting.exchange(false)) {
        std::vector<std::string> texts;
        {
            const std::lock_guard lock(requests_->mutex);
            texts.swap(requests_->texts);
        }
        for (const std::string& text : texts) {
            if (onRequest_) {
                onRequest_(text);
            }
        }
    }
    if (endRequested.exchange(false)) {
        InputEvent end;
        end.kind = InputEvent::Kind::Quit;
        return end;
    }
    if (auto text = translateText()) {
        return text;
    }
    // A window laid out to its size from now on, or since it opened at a
    // size of its own, is laid out to the size it shows.
    for (Entry& entry : windows_) {
        if (auto layout = layoutEvent(entry)) {
            return layout;
        }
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
    case SDL_SYSWMEVENT: {
        // Deviation: a window destroyed by another client ended the classic
        // program's use of it with an error; here it is as if its close
        // button was pressed (help closes, a dialog or a message box is
        // cancelled, the game ends and is kept), and the game goes on.
        const unsigned long gone = sdl::destroyedX11Window(event.syswm.msg);
        if (gone == 0) {
            return std::nullopt;
        }
        for (const Entry& entry : windows_) {
            if (sdl::x11WindowOf(entry.desktop->handle()) == gone) {
                input.kind = InputEvent::Kind::Vanished;
                input.window = entry.window;
                return input;
            }
        }
        return std::nullopt;
    }
    case SDL_MOUSEMOTION: {
        Entry* entry = entryForId(event.motion.windowID);
        if (entry == nullptr) {
            return std::nullopt;
        }
        const Point position = entry->desktop->toLayer({event.motion.x, event.motion.y});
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
        input.position = entry->desktop->toLayer({event.button.x, event.button.y});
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
        input.position = entry->desktop->toLayer({x, y});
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
        if (entry->fitUntilMs != 0 && nowMs() < entry->fitUntilMs) {
            fitToDesktop(*entry);
        }
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            input.kind = InputEvent::Kind::Close;
            input.window = entry->window;
            return input;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            entry->desktop->resized();
            if (entry->desktop->sizable()) {
                noteSizableState(*entry);
                followBoardScale();
                return layoutEvent(*entry);
            } else if (entry->desktop->reflowing()) {
                // The window is laid out anew at the size it shows now.
                const Size shown = entry->desktop->layerSizeShown();
                if (shown != entry->window->surface().size()) {
                    input.kind = InputEvent::Kind::Resized;
                    input.window = entry->window;
                    input.size = shown;
                    return input;
                }
            }
            return std::nullopt;
        case SDL_WINDOWEVENT_EXPOSED:
            entry->desktop->exposed();
            return std::nullopt;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            input.kind = InputEvent::Kind::Activated;
            input.window = entry->window;
            return input;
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
    const Size own = window.surface().size();
    std::unique_ptr<sdl::SdlWindow> desktop;
    if ((window.style() & WS_THICKFRAME) != 0 && !reflows(window)) {
        const Size first = firstSize(own);
        const Rect usable = usableBounds(nullptr);
        // Placed as the layer asks, but wholly on the desktop.
        Point at{window.rect().left * scale_, window.rect().top * scale_};
        at.x = std::max(usable.left, std::min(at.x, usable.right - first.width));
        at.y = std::max(usable.top, std::min(at.y, usable.bottom - first.height));
        desktop = std::make_unique<sdl::SdlWindow>(window.text(), at, own, first);
    } else {
        // Deviation: dialogs, message boxes and help were shown at the
        // screen's own size; here they take the scale the game's board is
        // shown at, because beside a board the player made larger they
        // were too small to read.
        const bool framed = (window.style() & WS_CAPTION) == WS_CAPTION;
        desktop = std::make_unique<sdl::SdlWindow>(window.text(), placeOnDesktop(window), own, framed, boardScale(),
                                                   reflows(window));
    }
    if (!desktop->valid()) {
        // A window that cannot be shown (under Wayland, without a working
        // EGL) would leave the game running unseen, waiting for input that
        // never comes. It ends as when the display is lost, keeping the
        // game in play.
        std::fprintf(stderr, "kovani: cannot open a window: %s\n", printableText(SDL_GetError()).c_str());
        sayLastWords();
        std::fflush(nullptr);
        ::_exit(1);
    }
    // A window of fixed size with a caption is a dialog or a message box:
    // it stays above the window it belongs to, also where the window
    // manager raises that window at a click, and is a dialog to the desktop.
    if ((window.style() & WS_CAPTION) == WS_CAPTION && !desktop->sizable() && !desktop->reflowing()) {
        const Window* owner = window.owner();
        const Entry* ownerEntry = owner != nullptr ? entryFor(owner->topLevel()) : nullptr;
        if (ownerEntry != nullptr) {
            (void)SDL_SetWindowModalFor(desktop->handle(), ownerEntry->desktop->handle());
        }
        sdl::markAsDialog(desktop->handle(), ownerEntry != nullptr ? ownerEntry->desktop->handle() : nullptr);
    }
    windows_.push_back({&window, std::move(desktop), window.rect().topLeft(), false});
}

Size SdlDevice::firstSize(Size own) const
{
    const Rect usable = usableBounds(nullptr);
    const Size room{usable.width(), usable.height()};
    if (askedScale_ > 0) {
        // The size asked for, brought down to what the desktop holds.
        const Size asked{own.width * askedScale_, own.height * askedScale_};
        return asked.width <= room.width && asked.height <= room.height ? asked : largestFitting(own, room);
    }
    if (start_.remembered && start_.remembered->width >= own.width && start_.remembered->height >= own.height) {
        // A size the desktop no longer holds gives the largest that fits.
        return start_.remembered->width <= room.width && start_.remembered->height <= room.height
            ? *start_.remembered
            : largestFitting(own, room);
    }
    return {own.width * scale_, own.height * scale_};
}

Scale SdlDevice::boardScale() const
{
    for (const Entry& entry : windows_) {
        if (entry.desktop->sizable()) {
            return entry.desktop->geometry().scale();
        }
    }
    return {scale_, 1};
}

void SdlDevice::setLaidOutToSize(Window& window, bool laidOut)
{
    if (Entry* entry = entryFor(window); entry != nullptr && entry->desktop->sizable()) {
        entry->desktop->setLaidOutToSize(laidOut);
        entry->laidOutAt = {};
    }
}

std::optional<InputEvent> SdlDevice::layoutEvent(Entry& entry)
{
    if (!entry.desktop->laidOutToSize()) {
        return std::nullopt;
    }
    const Size shown = entry.desktop->layerSizeShown();
    if (shown == entry.window->surface().size() || shown == entry.laidOutAt) {
        return std::nullopt;
    }
    entry.laidOutAt = shown;
    InputEvent input;
    input.kind = InputEvent::Kind::Resized;
    input.window = entry.window;
    input.size = shown;
    return input;
}

int SdlDevice::pixelScale() const
{
    if (!sharp_) {
        return 1;
    }
    const Scale scale = boardScale();
    return static_cast<int>(
        std::clamp<std::int64_t>((scale.numerator + scale.denominator - 1) / scale.denominator, 1, Bitmap::kMaxScale));
}

bool SdlDevice::reflows(const Window& window)
{
    return (window.style() & WS_THICKFRAME) != 0 && window.windowClass().reflows;
}

Point SdlDevice::placeOnDesktop(const Window& window)
{
    const Entry* own = entryFor(window);
    const Scale scale = own != nullptr ? own->desktop->scale() : boardScale();
    const Point plain{scale.of(window.rect().left), scale.of(window.rect().top)};
    // A window owned by another one (a dialog of the game, a message box of
    // a dialog) is centred where the layer centres it over its owner, as
    // the owner is shown.
    const Window* owner = window.owner();
    const Entry* ownerEntry = owner != nullptr ? entryFor(owner->topLevel()) : nullptr;
    if (ownerEntry == nullptr) {
        return plain;
    }
    const Window& ownerWindow = owner->topLevel();
    const FitGeometry& fit = ownerEntry->desktop->geometry();
    const Scale ownerScale = fit.scale();
    const Size size = window.surface().size();
    // Where the owner's client area lies in a window larger than its own
    // (one laid out to its size), the window keeps its place over it.
    const Rect ownerClient = ownerWindow.clientArea();
    const Point shift{ownerClient.left,
                      ownerClient.top - (ownerWindow.menu() != nullptr ? metrics::kMenuBarHeight : 0)};
    // The centre, in units of half a layer pixel so that nothing rounds.
    const std::int64_t cx = 2 * (window.rect().left - ownerWindow.rect().left + shift.x) + size.width;
    const std::int64_t cy = 2 * (window.rect().top - ownerWindow.rect().top + shift.y) + size.height;
    int ox = 0;
    int oy = 0;
    SDL_GetWindowPosition(ownerEntry->desktop->handle(), &ox, &oy);
    const Point centre{
        ox + fit.content().left + static_cast<int>(cx * ownerScale.numerator / (2 * ownerScale.denominator)),
        oy + fit.content().top + static_cast<int>(cy * ownerScale.numerator / (2 * ownerScale.denominator))};
    const Size shown{scale.of(size.width), scale.of(size.height)};
    const Rect usable = usableBounds(ownerEntry->desktop->handle());
    Point at{centre.x - shown.width / 2, centre.y - shown.height / 2};
    at.x = std::max(usable.left, std::min(at.x, usable.right - shown.width));
    at.y = std::max(usable.top, std::min(at.y, usable.bottom - shown.height));
    return at;
}

void SdlDevice::followBoardScale()
{
    const Scale scale = boardScale();
    for (Entry& entry : windows_) {
        sdl::SdlWindow& desktop = *entry.desktop;
        if (desktop.sizable() || desktop.scale() == scale) {
            continue;
        }
        // Larger or smaller about its middle, wholly on the desktop.
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        SDL_GetWindowPosition(desktop.handle(), &x, &y);
        SDL_GetWindowSize(desktop.handle(), &w, &h);
        desktop.setScale(scale);
        int newW = 0;
        int newH = 0;
        SDL_GetWindowSize(desktop.handle(), &newW, &newH);
        const Rect usable = usableBounds(desktop.handle());
        const int newX = std::max(usable.left, std::min(x + (w - newW) / 2, usable.right - newW));
        const int newY = std::max(usable.top, std::min(y + (h - newH) / 2, usable.bottom - newH));
        desktop.moveTo({newX, newY});
    }
}

void SdlDevice::noteSizableState(Entry& entry)
{
    if (!entry.desktop->sizable()) {
        return;
    }
    SizableState state;
    const Uint32 flags = SDL_GetWindowFlags(entry.desktop->handle());
    state.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    state.size = sizableState_ ? sizableState_->size : entry.desktop->geometry().target();
    if (!state.maximized && (flags & SDL_WINDOW_MINIMIZED) == 0) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(entry.desktop->handle(), &w, &h);
        state.size = {w, h};
    }
    sizableState_ = state;
}

void SdlDevice::windowDestroyed(Window& window)
{
    if (Entry* entry = entryFor(window)) {
        noteSizableState(*entry);
    }
    std::erase_if(windows_, [&](const Entry& e) { return e.window == &window; });
    if (pendingTextWindow_ == &window) {
        pendingText_.clear();
        pendingTextWindow_ = nullptr;
    }
}

void SdlDevice::windowShown(Window& window, bool shown)
{
    Entry* entry = entryFor(window);
    if (entry == nullptr) {
        return;
    }
    entry->desktop->show(shown);
    if (shown && entry->desktop->sizable() && !entry->shownOnce) {
        entry->shownOnce = true;
        SDL_Window* handle = entry->desktop->handle();
        // A window that with its frame would not fit is made smaller, now
        // and once the desktop has told its frame.
        entry->fittedFrame = {-1, -1, -1, -1};
        entry->fitUntilMs = nowMs() + kFrameWaitMs;
        fitToDesktop(*entry);
        const bool maximize = start_.maximized && askedScale_ <= 0;
        if (maximize) {
            SDL_MaximizeWindow(handle);
        }
        noteSizableState(*entry);
        if (sizableState_) {
            sizableFirst_ = SizableState{sizableState_->size, maximize};
        }
    }
}

void SdlDevice::fitToDesktop(Entry& entry)
{
    SDL_Window* handle = entry.desktop->handle();
    std::array<int, 4> frame{};
    if (SDL_GetWindowBordersSize(handle, &frame[0], &frame[1], &frame[2], &frame[3]) != 0) {
        frame = {};
    }
    if (frame == entry.fittedFrame || (SDL_GetWindowFlags(handle) & SDL_WINDOW_MAXIMIZED) != 0) {
        return;
    }
    entry.fittedFrame = frame;
    const auto [top, left, bottom, right] = frame;
    const Rect usable = usableBounds(handle);
    const Size room{usable.width() - left - right, usable.height() - top - bottom};
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(handle, &w, &h);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(handle, &x, &y);
    if (w > room.width || h > room.height) {
        const Size fitting = largestFitting(entry.desktop->ownSize(), room);
        if (askedScale_ > 0 && !saidScaleDoesNotFit_) {
            saidScaleDoesNotFit_ = true;
            std::fprintf(stderr, "kovani: at --scale %d the window would not fit the screen; it opens %d x %d\n",
                         askedScale_, fitting.width, fitting.height);
        }
        w = fitting.width;
        h = fitting.height;
        SDL_SetWindowSize(handle, w, h);
    }
    // Wholly on the work area, frame and all.
    const int fitX = std::max(usable.left + left, std::min(x, usable.right - right - w));
    const int fitY = std::max(usable.top + top, std::min(y, usable.bottom - bottom - h));
    if (fitX != x || fitY != y) {
        SDL_SetWindowPosition(handle, fitX, fitY);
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
    const Entry* entry = window != nullptr ? entryFor(*window) : nullptr;
    const Rect area = usableBounds(entry != nullptr ? entry->desktop->handle() : nullptr);
    const Scale scale = boardScale();
    return {scale.inverse(area.left), scale.inverse(area.top), scale.inverse(area.right), scale.inverse(area.bottom)};
}

Rect SdlDevice::windowFrame(const Window& window)
{
    const Entry* entry = entryFor(window);
    if (entry == nullptr || !entry->desktop->sizable()) {
        return window.rect();
    }
    // Where the player put it and as large as they made it, with the
    // desktop's frame, in the units windows are placed in.
    SDL_Window* handle = entry->desktop->handle();
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(handle, &x, &y);
    SDL_GetWindowSize(handle, &w, &h);
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(handle, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;
    }
    const Scale scale = boardScale();
    return {scale.inverse(x - left), scale.inverse(y - top), scale.inverse(x + w + right),
            scale.inverse(y + h + bottom)};
}

void SdlDevice::setBackdrop(Window& window, ColorRef colour)
{
    if (Entry* entry = entryFor(window)) {
        entry->desktop->setBackdrop(toPixel(colour));
    }
}

SdlDevice::Entry* SdlDevice::placedEntryFor(Window& window)
{
    Entry* entry = entryFor(window);
    // The layer moved the window. A sizable window stays where the player
    // put it.
    if (entry != nullptr && window.rect().topLeft() != entry->layerPosition) {
        entry->layerPosition = window.rect().topLeft();
        if (!entry->desktop->sizable()) {
            entry->desktop->moveTo(placeOnDesktop(window));
        }
    }
    return entry;
}

void SdlDevice::present(Window& window, const Bitmap& frame, Rect dirty)
{
    if (Entry* entry = placedEntryFor(window)) {
        entry->desktop->present(frame, dirty);
    }
}

void SdlDevice::presentChanged(Window& window, const Bitmap& frame, Rect dirty, std::span<const Rect> changed)
{
    if (Entry* entry = placedEntryFor(window)) {
        entry->desktop->presentChanged(frame, dirty, changed);
    }
}

void SdlDevice::presentBeforePaint(Window& window, const Bitmap& frame)
{
    if (Entry* entry = placedEntryFor(window)) {
        entry->desktop->presentBeforePaint(frame);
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
    const Point at = entry->desktop->toDesktop(position);
    SDL_WarpMouseInWindow(entry->desktop->handle(), at.x, at.y);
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
