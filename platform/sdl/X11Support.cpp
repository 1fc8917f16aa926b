// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/X11Support.h"

#include <SDL_events.h>
#include <SDL_syswm.h>
#include <SDL_timer.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace platform::sdl {

namespace {

XErrorHandler previousHandler = nullptr;
void (*lastWordsHandler)() = nullptr;
// The window the last BadWindow or BadDrawable error named.
unsigned long lastVanished = 0;

int handleConnectionLoss(Display*)
{
    // The connection is already dead here, so the callback must not make X calls.
    if (lastWordsHandler != nullptr) {
        lastWordsHandler();
    }
    std::fputs("kovani: the connection to the display was lost\n", stderr);
    // Flushes every open output stream, because _exit() skips the flush that exit() would do.
    std::fflush(nullptr);
    // Xlib would call exit() on return, which runs the destructors of a
    // program stopped in the middle of a call; nothing is left to tidy.
    ::_exit(1);
}

int handleError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        lastVanished = error->resourceid;
        // SDL's late wakeups are expected and not worth a word.
        static bool noted = false;
        if (!noted && error->request_code != X_SendEvent) {
            noted = true;
            std::fprintf(stderr, "kovani: a window of the game went away under it (X error %s, request %d); "
                                 "the game goes on\n",
                         error->error_code == BadWindow ? "BadWindow" : "BadDrawable", error->request_code);
        }
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

int x11ConnectionOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL reads the version to learn the struct's layout, and the query fails if it is not filled
    // in first.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        // Not 0, which is a valid descriptor; a window on Wayland, for example, ends here.
        return -1;
    }
    return ConnectionNumber(info.info.x11.display);
}

void onConnectionLost(void (*lastWords)())
{
    lastWordsHandler = lastWords;
    XSetIOErrorHandler(handleConnectionLoss);
}

void ignoreVanishedWindowErrors()
{
    // Keeps a repeated call from storing handleError as the handler it forwards to.
    if (previousHandler == nullptr) {
        previousHandler = XSetErrorHandler(handleError);
    }
}

namespace {

struct X11Window {
    Display* display;
    Window window;
};

std::optional<X11Window> x11Of(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return X11Window{info.info.x11.display, info.info.x11.window};
}

Window windowOf(const XEvent& event) { return event.type == MapNotify ? event.xmap.window : event.xunmap.window; }

// The answer queued for SDL's wait: sent (no server sends it), serial 0
// and no event window, which no notice from the server has.
Bool isQueuedAnswer(Display*, XEvent* event, XPointer arg)
{
    const XEvent& answer = *reinterpret_cast<const XEvent*>(arg);
    const Window about = event->type == MapNotify ? event->xmap.event : event->xunmap.event;
    return event->type == answer.type && windowOf(*event) == windowOf(answer) && event->xany.send_event
        && event->xany.serial == 0 && about == None;
}

// The server's own notice of the kind that `arg` is, about its window.
Bool isNotice(Display* display, XEvent* event, XPointer arg)
{
    return event->type == reinterpret_cast<const XEvent*>(arg)->type
        && windowOf(*event) == windowOf(*reinterpret_cast<const XEvent*>(arg))
        && !isQueuedAnswer(display, event, arg);
}

struct GoneLook {
    Window window;
    bool gone;
};

// Takes nothing off the queue; notes a DestroyNotify of the window.
Bool notesDestroy(Display*, XEvent* event, XPointer arg)
{
    auto& look = *reinterpret_cast<GoneLook*>(arg);
    if (event->type == DestroyNotify && event->xdestroywindow.window == look.window) {
        look.gone = true;
    }
    return False;
}

bool destroyQueued(Display* display, Window window)
{
    GoneLook look{window, false};
    XEvent unused;
    (void)XCheckIfEvent(display, &unused, notesDestroy, reinterpret_cast<XPointer>(&look));
    return look.gone;
}

// Waits at most kMapWaitMs for the server's map notice of the window and
// takes it off the queue; gives up at once when the window is gone.
void takeMapNotice(Display* display, XEvent& notice)
{
    const Window window = windowOf(notice);
    const Uint64 deadline = SDL_GetTicks64() + kMapWaitMs;
    for (;;) {
        XEvent taken;
        if (XCheckIfEvent(display, &taken, isNotice, reinterpret_cast<XPointer>(&notice))) {
            return;
        }
        const Uint64 now = SDL_GetTicks64();
        if (lastVanished == window || destroyQueued(display, window) || now >= deadline) {
            return;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        (void)::poll(&connection, 1, static_cast<int>(deadline - now));
        (void)XEventsQueued(display, QueuedAfterReading);
    }
}

// Makes SDL's call about the window with an answer of `type` queued for
// its wait, then takes the server's own notice off the queue when SDL
// asked the server for one.
template <typename Call>
void withoutWaiting(SDL_Window* sdlWindow, int type, Call call)
{
    const std::optional<X11Window> x = x11Of(sdlWindow);
    if (!x) {
        call();
        return;
    }
    XEvent answer{};
    answer.type = type;
    answer.xany.send_event = True;
    answer.xany.serial = 0;
    answer.xany.display = x->display;
    if (type == MapNotify) {
        answer.xmap.event = None;
        answer.xmap.window = x->window;
    } else {
        answer.xunmap.event = None;
        answer.xunmap.window = x->window;
    }
    XPutBackEvent(x->display, &answer);
    lastVanished = 0;
    call();
    XEvent left;
    if (XCheckIfEvent(x->display, &left, isQueuedAnswer, reinterpret_cast<XPointer>(&answer))) {
        return;  // SDL asked nothing of the server
    }
    // Every request made, and every error and notice it brought, in.
    XSync(x->display, False);
    if (type == MapNotify) {
        takeMapNotice(x->display, answer);
    } else {
        // The server tells an unmap as it makes it.
        XEvent taken;
        (void)XCheckIfEvent(x->display, &taken, isNotice, reinterpret_cast<XPointer>(&answer));
    }
}

// The name the window manager gives itself; empty without one.
std::string windowManagerName(Display* display)
{
    const auto windowProperty = [display](Window window, const char* name, Atom type) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string value;
        const bool read = XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type,
                                             &actualType, &format, &count, &after, &data)
            == Success;
        if (read && data != nullptr && actualType == type) {
            // Xlib hands 32-bit items out as longs.
            const std::size_t bytes = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
            value.assign(reinterpret_cast<const char*>(data), count * bytes);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return value;
    };
    const std::string check = windowProperty(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.size() < sizeof(Window)) {
        return {};
    }
    Window manager = None;
    std::memcpy(&manager, check.data(), sizeof manager);
    return windowProperty(manager, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
}

}  // namespace

void showWindow(SDL_Window* window)
{
    withoutWaiting(window, MapNotify, [window] { SDL_ShowWindow(window); });
}

void hideWindow(SDL_Window* window)
{
    withoutWaiting(window, UnmapNotify, [window] { SDL_HideWindow(window); });
}

void restoreWindow(SDL_Window* window)
{
    withoutWaiting(window, MapNotify, [window] { SDL_RestoreWindow(window); });
}

void markAsDialog(SDL_Window* window, SDL_Window* owner)
{
    const std::optional<X11Window> x = x11Of(window);
    if (!x) {
        return;
    }
    Display* display = x->display;
    if (const std::optional<X11Window> o = x11Of(owner)) {
        XSetTransientForHint(display, x->window, o->window);
    }
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    // Openbox gives every dialog a minimise button and a maximise button
    // whatever its hints say; it leaves them off a toolbar's frame, and
    // keeps a toolbar that is transient for a window as it keeps a dialog
    // (above its owner, with the keyboard, minimised and brought back with
    // it). The first type a window manager knows is the one it takes.
    const bool openbox = windowManagerName(display) == "Openbox";
    const std::array<Atom, 2> types{
        XInternAtom(display, openbox ? "_NET_WM_WINDOW_TYPE_TOOLBAR" : "_NET_WM_WINDOW_TYPE_DIALOG", False),
        XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False)};
    XChangeProperty(display, x->window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(types.data()), openbox ? 2 : 1);
    if (owner != nullptr) {
        // A modal dialog: the window manager hands it the keyboard when
        // its owner is brought back.
        const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        const Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
        XChangeProperty(display, x->window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&modal), 1);
    }
    // The Motif hints, which window managers read for the buttons of a
    // frame: it may be moved and closed; a frame with a title and its menu.
    constexpr unsigned long kFunctions = 1UL << 0;
    constexpr unsigned long kDecorations = 1UL << 1;
    constexpr unsigned long kMove = 1UL << 2;
    constexpr unsigned long kClose = 1UL << 5;
    constexpr unsigned long kBorder = 1UL << 1;
    constexpr unsigned long kTitle = 1UL << 3;
    constexpr unsigned long kMenu = 1UL << 4;
    const std::array<unsigned long, 5> hints{kFunctions | kDecorations, kMove | kClose, kBorder | kTitle | kMenu, 0,
                                             0};
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, x->window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints.data()), static_cast<int>(hints.size()));
    XFlush(display);
}

unsigned long x11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        // 0 is X's None, so it never matches a real window.
        return 0;
    }
    return info.info.x11.window;
}

// SDL leaves these events off by default; until this is called, no message arrives for
// destroyedX11Window() to examine.
void watchForDestroyedWindows() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

unsigned long destroyedX11Window(const SDL_SysWMmsg* message)
{
    // The subsystem is checked before the union is read, as msg.x11 has meaning only for X11.
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11 || message->msg.x11.event.type != DestroyNotify) {
        return 0;
    }
    // The window that went, not xdestroywindow.event, which may be a parent that was told of it.
    return message->msg.x11.event.xdestroywindow.window;
}

}  // namespace platform::sdl
