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

// SDL's show, hide and restore of a window on X11 wait without a limit
// for the server's notice that the window was mapped or unmapped. A window
// another client destroyed never sends one, and the game would wait for
// ever. These make SDL's call with an answer already queued for that wait,
// so that it returns at once; they then take the real notice off the queue
// themselves, as SDL's wait would have: an unmap's at once (the server
// sends it as it unmaps), a map's within kMapWaitMs, and not at all once
// the window is seen to be gone. Elsewhere than on X11 they are SDL's own
// calls. Destroying a shown window hides it first, so a window is hidden
// with hideWindow() before SDL_DestroyWindow.
void showWindow(SDL_Window* window);
void hideWindow(SDL_Window* window);
void restoreWindow(SDL_Window* window);
// How long a map may take to be seen: a window manager maps a window it
// manages when it is ready, and one may never.
inline constexpr int kMapWaitMs = 500;

// Tells the window manager that `window` is a dialog of `owner`: above it,
// minimised and brought back with it, with neither a minimise nor a
// maximise button. Call before the window is first shown; nothing where the
// windows are not on X11 (SDL's modal relation stands for it there).
void markAsDialog(SDL_Window* window, SDL_Window* owner);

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
