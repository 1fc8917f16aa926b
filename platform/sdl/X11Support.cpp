// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/X11Support.h"

#include <SDL_events.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstdio>

namespace platform::sdl {

namespace {

XErrorHandler previousHandler = nullptr;
void (*lastWordsHandler)() = nullptr;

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
        // SDL's late wakeups are expected and not worth a word.
        static bool noted = false;
        // One message per process; a failed X_SendEvent is dropped before it can use that up.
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
