// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The windowing layer: window classes and windows, the message queue with
// posted, sent and input messages, painting, timers, the mouse capture, the
// keyboard focus and the pointer. One WindowSystem runs per process, on one
// thread, over a Device (the real screen or the headless test device).

#include "platform/gdi/ChangedBands.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Announcements.h"
#include "platform/ui/Device.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace platform {

struct CreateParams {
    std::string_view className;
    std::string_view text;
    std::uint32_t style = 0;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int width = 0;
    int height = 0;
    Window* parent = nullptr;  // the parent of a child, the owner of a top-level window
    std::shared_ptr<Menu> menu;
    int id = 0;
    LParam createParam = 0;
};

// The menu bar's part of the windowing layer, provided by the menu module:
// the system asks it to draw a window's bar and hands it the input that
// opens menus.
class MenuHandler {
public:
    virtual ~MenuHandler() = default;
    virtual void drawMenuBar(Window& window) = 0;
    // A press on the menu bar at `position` of the window's surface.
    virtual void pressOnMenuBar(Window& window, Point position) = 0;
    // Alt released alone (mnemonic 0) or Alt with a letter.
    virtual void keyboardMenu(Window& window, char mnemonic) = 0;
};

class WindowSystem;

// A device context for a window's client area, released when it goes out of
// scope; what it drew is on the screen then.
class WindowDC {
public:
    WindowDC(WindowSystem& system, Window& window, Rect clip);
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC();

    [[nodiscard]] DeviceContext& dc() { return dc_; }
    operator DeviceContext&() { return dc_; }

private:
    WindowSystem& system_;
    Window& window_;
    DeviceContext dc_;
};

// BeginPaint/EndPaint as one object: constructing it erases (when asked) and
// validates; destroying it ends the paint.
class PaintDC {
public:
    PaintDC(WindowSystem& system, Window& window);
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    ~PaintDC();

    [[nodiscard]] DeviceContext& dc() { return dc_.dc(); }
    [[nodiscard]] Rect paintRect() const { return paint_; }

private:
    Rect paint_;
    WindowDC dc_;
    Window& window_;
    WindowSystem& system_;
};

class WindowSystem {
public:
    explicit WindowSystem(std::unique_ptr<Device> device);
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;
    ~WindowSystem();

    // The system of this process; exactly one exists while the program runs.
    [[nodiscard]] static WindowSystem& current();
    [[nodiscard]] static bool exists();

    [[nodiscard]] Device& device() { return *device_; }
    // The pixel scale every window's surface has (Device::pixelScale, which
    // the system follows as input is taken).
    [[nodiscard]] int pixelScale() const { return pixelScale_; }
    // Draws every window at another pixel scale: new surfaces, the menu bars
    // and borders drawn again, and each window painted whole.
    void setPixelScale(int scale);
    // A top-level window whose client area keeps `size` however large the
    // window is made: the menu bar and the surface go to the window's
    // edges, and the client area is centred in what lies below the menu
    // bar, the rest drawn in the window's backdrop colour (setBackdrop).
    void keepClientSize(Window* window, Size size);
    void setMenuHandler(MenuHandler* handler) { menuHandler_ = handler; }
    [[nodiscard]] MenuHandler* menuHandler() const { return menuHandler_; }
    // Who puts the screen into words; nothing for no one.
    void setAnnouncements(Announcements* listener) { announcements_ = listener; }
    [[nodiscard]] Announcements* announcements() const { return announcements_; }

    // Classes and windows.
    bool registerClass(WindowClass windowClass);
    [[nodiscard]] bool isClassRegistered(std::string_view name) const;
    Window* createWindow(const CreateParams& params);
    bool destroyWindow(Window* window);
    [[nodiscard]] bool isWindow(const Window* window) const;
    [[nodiscard]] Window* findWindow(std::string_view className) const;
    [[nodiscard]] std::vector<Window*> topLevelWindows() const;

    // Messages.
    LResult sendMessage(Window* window, unsigned message, WParam wParam = 0, LParam lParam = 0);
    bool postMessage(Window* window, unsigned message, WParam wParam = 0, LParam lParam = 0);
    void postQuitMessage(int exitCode);
    // The one call another thread may make: posts to `window` (which must
    // still exist when the message is taken, else it is dropped) and wakes
    // the loop.
    void postMessageFromAnyThread(Window* window, unsigned message, WParam wParam = 0, LParam lParam = 0);
    // Takes the next message, waiting for one; false at WM_QUIT.
    bool getMessage(Msg& msg);
    // Takes the next message if there is one, without waiting (WM_QUIT too).
    bool peekMessage(Msg& msg);
    void translateMessage(const Msg& msg);
    LResult dispatchMessage(const Msg& msg);
    LResult defWindowProc(Window* window, unsigned message, WParam wParam, LParam lParam);
    // Handles every message that is ready now, then returns (tests and
    // modal loops); timers fire only when due on the device's clock.
    void pumpUntilIdle();
    // Runs messages until `done` is true or WM_QUIT arrives (which is put
    // back for the outer loop). `filter` may take a message before it is
    // translated and dispatched (dialog keys, menus).
    void runModalLoop(const std::function<bool()>& done, const std::function<bool(Msg&)>& filter = {});

    // Painting.
    void invalidateRect(Window* window, const Rect* rect, bool erase);
    void validateRect(Window* window, const Rect* rect);
    void updateWindow(Window* window);
    // Shows the window's whole top-level frame at once.
    void present(Window& window);
    // Shows again the part `area` (in the window's own surface) of what the
    // window drew: at once, or when the paint under way in its top-level
    // window ends.
    void presentArea(Window& window, Rect area);
    void redrawNonClient(Window& window);

    // Timers.
    bool setTimer(Window* window, unsigned id, unsigned periodMs);
    bool killTimer(Window* window, unsigned id);

    // Input state.
    Window* setCapture(Window* window);
    void releaseCapture();
    [[nodiscard]] Window* capture() const { return capture_; }
    Window* setFocus(Window* window);
    [[nodiscard]] Window* focus() const { return focus_; }
    [[nodiscard]] Window* activeWindow() const;
    [[nodiscard]] Point clientToScreen(const Window* window, Point p) const;
    [[nodiscard]] Point screenToClient(const Window* window, Point p) const;
    // Moves the pointer; the mouse move it causes is queued behind the
    // messages already waiting.
    void setCursorPos(Point screen);
    [[nodiscard]] Point cursorPos() const { return cursor_; }
    // Shows `shape` and returns the shape it replaced, so that a caller
    // showing the wait cursor for a while can put back whatever was there.
    CursorShape setCursor(CursorShape shape);
    [[nodiscard]] bool keyDown(unsigned vk) const { return keysDown_.count(vk) != 0; }

    // Window state.
    bool showWindow(Window* window, int command);
    bool moveWindow(Window* window, int x, int y, int width, int height, bool repaint);
    void setWindowText(Window* window, std::string_view text);
    bool enableWindow(Window* window, bool enable);
    // Brings the window's top-level window to the top of the others, with
    // the windows it owns (its dialogs) still above it, and gives it the
    // keyboard on the desktop.
    void bringWindowToTop(Window* window);
    // The usable desktop area that holds `window` (see Device::desktopArea).
    [[nodiscard]] Rect desktopArea(const Window* window) const;
    // Where the top-level window of `window` really lies on the desktop (see
    // Device::windowFrame).
    [[nodiscard]] Rect windowFrame(const Window* window) const;
    // The colour around the window's picture where the device shows it
    // larger than it is.
    void setBackdrop(Window* window, ColorRef colour);
    void setMenu(Window* window, std::shared_ptr<Menu> menu);
    // The window under a point of a top-level window's surface.
    [[nodiscard]] Window* childAt(Window& topLevel, Point surfacePoint) const;

private:
    friend class WindowDC;
    friend class PaintDC;

    struct Timer {
        unsigned periodMs;
        std::uint64_t dueMs;
    };
    struct TimerKey {
        Window* window;
        unsigned id;
        auto operator<=>(const TimerKey&) const = default;
    };

    bool nextMessage(Msg& msg, bool wait);
    bool takeInput(Msg& msg);
    bool takePaint(Msg& msg);
    bool takeTimer(Msg& msg);
    void pollDevice();
    [[nodiscard]] std::optional<std::uint64_t> nextTimerDue() const;
    void collectGarbage();
    void destroyTree(Window* window);
    [[nodiscard]] Point surfaceOrigin(const Window* window) const;  // window surface (0,0) in top-level surface
    void layout(Window& window, int width, int height);
    void compose(Window& window, Bitmap& frame, Point at, Rect area);
    // Composes `area` (units) of the top-level window and its children into
    // the frame that holds its picture as last presented, row by row, each
    // row copied where it differs; composeChanges_ then holds the changed
    // bands (pixels). False, with nothing done, where a child's pixel scale
    // is not the window's.
    bool composeChanged(Window& top, Bitmap& frame, Rect area);
    // Row `y` (pixels of the frame) of a window whose surface lies at `at`
    // (pixels) and its shown children, from frame column `left` to `right`,
    // into `row` (which starts at column `left`).
    void composeRow(const Window& window, Point at, int y, int left, int right, Pixel* row) const;
    [[nodiscard]] bool composesInRows(const Window& window, int scale) const;
    // With `beforePaint`, the whole frame of a window just shown
    // (Device::presentBeforePaint).
    void presentFrame(Window& top, Rect area, bool beforePaint = false);
    void beginPaint(Window& window);
    void endPaint(Window& window, Rect touched);
    [[nodiscard]] WParam mouseKeyState(unsigned modifiers) const;
    [[nodiscard]] bool acceptsInput(const Window* window) const;
    // The topmost shown and enabled window that `owner` owns, at any depth.
    [[nodiscard]] Window* enabledDialogOf(const Window& owner) const;

    std::unique_ptr<Device> device_;
    MenuHandler* menuHandler_ = nullptr;
    Announcements* announcements_ = nullptr;
    std::map<std::string, std::shared_ptr<const WindowClass>, std::less<>> classes_;
    std::vector<std::unique_ptr<Window>> windows_;  // creation order
    std::unordered_set<const Window*> live_;
    // Windows gone from the desktop while disabled: each closes, and the
    // windows they own are cancelled, as they are enabled again.
    std::unordered_set<const Window*> vanished_;
    std::vector<std::unique_ptr<Window>> graveyard_;
    std::vector<Window*> zOrder_;  // top-level windows, topmost last
    std::deque<Msg> posted_;
    std::mutex fromOtherThreadsMutex_;
    std::vector<Msg> fromOtherThreads_;
    std::deque<InputEvent> input_;
    std::map<TimerKey, Timer> timers_;
    std::map<Window*, Bitmap> frames_;
    ChangedBands composeChanges_;
    std::vector<Pixel> composeRow_;
    int pixelScale_ = 1;
    // Paints under way per top-level window, and what they drew so far.
    std::map<Window*, int> paintDepth_;
    std::map<Window*, Rect> paintDirty_;
    std::optional<int> quitCode_;
    Window* capture_ = nullptr;
    Window* focus_ = nullptr;
    Point cursor_{};
    CursorShape cursorShape_ = CursorShape::Arrow;
    std::set<unsigned> keysDown_;
    // Alt was pressed and no other key since: only then does its release open the menu.
    bool altAlone_ = false;
    bool leftDown_ = false;
    bool rightDown_ = false;
    struct Click {
        Window* window = nullptr;
        Point position{};
        std::uint64_t timeMs = 0;
        bool wasDouble = false;
    } lastClick_;
    int nextCascade_ = 0;
    int sendDepth_ = 0;
};

// The process's window system.
[[nodiscard]] inline WindowSystem& ui() { return WindowSystem::current(); }

}  // namespace platform
