// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The device of the tests: no display, a virtual clock, and input played
// from a script. Windows keep their pixels readable through their surfaces
// and the last frame each one presented. Beeps and message boxes are
// recorded. A modal loop that waits with nothing left in the script fails at
// once (HeadlessStarved) instead of hanging.

#include "platform/gdi/ChangedBands.h"
#include "platform/gdi/SharpScaler.h"
#include "platform/ui/Device.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class HeadlessStarved : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecordedMessageBox {
    std::string text;
    std::string caption;
    unsigned style = 0;
};

class HeadlessDevice : public Device {
public:
    // One step of the script: an input event, a pause on the virtual clock,
    // or a call into the test (to look at the state inside a modal loop).
    struct Step {
        std::optional<InputEvent> event;
        std::uint64_t advanceMs = 0;
        std::function<void()> call;
    };

    // Script building. Positions are in the window's surface (menu bar
    // included); keys are virtual-key codes.
    HeadlessDevice& key(Window* window, unsigned vk, unsigned modifiers = 0);  // down and up
    HeadlessDevice& keyDown(Window* window, unsigned vk, unsigned modifiers = 0, bool repeat = false);
    HeadlessDevice& keyUp(Window* window, unsigned vk, unsigned modifiers = 0);
    HeadlessDevice& type(Window* window, std::string_view text);
    HeadlessDevice& move(Window* window, Point position, unsigned modifiers = 0);
    HeadlessDevice& press(Window* window, Point position, int button = 1);
    HeadlessDevice& release(Window* window, Point position, int button = 1);
    HeadlessDevice& click(Window* window, Point position);  // move, press, release
    // The wheel turned by `notches` (positive away from the user) with the
    // pointer at `position`.
    HeadlessDevice& wheel(Window* window, Point position, int notches);
    HeadlessDevice& close(Window* window);
    // The desktop gave a window the keyboard.
    HeadlessDevice& activate(Window* window);
    // Another program destroyed a window's desktop window.
    HeadlessDevice& vanish(Window* window);
    // The player gave a window whose class reflows a surface of `surface`.
    HeadlessDevice& resize(Window* window, Size surface);
    // The session ends (a logout, or a signal to end).
    HeadlessDevice& quit();
    HeadlessDevice& wait(std::uint64_t ms);
    HeadlessDevice& call(std::function<void()> f);
    // Input events are handed out until the next call or wait; those run
    // only when the program has nothing else to do (a wait moves the
    // virtual clock on), so a call placed after a key that opens a modal
    // loop runs inside that loop.
    [[nodiscard]] bool scriptEmpty() const { return script_.empty(); }

    // The desktop the windows are on (by default 1920 x 1080 at the origin).
    void setDesktopArea(Rect area) { desktop_ = area; }

    // The virtual clock.
    void advance(std::uint64_t ms) { now_ += ms; }

    // What the tests look at.
    [[nodiscard]] const std::vector<RecordedMessageBox>& messageBoxes() const { return messageBoxes_; }
    [[nodiscard]] int beeps() const { return beeps_; }
    [[nodiscard]] Point pointer() const { return pointer_; }
    [[nodiscard]] Window* pointerWindow() const { return pointerWindow_; }
    [[nodiscard]] int presents() const { return presents_; }
    // Every part of a window put on the screen, in order: one entry for
    // each present, in the window's frame (menu bar included).
    struct Presented {
        const Window* window;
        Rect area;
    };
    [[nodiscard]] const std::vector<Presented>& presented() const { return presented_; }
    void forgetPresented()
    {
        presented_.clear();
        kept_.clear();
    }
    // With keepFrames(true) a copy of every frame presented is kept, in
    // order, until forgetPresented() (tests of what passes on the screen).
    void keepFrames(bool keep) { keepFrames_ = keep; }
    [[nodiscard]] const std::vector<Bitmap>& keptFrames() const { return kept_; }
    void forgetMessageBoxes() { messageBoxes_.clear(); }
    // The last frame presented by a window (menu bar and children included).
    [[nodiscard]] const Bitmap* frame(const Window* window) const;

    // Shows a window as a desktop window of `size` would that the player
    // made larger: every frame it presents is also magnified to fit, as the
    // screen shows it, into screen(window). Positions given to the script
    // stay in the window's frame; toFrame() maps a point of that screen.
    void showScaled(const Window* window, Size size);
    // The pixel scale the windows are to be drawn at (1 unless set).
    void setPixelScale(int scale) { pixelScale_ = scale; }
    [[nodiscard]] int pixelScale() const override { return pixelScale_; }
    // What the program asked of a larger window (tests).
    void setSharpDrawing(bool sharp) override { sharp_ = sharp; }
    [[nodiscard]] bool sharpDrawing() const { return sharp_; }
    void setLaidOutToSize(Window& window, bool laidOut) override { laidOut_[&window] = laidOut; }
    [[nodiscard]] bool laidOutToSize(const Window* window) const
    {
        const auto it = laidOut_.find(window);
        return it != laidOut_.end() && it->second;
    }
    [[nodiscard]] const Bitmap* screen(const Window* window) const;
    [[nodiscard]] Point toFrame(const Window* window, Point onScreen) const;
    [[nodiscard]] bool shown(const Window* window) const;

    // Device.
    std::uint64_t nowMs() override { return now_; }
    std::optional<InputEvent> pollInput() override;
    bool runIdleStep() override;
    void waitForInput(std::optional<std::uint64_t> deadlineMs) override;
    void windowCreated(Window& window) override;
    void windowDestroyed(Window& window) override;
    void windowShown(Window& window, bool shown) override;
    void windowTextChanged(Window&) override {}
    void windowRaised(Window& window) override
    {
        lastRaised_ = &window;
        ++raises_;
    }
    void setBackdrop(Window& window, ColorRef colour) override;
    Rect desktopArea(const Window*) override { return desktop_; }
    void present(Window& window, const Bitmap& frame, Rect dirty) override;
    void setCursorPos(Window& window, Point position) override;
    void setCursorShape(CursorShape shape) override { cursor_ = shape; }
    void setCapture(bool) override {}
    void beep() override { ++beeps_; }
    void messageBoxShown(const std::string& text, const std::string& caption, unsigned style) override;

    [[nodiscard]] CursorShape cursorShape() const { return cursor_; }
    // How often a window was raised on the desktop, and the last one raised.
    [[nodiscard]] int raises() const { return raises_; }
    [[nodiscard]] const Window* lastRaised() const { return lastRaised_; }

private:
    HeadlessDevice& push(InputEvent event);

    std::deque<Step> script_;
    std::uint64_t now_ = 1'000'000;
    std::vector<RecordedMessageBox> messageBoxes_;
    int raises_ = 0;
    const Window* lastRaised_ = nullptr;
    int beeps_ = 0;
    int presents_ = 0;
    std::vector<Presented> presented_;
    bool keepFrames_ = false;
    std::vector<Bitmap> kept_;
    Point pointer_{};
    Window* pointerWindow_ = nullptr;
    CursorShape cursor_ = CursorShape::Arrow;
    Rect desktop_{0, 0, 1920, 1080};
    std::map<const Window*, Bitmap> frames_;
    struct Scaled {
        SharpScaler scaler;
        Bitmap screen;
        Pixel backdrop = 0;
    };
    std::map<const Window*, Scaled> scaled_;
    int pixelScale_ = 1;
    bool sharp_ = false;
    std::map<const Window*, bool> laidOut_;
    std::map<const Window*, Pixel> backdrops_;
    ChangedBands changes_;
    std::map<const Window*, bool> shown_;
};

}  // namespace platform
