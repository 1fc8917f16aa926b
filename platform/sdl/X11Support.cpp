// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/X11Support.h"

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
    if (lastWordsHandler != nullptr) {
        lastWordsHandler();
    }
    std::fputs("kovani: the connection to the display was lost\n", stderr);
    std::fflush(nullptr);
    // Xlib would call exit() on return, which runs the destructors of a
    // program stopped in the middle of a call; nothing is left to tidy.
    ::_exit(1);
}

int handleError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

int x11ConnectionOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return -1;
    }
    return ConnectionNumber(info.info.x11.display);
}

void onConnectionLost(void (*lastWords)())
{
    lastWordsHandler = lastWords;
    XSetIOErrorHandler(handleConnectionLoss);
}

void ignoreLateWakeupErrors()
{
    if (previousHandler == nullptr) {
        previousHandler = XSetErrorHandler(handleError);
    }
}

}  // namespace platform::sdl
