// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/sdl/FrameExtents.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>

namespace platform::sdl {

// Borrows SDL's own X11 connection to write the frame's four widths onto the window as a property.
bool sayFrameExtents(SDL_Window* window, FrameExtents frame)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version first and fails if it is unset.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = info.info.x11.display;
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    // Format 32 properties are handed to Xlib as longs.
    const std::array<long, 4> values{frame.left, frame.right, frame.top, frame.bottom};
    XChangeProperty(display, info.info.x11.window, extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
    // Waits until the server has handled the change, so it is in place on return; False keeps
    // queued events for SDL.
    XSync(display, False);
    return true;
}

}  // namespace platform::sdl
