// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/DesktopProbe.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cstring>

namespace platform::sdl {

namespace {

// Talks to the X server directly through Xlib, on the display connection and window id that SDL
// hands out. Each public call first resolves its SDL window to that pair, and a null display
// stands for any failure and ends the call early. Property reads become lists of items or atom
// names, while notices are picked out of the same event queue SDL reads, so taking one here hides
// it from SDL.
struct X11Window {
    Display* display = nullptr;
    ::Window window = None;
};

X11Window x11Of(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL checks this version to know the struct's layout, so it must be filled in before the
    // query.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return {};
    }
    return {info.info.x11.display, info.info.x11.window};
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
    // Reads at most 64 items from the start and ignores the rest. A missing property or one of
    // another type yields an empty list.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type, &actualType,
                           &format, &count, &after, &data)
            == Success
        && data != nullptr && format == 32) {
        // On a 64-bit system each 32-bit item fills an 8-byte long, so stepping by 4 bytes would
        // split the items.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        items.assign(longs, longs + count);
    }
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

struct Wanted {
    int type;
    ::Window window;
};

// Xlib runs this while it searches the queue, so it must not call Xlib itself.
Bool isNoticeOf(Display*, XEvent* event, XPointer arg)
{
    const Wanted& wanted = *reinterpret_cast<const Wanted*>(arg);
    const ::Window about = event->type == MapNotify       ? event->xmap.window
                         : event->type == UnmapNotify     ? event->xunmap.window
                         : event->type == DestroyNotify   ? event->xdestroywindow.window
                                                          : None;
    return event->type == wanted.type && about == wanted.window ? True : False;
}

int takeNotices(const X11Window& x, int type)
{
    Wanted wanted{type, x.window};
    int count = 0;
    XEvent event;
    // Each match is removed and other events stay in order: map, expose, map counts 2 and leaves
    // the expose. It never waits for more.
    while (XCheckIfEvent(x.display, &event, isNoticeOf, reinterpret_cast<XPointer>(&wanted))) {
        ++count;
    }
    return count;
}

}  // namespace

bool sayFrameExtents(SDL_Window* window, FrameExtents frame)
{
    const X11Window x = x11Of(window);
    if (x.display == nullptr) {
        return false;
    }
    const Atom extents = XInternAtom(x.display, "_NET_FRAME_EXTENTS", False);
    // Format 32 properties are handed to Xlib as longs.
    const std::array<long, 4> values{frame.left, frame.right, frame.top, frame.bottom};
    // The length counts items, not bytes: 4 here.
    XChangeProperty(x.display, x.window, extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
    XSync(x.display, False);
    return true;
}

WindowHints windowHintsOf(SDL_Window* window, SDL_Window* owner)
{
    WindowHints hints;
    const X11Window x = x11Of(window);
    if (x.display == nullptr) {
        return hints;
    }
    XSync(x.display, False);
    hints.types = atomNames(x.display, property(x.display, x.window, "_NET_WM_WINDOW_TYPE", XA_ATOM));
    hints.states = atomNames(x.display, property(x.display, x.window, "_NET_WM_STATE", XA_ATOM));
    ::Window transientFor = None;
    hints.transientForOwner = XGetTransientForHint(x.display, x.window, &transientFor) != 0 && owner != nullptr
                           && transientFor == x11Of(owner).window;
    const std::vector<unsigned long> motif =
        property(x.display, x.window, "_MOTIF_WM_HINTS", XInternAtom(x.display, "_MOTIF_WM_HINTS", False));
    // Bit 0 of the first item says whether the second, the functions, counts: {1, 4} gives 4, {2,
    // 4} leaves 0.
    if (motif.size() >= 2 && (motif[0] & 1UL) != 0) {
        hints.motifFunctions = motif[1];
    }
    return hints;
}

MapState mapStateOf(SDL_Window* window)
{
    const X11Window x = x11Of(window);
    if (x.display == nullptr) {
        return MapState::Gone;
    }
    XWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    XSync(x.display, False);
    // A destroyed window also raises an X error, and Xlib's default handler exits, so Gone needs a
    // handler that returns.
    if (XGetWindowAttributes(x.display, x.window, &attributes) == 0) {
        return MapState::Gone;
    }
    // A mapped window under an unmapped ancestor is not viewable and counts as Unmapped.
    return attributes.map_state == IsViewable ? MapState::Viewable : MapState::Unmapped;
}

int takeQueuedNotices(SDL_Window* window, bool map)
{
    const X11Window x = x11Of(window);
    return x.display == nullptr ? 0 : takeNotices(x, map ? MapNotify : UnmapNotify);
}

bool destroyBehindSdlsBack(SDL_Window* window)
{
    const X11Window x = x11Of(window);
    Display* other = x.display != nullptr ? XOpenDisplay(nullptr) : nullptr;
    if (other == nullptr) {
        return false;
    }
    // Window ids hold across the whole server, so the second connection can use this one.
    XDestroyWindow(other, x.window);
    XSync(other, False);
    XCloseDisplay(other);
    // The destruction is complete by now, so this round trip brings its notices into the queue,
    // where the next two calls find them.
    XSync(x.display, False);
    (void)takeNotices(x, UnmapNotify);
    (void)takeNotices(x, DestroyNotify);
    return true;
}

}  // namespace platform::sdl
