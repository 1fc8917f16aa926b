// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the windowing layer needs of the machine it runs on: time, input,
// putting a window's pixels on a screen, the pointer and the beep. Two
// devices implement it from the same windowing code: the real screen
// (platform/sdl) and a headless one with a virtual clock and scripted input
// (platform/headless).

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Colour.h"
#include "platform/gdi/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

class Window;

enum class CursorShape : std::uint8_t { Arrow, Wait, IBeam };

// Modifier keys held during an input event.
namespace modifier {
inline constexpr unsigned Shift = 1;
inline constexpr unsigned Control = 2;
inline constexpr unsigned Alt = 4;
}  // namespace modifier

struct InputEvent {
    enum class Kind : std::uint8_t {
        MouseMove,   // pointer at `position` of `window`'s frame
        ButtonDown,  // `button` 1 left, 2 right, 3 middle
        ButtonUp,
        Wheel,       // `notches` of the wheel, positive away from the user, pointer at `position`
        KeyDown,     // `key` a virtual-key code; `repeat` for auto-repeat
        KeyUp,
        Text,        // `text`: one typed character (Latin-1)
        Close,       // the desktop's close button of `window`
        Vanished,    // `window` was destroyed on the desktop by another program
        Activated,   // the desktop gave `window` the keyboard
        Resized,     // the player gave `window` (a sizable one that is laid out at its size) a new size: `size` of its surface
        Quit,        // the session ends
    };
    Kind kind = Kind::MouseMove;
    Window* window = nullptr;  // the top-level window the event belongs to
    Point position{};          // in that window's frame (menu bar included)
    int button = 0;
    int notches = 0;
    unsigned key = 0;
    bool repeat = false;
    unsigned modifiers = 0;
    char text = 0;
    Size size{};
};

class Device {
public:
    virtual ~Device() = default;

    // Milliseconds since an arbitrary start.
    [[nodiscard]] virtual std::uint64_t nowMs() = 0;

    // The next input event, if one is waiting.
    [[nodiscard]] virtual std::optional<InputEvent> pollInput() = 0;

    // When the program has nothing left to do: a device may move on by
    // itself (the headless device plays its next scripted call or pause
    // here). True when it did something, so the program looks again.
    virtual bool runIdleStep() { return false; }

    // Blocks until input arrives or the clock reaches `deadlineMs` (no
    // deadline: until input). A headless device with nothing left to play
    // fails here instead of hanging.
    virtual void waitForInput(std::optional<std::uint64_t> deadlineMs) = 0;
    // Ends a waitForInput going on, from any thread (a message was posted
    // from another thread). A device whose wait never blocks need not.
    virtual void wakeFromAnyThread() {}

    // Top-level windows: created, shown or hidden, caption, raised, gone.
    virtual void windowCreated(Window& window) = 0;
    virtual void windowDestroyed(Window& window) = 0;
    virtual void windowShown(Window& window, bool shown) = 0;
    virtual void windowTextChanged(Window& window) = 0;
    virtual void windowRaised(Window& window) = 0;

    // The usable part of the desktop (without its panels) that holds
    // `window`, or of the first desktop for no window, in the coordinates
    // windows are placed in.
    [[nodiscard]] virtual Rect desktopArea(const Window* window) = 0;

    // Where a top-level window's frame lies on the desktop, in the
    // coordinates windows are placed in. A device that shows a window at
    // another size or place than the layer gave it says where it really is.
    [[nodiscard]] virtual Rect windowFrame(const Window& window);

    // The colour a device shows around a window's picture when the window
    // is larger than its picture (a window the player has made larger).
    virtual void setBackdrop(Window& window, ColorRef colour)
    {
        (void)window;
        (void)colour;
    }

    // How many pixels across each unit of the windows is to be drawn with:
    // the whole number at or above the scale the windows are shown at on
    // the desktop, so that nothing is magnified, or 1 where the device shows
    // them as they are (or magnified, as the player chose). The windowing
    // layer follows it: each window's surface is a bitmap of that pixel
    // scale (see Bitmap), redrawn whole when it changes.
    [[nodiscard]] virtual int pixelScale() const { return 1; }
    // Whether windows shown larger than their size are drawn at the
    // desktop's pixels (a pixel scale above 1) or magnified; a device that
    // shows nothing larger ignores it.
    virtual void setSharpDrawing(bool sharp) { (void)sharp; }
    // Whether a sizable top-level window (one the device magnifies) is
    // instead given the size it is shown at, in its units at the scale that
    // fits its own size (a Resized event), and laid out to it.
    virtual void setLaidOutToSize(Window& window, bool laidOut)
    {
        (void)window;
        (void)laidOut;
    }

    // Shows the window's composed frame (a bitmap of the pixel scale);
    // `dirty` is the part that changed, in the window's units.
    virtual void present(Window& window, const Bitmap& frame, Rect dirty) = 0;
    // The same for a frame the layer keeps as it was last presented but for
    // `changed` (pixels, at most ChangedBands::kMaxBands bands): exactly
    // the parts that differ from it. A device may then keep no copy of the
    // last frame of its own. By default the frame is presented.
    virtual void presentChanged(Window& window, const Bitmap& frame, Rect dirty, std::span<const Rect> changed)
    {
        (void)changed;
        present(window, frame, dirty);
    }
    // The frame of a top-level window just shown, its paint still to come.
    // A device that shows it at once, as it stands, presents it whole (the
    // default). One to which the whole picture costs much to draw may show
    // the window's backdrop now instead, and the whole frame with the next
    // present or, at the latest, before it waits for input.
    virtual void presentBeforePaint(Window& window, const Bitmap& frame) { present(window, frame, frame.bounds()); }

    // Moves the pointer to `position` of `window`'s frame. The device must
    // not report that move back as input: the windowing layer queues its own
    // mouse move for it.
    virtual void setCursorPos(Window& window, Point position) = 0;
    virtual void setCursorShape(CursorShape shape) = 0;
    virtual void setCapture(bool captured) = 0;

    // A short audible beep; silently nothing where no sound can be made.
    virtual void beep() = 0;

    // A message box was shown (headless devices record them for tests).
    virtual void messageBoxShown(const std::string& text, const std::string& caption, unsigned style)
    {
        (void)text;
        (void)caption;
        (void)style;
    }
};

}  // namespace platform
