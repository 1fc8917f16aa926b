// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests of the real screen ask of the X server and do to it behind
// SDL's back: a window manager's word on a frame, the hints a window gives,
// whether a window is mapped, and a window destroyed by another client. Built
// only with the tests; nothing of the game uses it. Where a window is not on
// X11, every call says so (false, nothing, Gone).

#include <string>
#include <vector>

struct SDL_Window;

namespace platform::sdl {

struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Sets _NET_FRAME_EXTENTS on the window as a window manager does once it
// has framed it (the tests' X server runs none); SDL reads it at its next
// look at the window's events.
bool sayFrameExtents(SDL_Window* window, FrameExtents frame);

struct WindowHints {
    std::vector<std::string> types;    // _NET_WM_WINDOW_TYPE, in order
    std::vector<std::string> states;   // _NET_WM_STATE
    bool transientForOwner = false;    // WM_TRANSIENT_FOR names the owner's window
    unsigned long motifFunctions = 0;  // the functions of _MOTIF_WM_HINTS; 0 when none are said
};

// The hints of `window`, the transient-for checked against `owner` (which
// may be null).
[[nodiscard]] WindowHints windowHintsOf(SDL_Window* window, SDL_Window* owner);

enum class MapState { Viewable, Unmapped, Gone };
// The window as the server has it, after every request made so far.
[[nodiscard]] MapState mapStateOf(SDL_Window* window);

// Notices of the window's map (or unmap) waiting in the queue SDL reads
// from, taken off it.
[[nodiscard]] int takeQueuedNotices(SDL_Window* window, bool map);

// Destroys the window's X window from another connection, as another
// program may, and takes the notices of it off SDL's queue before SDL sees
// them: SDL still thinks the window shown, and no notice of it will ever
// come. False where that cannot be done.
bool destroyBehindSdlsBack(SDL_Window* window);

}  // namespace platform::sdl
