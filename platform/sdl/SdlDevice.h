// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The real screen: every top-level window of the layer is its own desktop
// window, drawn in software through SDL's window surface (no renderer, no
// GL), with input, the pointer, the cursor shapes and the beep from SDL.

#include "platform/files/UniqueFd.h"
#include "platform/gdi/Bitmap.h"
#include "platform/sdl/SdlBeep.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/ui/Device.h"

#include <SDL_events.h>
#include <SDL_mouse.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SingleInstance;

// How a sizable window (WS_THICKFRAME: the game's main window) opens: at
// the size the player left it at, when that still fits the desktop, and
// maximised if it was.
struct SizableWindowStart {
    std::optional<Size> remembered;
    bool maximized = false;
};

// How the player last left a sizable window: its size when not maximised
// (desktop pixels), and whether it was maximised.
struct SizableWindowState {
    Size size;
    bool maximized = false;
    friend bool operator==(const SizableWindowState&, const SizableWindowState&) = default;
};

class SdlDevice : public Device {
public:
    using SizableStart = SizableWindowStart;
    using SizableState = SizableWindowState;

    // Opens SDL's video; null with a message for the player in `error` when
    // there is no display to open. The whole scale is `scale`, no larger than
    // lets the classic window fit on the display; 0 chooses by the display's
    // density (1 at 96 dots per inch and below). A sizable window opens at
    // `scale` times its own size when asked (brought down to what the
    // desktop holds), else as `start` says, else at the whole scale. Every
    // other window (dialogs, message boxes, help) is shown at the scale the
    // sizable window shows its picture at, and follows it when it changes;
    // at the whole scale while there is none.
    [[nodiscard]] static std::unique_ptr<SdlDevice> open(std::string* error, int scale = 0, SizableStart start = {});

    // The whole-number scale of the first size.
    [[nodiscard]] int scale() const { return scale_; }
    // Sharp: the whole number at or above the board's scale.
    [[nodiscard]] int pixelScale() const override;
    void setSharpDrawing(bool sharp) override { sharp_ = sharp; }
    void setLaidOutToSize(Window& window, bool laidOut) override;

    // How the player left the sizable window, also after it is gone;
    // nothing before one was shown.
    [[nodiscard]] std::optional<SizableState> sizableState() const { return sizableState_; }
    // How the sizable window first opened.
    [[nodiscard]] std::optional<SizableState> sizableFirstState() const { return sizableFirst_; }

    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;
    ~SdlDevice() override;

    // Calls `onRequest` on the program's thread with every request another
    // start hands to `instance` (empty: come to the top). The instance must
    // be destroyed before this device.
    void acceptRequests(SingleInstance& instance, std::function<void(const std::string&)> onRequest);

    // Runs `lastWords` when the display goes away under the program, just
    // before it ends (nothing can be drawn or asked of the display then).
    void onConnectionLost(std::function<void()> lastWords);

    // The program's icon on a window's frame and task bar entry.
    void setWindowIcon(Window& window, const Bitmap& icon);

    // The desktop window of a layer window (tests read its surface back).
    [[nodiscard]] sdl::SdlWindow* desktopWindow(const Window& window) const;

    // Device.
    std::uint64_t nowMs() override;
    std::optional<InputEvent> pollInput() override;
    void waitForInput(std::optional<std::uint64_t> deadlineMs) override;
    void wakeFromAnyThread() override;
    void windowCreated(Window& window) override;
    void windowDestroyed(Window& window) override;
    void windowShown(Window& window, bool shown) override;
    void windowTextChanged(Window& window) override;
    void windowRaised(Window& window) override;
    Rect desktopArea(const Window* window) override;
    Rect windowFrame(const Window& window) override;
    void setBackdrop(Window& window, ColorRef colour) override;
    void present(Window& window, const Bitmap& frame, Rect dirty) override;
    void presentChanged(Window& window, const Bitmap& frame, Rect dirty, std::span<const Rect> changed) override;
    void presentBeforePaint(Window& window, const Bitmap& frame) override;
    void setCursorPos(Window& window, Point position) override;
    void setCursorShape(CursorShape shape) override;
    void setCapture(bool captured) override;
    void beep() override;

private:
    // Only open() makes devices, after SDL has started.
    struct Key {
        explicit Key() = default;
    };

public:
    SdlDevice(Key, int scale, int askedScale, SizableStart start);

private:

    // Ends SDL after every window, cursor and sound device is gone: it is the
    // first member, so it is destroyed last.
    struct Session {
        Session() = default;
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
        ~Session();
    };

    struct Entry {
        Window* window;
        std::unique_ptr<sdl::SdlWindow> desktop;
        Point layerPosition;  // where the layer last placed the window
        bool shownOnce;
        // A sizable window is fitted to the desktop with its frame; the
        // window manager tells the frame a moment after the window shows, so
        // the fit is looked at again until then.
        std::array<int, 4> fittedFrame{};
        std::uint64_t fitUntilMs = 0;
        // The size a sizable window laid out to its size was last given.
        Size laidOutAt{};
    };
    // A Resized event for a sizable window laid out to its size whose size
    // shown is not the one it was last given.
    std::optional<InputEvent> layoutEvent(Entry& entry);
    // Makes a sizable window that with its frame would not fit the desktop's
    // work area the largest of its shape that does.
    void fitToDesktop(Entry& entry);
    struct FreeCursor {
        void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
    };
    // The pointer move that SDL reports for our own warp, to be dropped.
    struct PendingWarp {
        Uint32 windowId;
        Point position;
        std::uint64_t untilMs;
    };

    [[nodiscard]] std::optional<InputEvent> translate(const SDL_Event& event);
    [[nodiscard]] std::optional<InputEvent> translateText();
    [[nodiscard]] Entry* entryForId(Uint32 windowId);
    [[nodiscard]] Entry* entryFor(const Window& window);
    // The window's entry, the desktop window moved where the layer moved
    // the window since it last presented.
    [[nodiscard]] Entry* placedEntryFor(Window& window);
    [[nodiscard]] const Entry* entryFor(const Window& window) const
    {
        return const_cast<SdlDevice*>(this)->entryFor(window);
    }
    // The first size of a sizable window whose own size is `own`.
    [[nodiscard]] Size firstSize(Size own) const;
    // Where a window of fixed size goes on the desktop (desktop pixels).
    [[nodiscard]] Point placeOnDesktop(const Window& window);
    // The scale the game's board is shown at now (that of the sizable
    // window), which every other window takes; the whole scale before one.
    [[nodiscard]] Scale boardScale() const;
    // Brings the other windows to the board's scale after the board's
    // window changed its size.
    void followBoardScale();
    [[nodiscard]] static bool reflows(const Window& window);
    void noteSizableState(Entry& entry);

    Session session_;
    std::vector<Entry> windows_;  // in the order the desktop stacks them, topmost last
    std::array<std::unique_ptr<SDL_Cursor, FreeCursor>, 3> cursors_;
    sdl::SdlBeep beep_;
    std::optional<PendingWarp> warp_;
    // A typed text can hold several characters; the ones not yet handed out.
    std::string pendingText_;
    Window* pendingTextWindow_ = nullptr;
    // Where SDL cannot say which connection to poll (not X11), the wait
    // looks for a raise request at least this often.
    static constexpr std::uint64_t kRaiseCheckMs = 250;
    // How long after its first showing a window's frame may still come.
    static constexpr std::uint64_t kFrameWaitMs = 3000;
    bool saidScaleDoesNotFit_ = false;
    [[nodiscard]] int connectionFd();
    int xConnection_ = -1;
    bool connectionLooked_ = false;
    // The requests of other starts, from the listener's thread.
    struct Requests {
        std::atomic<bool> waiting{false};
        std::mutex mutex;
        std::vector<std::string> texts;
    };
    std::shared_ptr<Requests> requests_ = std::make_shared<Requests>();
    std::shared_ptr<UniqueFd> wake_;  // an eventfd the raise requests and the end signals write to
    int scale_ = 1;
    bool sharp_ = false;
    int askedScale_ = 0;
    SizableStart start_;
    std::optional<SizableState> sizableState_;
    std::optional<SizableState> sizableFirst_;
    std::function<void(const std::string&)> onRequest_;
};

// The device for the real screen, or null with the reason in `error`.
[[nodiscard]] std::unique_ptr<Device> createSdlDevice(std::string* error);

}  // namespace platform
