// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the device needs of X11 beyond SDL, kept here because the X11
// headers' names clash with ours.

struct SDL_Window;
struct SDL_SysWMmsg;

namespace platform::sdl {

// The file descriptor of the X11 connection that `window` belongs to, or -1
// when the window is not on X11.
[[nodiscard]] int x11ConnectionOf(SDL_Window* window);


// A window can vanish under the program: another client destroys it (a
// window manager's or an accessibility tool's "close" may), or SDL's late
// wakeup event reaches a window the program destroyed a moment before. The
// next request about it fails with BadWindow or BadDrawable, which Xlib's
// default handling turns into the end of the program. Such errors are
// harmless here and are ignored, the first one noted on standard error;
// every other X error goes on to the handler that was in place before. Call
// once, before SDL starts: SDL keeps the handler it finds and puts it back
// when it ends, which is when a last late wakeup is most likely to be
// reported (the connection is flushed as it closes).
void ignoreVanishedWindowErrors();

// The X window of `window`; 0 when it is not on X11.
[[nodiscard]] unsigned long x11WindowOf(SDL_Window* window);

// Has SDL hand over the X server's raw events (SDL_SYSWMEVENT), so that a
// window destroyed by another client is seen. Call after SDL's video starts.
void watchForDestroyedWindows();

// The X window whose destruction the raw event `message` reports; 0 for any
// other event.
[[nodiscard]] unsigned long destroyedX11Window(const SDL_SysWMmsg* message);

// When the connection to the X server is lost (the server ended, the
// session is gone), Xlib ends the program from inside whatever call noticed
// it. `lastWords` runs first, on the program's thread, and must not touch
// the display; the program then ends with status 1. Call before SDL starts.
void onConnectionLost(void (*lastWords)());

}  // namespace platform::sdl
