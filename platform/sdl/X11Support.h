// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the device needs of X11 beyond SDL, kept here because the X11
// headers' names clash with ours.

struct SDL_Window;

namespace platform::sdl {

// The file descriptor of the X11 connection that `window` belongs to, or -1
// when the window is not on X11.
[[nodiscard]] int x11ConnectionOf(SDL_Window* window);


// SDL wakes a thread that waits for events by sending an X event to one of
// the program's windows over a second connection to the X server. When that
// window is destroyed on the main connection at about the same moment, the
// server may take the destroy first, and the late event fails with
// BadWindow, which Xlib's default handling turns into the end of the
// program. Such a failed wakeup is harmless (the waiting thread has already
// woken), so it is ignored; every other X error goes on to the handler that
// was in place before. Call once, before SDL starts: SDL keeps the handler
// it finds and puts it back when it ends, which is when a last late wakeup
// is most likely to be reported (the connection is flushed as it closes).
void ignoreLateWakeupErrors();

// When the connection to the X server is lost (the server ended, the
// session is gone), Xlib ends the program from inside whatever call noticed
// it. `lastWords` runs first, on the program's thread, and must not touch
// the display; the program then ends with status 1. Call before SDL starts.
void onConnectionLost(void (*lastWords)());

}  // namespace platform::sdl
