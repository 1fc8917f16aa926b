// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a window tells the window manager about itself, read back from the
// X server for the tests, kept apart because the X11 headers' names clash
// with ours.

#include <string>
#include <vector>

struct SDL_Window;

namespace platform::sdl {

struct WindowHints {
    std::vector<std::string> types;   // _NET_WM_WINDOW_TYPE, in order
    std::vector<std::string> states;  // _NET_WM_STATE
    bool transientForOwner = false;   // WM_TRANSIENT_FOR names the owner's window
    unsigned long motifFunctions = 0; // the functions of _MOTIF_WM_HINTS; 0 when none are said
};

// The hints of `window`, the transient-for checked against `owner` (which
// may be null); nothing where the window is not on X11.
[[nodiscard]] WindowHints windowHintsOf(SDL_Window* window, SDL_Window* owner);

}  // namespace platform::sdl
