// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A window manager's word on the frame it drew around a window, said by the
// test instead (the tests' X server runs none), kept apart from the tests
// because the X11 headers' names clash with ours.

struct SDL_Window;

namespace platform::sdl {

struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Sets _NET_FRAME_EXTENTS on the window as a window manager does once it
// has framed it; SDL reads it at its next look at the window's events.
// False where the window is not on X11.
bool sayFrameExtents(SDL_Window* window, FrameExtents frame);

}  // namespace platform::sdl
