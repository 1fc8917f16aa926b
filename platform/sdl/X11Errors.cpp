/*
 * Swallows one harmless kind of X error and chains the others to the handler found at
 * installation.
 */
#include "platform/sdl/X11Errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace platform::sdl {

namespace {

XErrorHandler previousHandler = nullptr;

int handleError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void ignoreLateWakeupErrors()
{
    // A second call would otherwise save handleError as its own predecessor and recurse without
    // end.
    if (previousHandler == nullptr) {
        previousHandler = XSetErrorHandler(handleError);
    }
}

}  // namespace platform::sdl
