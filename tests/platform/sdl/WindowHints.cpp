// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/sdl/WindowHints.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::sdl {

namespace {

::Window xWindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version to learn which layout of the struct the caller was
    // built with, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    // The subsystem is checked before info.x11 is read, because that is one member of a union and
    // means something only for an X11 window.
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return None;
    }
    return info.info.x11.window;
}

// A property of 32-bit items (handed out by Xlib as longs).
std::vector<unsigned long> property(Display* display, ::Window window, const char* name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    // The length of 64 counts 32-bit items, so a longer list is cut there. A property that is
    // missing or of another type gives an empty list.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type, &actualType,
                           &format, &count, &after, &data)
            == Success
        && data != nullptr && format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        items.assign(longs, longs + count);
    }
    // Outside the branch above, since Xlib may hand out a buffer even when no items were taken
    // from it.
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

std::vector<std::string> atomNames(Display* display, const std::vector<unsigned long>& atoms)
{
    std::vector<std::string> names;
    for (const unsigned long atom : atoms) {
        if (char* name = XGetAtomName(display, atom)) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

}  // namespace

WindowHints windowHintsOf(SDL_Window* window, SDL_Window* owner)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    WindowHints hints;
    const ::Window x = xWindowOf(window);
    if (x == None || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) {
        return hints;
    }
    Display* display = info.info.x11.display;
    // Waits until the server has handled the requests sent so far, so that the reads below see
    // hints set just before. False keeps the events queued for SDL.
    XSync(display, False);
    hints.types = atomNames(display, property(display, x, "_NET_WM_WINDOW_TYPE", XA_ATOM));
    hints.states = atomNames(display, property(display, x, "_NET_WM_STATE", XA_ATOM));
    ::Window transientFor = None;
    hints.transientForOwner =
        XGetTransientForHint(display, x, &transientFor) != 0 && owner != nullptr && transientFor == xWindowOf(owner);
    const std::vector<unsigned long> motif =
        property(display, x, "_MOTIF_WM_HINTS", XInternAtom(display, "_MOTIF_WM_HINTS", False));
    // The first item holds flags, and its bit 0 says that the second item, the functions, counts:
    // {1, 4} gives 4, while {2, 4} leaves 0.
    if (motif.size() >= 2 && (motif[0] & 1UL) != 0) {
        hints.motifFunctions = motif[1];
    }
    return hints;
}

}  // namespace platform::sdl
