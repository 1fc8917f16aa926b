// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlDevice.h"

#include "platform/sdl/DesktopProbe.h"

#include "platform/sdl/SingleInstance.h"

#include "platform/gdi/SharpScaler.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/WindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace platform;

namespace {

constexpr ColorRef kBoard = rgb(0, 128, 0);
constexpr Pixel kBoardPixel = pixelRgb(0, 128, 0);

LResult testProc(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    return ui().defWindowProc(window, message, wParam, lParam);
}

// SDL started again and again in one process now and then fails to reach an
// X server that is still taking the last connection down (under ctest each
// test runs in a process of its own; not so when the whole program runs): a
// try a moment later succeeds.
std::unique_ptr<SdlDevice> openAgain(std::string& error, int scale = 0, SizableWindowStart start = {})
{
    auto device = SdlDevice::open(&error, scale, start);
    for (int attempt = 0; !device && attempt < 3; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        device = SdlDevice::open(&error, scale, start);
    }
    return device;
}

// A shown, captioned top-level window over the real screen. Without a
// display the test is skipped.
class SdlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << "no DISPLAY";
        }
        std::string error;
        auto device = openAgain(error);
        ASSERT_TRUE(device) << error;
        screen_ = device.get();
        system_.emplace(std::move(device));
        system_->registerClass({"SdlTest", 0, testProc, CursorShape::Arrow, kBoard});
        CreateParams params;
        params.className = "SdlTest";
        params.text = "Kovani test";
        params.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
        params.x = 30;
        params.y = 30;
        params.width = 120;
        params.height = 100;
        window_ = system_->createWindow(params);
        ASSERT_NE(window_, nullptr);
        system_->showWindow(window_, SW_SHOW);
        system_->pumpUntilIdle();
        desktop_ = screen_->desktopWindow(*window_);
        ASSERT_NE(desktop_, nullptr);
    }

    // A shown top-level window whose surface is `surface`, below the
    // desktop's caption.
    Window* showTopLevel(std::string_view className, std::string_view text, std::uint32_t style, Point at,
                         Size surface, Window* owner = nullptr)
    {
        CreateParams params;
        params.className = className;
        params.text = text;
        params.style = style;
        params.parent = owner;
        params.x = at.x;
        params.y = at.y;
        params.width = surface.width;
        params.height = surface.height + metrics::kCaptionHeight;
        Window* window = system_->createWindow(params);
        if (window != nullptr) {
            system_->showWindow(window, SW_SHOW);
        }
        return window;
    }

    // Runs the messages for a while on the real clock.
    void pumpFor(std::uint64_t ms)
    {
        const std::uint64_t end = screen_->nowMs() + ms;
        while (screen_->nowMs() < end) {
            system_->pumpUntilIdle();
            screen_->waitForInput(end);
        }
        system_->pumpUntilIdle();
    }

    std::optional<WindowSystem> system_;
    SdlDevice* screen_ = nullptr;
    Window* window_ = nullptr;
    sdl::SdlWindow* desktop_ = nullptr;
};

TEST_F(SdlDeviceTest, FrameReachesTheWindowSurface)
{
    // The desktop draws the caption: our surface is the outer size less it.
    EXPECT_TRUE(desktop_->surfacePixel({119, 100 - metrics::kCaptionHeight - 1}));
    EXPECT_FALSE(desktop_->surfacePixel({119, 100 - metrics::kCaptionHeight}));
    EXPECT_EQ(desktop_->surfacePixel({5, 5}), kBoardPixel);

    {
        WindowDC dc(*system_, *window_, window_->clientRect());
        dc.dc().fillRect({10, 20, 30, 40}, Brush::solid(rgb(255, 0, 0)));
    }
    // Released: on the screen now, without waiting for any message.
    EXPECT_EQ(desktop_->surfacePixel({10, 20}), pixelRgb(255, 0, 0));
    EXPECT_EQ(desktop_->surfacePixel({29, 39}), pixelRgb(255, 0, 0));
    EXPECT_EQ(desktop_->surfacePixel({30, 39}), kBoardPixel);
    EXPECT_EQ(desktop_->surfacePixel({9, 20}), kBoardPixel);
}

TEST_F(SdlDeviceTest, PointerWarpIsNotReportedBackAsInput)
{
    // The layer queues its own move for a warp, behind the messages already
    // waiting; the desktop's report of the same move must not come too.
    pumpFor(100);
    screen_->setCursorPos(*window_, {40, 30});
    std::vector<Point> reported;
    const std::uint64_t end = screen_->nowMs() + 300;
    while (screen_->nowMs() < end) {
        while (auto event = screen_->pollInput()) {
            if (event->kind == InputEvent::Kind::MouseMove) {
                reported.push_back(event->position);
            }
        }
        screen_->waitForInput(end);
    }
    EXPECT_TRUE(reported.empty()) << reported.size() << " moves, first at " << reported.front().x << ","
                                  << reported.front().y;
}

// SDL's wheel becomes notches away from the user, also from a wheel that
// reports itself flipped, at the pointer's place in the window.
TEST_F(SdlDeviceTest, TheWheelComesAsNotchesAwayFromTheUserWhereThePointerIs)
{
    screen_->setCursorPos(*window_, {40, 30});
    pumpFor(100);
    struct Case {
        Sint32 x;
        Sint32 y;
        Uint32 direction;
        int notches;  // 0: no event
    };
    const Case cases[] = {
        {0, 2, SDL_MOUSEWHEEL_NORMAL, 2},
        {0, -1, SDL_MOUSEWHEEL_NORMAL, -1},
        {0, 3, SDL_MOUSEWHEEL_FLIPPED, -3},
        {1, 0, SDL_MOUSEWHEEL_NORMAL, 0},
    };
    for (const Case& c : cases) {
        SDL_Event pushed{};
        pushed.type = SDL_MOUSEWHEEL;
        pushed.wheel.windowID = desktop_->id();
        pushed.wheel.x = c.x;
        pushed.wheel.y = c.y;
        pushed.wheel.direction = c.direction;
        ASSERT_EQ(SDL_PushEvent(&pushed), 1);
        std::vector<InputEvent> wheels;
        while (auto event = screen_->pollInput()) {
            if (event->kind == InputEvent::Kind::Wheel) {
                wheels.push_back(*event);
            }
        }
        if (c.notches == 0) {
            EXPECT_TRUE(wheels.empty()) << "a sideways turn";
            continue;
        }
        ASSERT_EQ(wheels.size(), 1u) << c.y;
        EXPECT_EQ(wheels[0].window, window_);
        EXPECT_EQ(wheels[0].notches, c.notches) << c.y;
        EXPECT_EQ(wheels[0].position, (Point{40, 30}));
    }
}

TEST_F(SdlDeviceTest, DestroyedWindowLeavesTheDesktop)
{
    const Uint32 id = desktop_->id();
    system_->destroyWindow(window_);
    EXPECT_EQ(screen_->desktopWindow(*window_), nullptr);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr) << "the desktop window itself is gone, not only hidden";
    screen_->beep();  // with or without a sound device, nothing else happens
    pumpFor(50);
}

TEST_F(SdlDeviceTest, FrameThatChangesNoPixelSendsNothingToTheScreen)
{
    const auto paint = [this](ColorRef color) {
        WindowDC dc(*system_, *window_, window_->clientRect());
        dc.dc().fillRect({10, 20, 30, 40}, Brush::solid(color));
    };
    paint(rgb(255, 0, 0));
    const int updates = desktop_->screenUpdates();
    paint(rgb(255, 0, 0));
    EXPECT_EQ(desktop_->screenUpdates(), updates);
    paint(rgb(0, 0, 255));
    EXPECT_EQ(desktop_->screenUpdates(), updates + 1);
    EXPECT_EQ(desktop_->surfacePixel({10, 20}), pixelRgb(0, 0, 255));
}

// A second start asks the running game to come to the top. The request must
// wake a wait that has no deadline at once, and must not disturb a window
// that is being destroyed at the same moment.
TEST_F(SdlDeviceTest, RaiseRequestWakesTheWaitEvenWhileWindowsAreDestroyed)
{
    const std::string name = "kovani-test-wake-" + std::to_string(::getpid());
    SingleInstance::Outcome outcome{};
    std::optional<SingleInstance> instance = SingleInstance::claimIn(name, outcome, std::nullopt);
    ASSERT_TRUE(instance.has_value());
    int raised = 0;
    screen_->acceptRequests(*instance, [&raised](const std::string&) { ++raised; });

    const auto ask = [&name] {
        SingleInstance::Outcome second{};
        (void)SingleInstance::claimIn(name, second, std::nullopt);
    };
    pumpFor(50);
    const std::uint64_t before = screen_->nowMs();
    std::atomic<std::uint64_t> asked{0};
    std::thread asker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ask();
        asked = screen_->nowMs();
    });
    while (raised == 0 && screen_->nowMs() - before < 5000) {
        screen_->waitForInput(before + 5000);
        system_->pumpUntilIdle();
    }
    const std::uint64_t woken = screen_->nowMs();
    asker.join();
    EXPECT_EQ(raised, 1);
    EXPECT_LT(woken - std::min<std::uint64_t>(asked, woken), 100U) << "woken " << woken - before << " ms after the start";

    std::atomic<bool> done{false};
    std::thread hammer([&] {
        while (!done) {
            ask();
        }
    });
    CreateParams params;
    params.className = "SdlTest";
    params.text = "Kovani test";
    params.style = WS_OVERLAPPED | WS_CAPTION;
    params.width = 60;
    params.height = 40;
    for (int round = 0; round < 40; ++round) {
        Window* window = system_->createWindow(params);
        system_->showWindow(window, SW_SHOW);
        system_->pumpUntilIdle();
        system_->destroyWindow(window);
        system_->pumpUntilIdle();
    }
    done = true;
    hammer.join();
    pumpFor(50);
    EXPECT_GT(raised, 1);
    instance.reset();
}

// The game's window made larger: the picture fills it at the largest scale
// that fits, centred on the backdrop; presses land on the layer's pixel
// under them and a warp lands in the middle of the pixel it names.
TEST_F(SdlDeviceTest, ASizableWindowFitsItsPictureAndMapsThePointer)
{
    Window* window = showTopLevel("SdlTest", "Kovani sizable", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                  {10, 10}, {120, 100});
    ASSERT_NE(window, nullptr);
    system_->setBackdrop(window, rgb(0, 0, 128));
    system_->pumpUntilIdle();
    {
        WindowDC dc(*system_, *window, window->clientRect());
        dc.dc().fillRect({40, 20, 80, 60}, Brush::solid(rgb(255, 0, 0)));
    }
    sdl::SdlWindow* desktop = screen_->desktopWindow(*window);
    ASSERT_NE(desktop, nullptr);
    // 120 x 100 shown in 400 x 160: 1.6 times, 104 pixels of margin each side.
    SDL_SetWindowSize(desktop->handle(), 400, 160);
    pumpFor(200);
    ASSERT_EQ(desktop->geometry().target(), (Size{400, 160}));
    EXPECT_EQ(desktop->surfacePixel({5, 80}), pixelRgb(0, 0, 128)) << "the margin";
    EXPECT_EQ(desktop->surfacePixel({395, 80}), pixelRgb(0, 0, 128)) << "the margin";
    EXPECT_EQ(desktop->surfacePixel({104 + 64 + 1, 32 + 1}), pixelRgb(255, 0, 0)) << "the square, magnified";
    EXPECT_EQ(desktop->surfacePixel({104 + 60, 80}), kBoardPixel);

    // A press at a desktop point arrives at the layer's pixel under it.
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = desktop->id();
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = 104 + 100;  // (100 + 0.5) / 1.6 = 62.8
    press.button.y = 50;        // (50 + 0.5) / 1.6 = 31.6
    SDL_PushEvent(&press);
    std::optional<InputEvent> event;
    while ((event = screen_->pollInput()) && event->kind != InputEvent::Kind::ButtonDown) {
    }
    ASSERT_TRUE(event);
    EXPECT_EQ(event->position, (Point{62, 31}));
    EXPECT_EQ(desktop->toLayer(desktop->toDesktop({62, 31})), (Point{62, 31}));
    system_->destroyWindow(window);
}

// A press at a point of a desktop window, as the layer receives it.
std::optional<Point> pressAt(SdlDevice& screen, const sdl::SdlWindow& desktop, Point at)
{
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = desktop.id();
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = at.x;
    press.button.y = at.y;
    SDL_PushEvent(&press);
    while (auto event = screen.pollInput()) {
        if (event->kind == InputEvent::Kind::ButtonDown) {
            return event->position;
        }
    }
    return std::nullopt;
}

Size desktopSize(const sdl::SdlWindow& desktop)
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(desktop.handle(), &w, &h);
    return {w, h};
}

// A sizable window laid out to its size is given the units it shows at the
// scale its own size fits at, and drawn sharply at the desktop's pixels:
// its picture fills the window from the top-left, and presses land on the
// unit under them.
TEST_F(SdlDeviceTest, ASizableWindowLaidOutToItsSizeIsDrawnSharplyAtIt)
{
    Window* window = showTopLevel("SdlTest", "Kovani laid out", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                  {10, 10}, {120, 100});
    ASSERT_NE(window, nullptr);
    system_->setBackdrop(window, rgb(0, 0, 128));
    screen_->setSharpDrawing(true);
    screen_->setLaidOutToSize(*window, true);
    sdl::SdlWindow* desktop = screen_->desktopWindow(*window);
    ASSERT_NE(desktop, nullptr);
    // 120 x 100 fits 400 x 160 at 1.6: the layer is given 250 x 100 units,
    // drawn with two pixels to the unit.
    SDL_SetWindowSize(desktop->handle(), 400, 160);
    pumpFor(200);
    EXPECT_EQ(window->surface().size(), (Size{250, 100}));
    EXPECT_EQ(system_->pixelScale(), 2);
    EXPECT_EQ(window->surface().scale(), 2);
    {
        WindowDC dc(*system_, *window, window->clientRect());
        dc.dc().fillRect({0, 0, 250, 100}, Brush::solid(rgb(255, 255, 255)));
        dc.dc().fillRect({200, 20, 240, 60}, Brush::solid(rgb(255, 0, 0)));
    }
    pumpFor(50);
    EXPECT_EQ(desktop->surfacePixel({1, 80}), pixelRgb(255, 255, 255)) << "no margin at the left";
    EXPECT_EQ(desktop->surfacePixel({398, 80}), pixelRgb(255, 255, 255)) << "nor at the right";
    EXPECT_EQ(desktop->surfacePixel({200 * 8 / 5 + 2, 20 * 8 / 5 + 2}), pixelRgb(255, 0, 0));
    EXPECT_EQ(desktop->surfacePixel({200 * 8 / 5 - 2, 20 * 8 / 5 + 2}), pixelRgb(255, 255, 255));
    // (330 + 0.5) / 1.6 = 206.6, (50 + 0.5) / 1.6 = 31.6
    EXPECT_EQ(pressAt(*screen_, *desktop, {330, 50}), (Point{206, 31}));
    // Back at its own size, the classic pixels.
    SDL_SetWindowSize(desktop->handle(), 120, 100);
    pumpFor(200);
    EXPECT_EQ(window->surface().size(), (Size{120, 100}));
    EXPECT_EQ(system_->pixelScale(), 1);
    system_->destroyWindow(window);
}

// A window shown at a finer pixel scale shows its backdrop until its paint,
// and then its whole picture, also where the paint draws nothing (the
// device draws it before it waits for input at the latest).
TEST_F(SdlDeviceTest, AWindowShownAtAFinerScaleGetsItsWholePictureOnceItsPaintIsDone)
{
    bool paintDraws = false;
    system_->registerClass({"SdlQuiet", 0, [&paintDraws](Window* w, unsigned message, WParam wParam, LParam lParam) -> LResult {
                                if (message == WM_ERASEBKGND) {
                                    return 1;  // nothing erased
                                }
                                if (message == WM_PAINT) {
                                    PaintDC paint(ui(), *w);
                                    if (paintDraws) {
                                        paint.dc().fillRect({0, 0, 10, 10}, Brush::solid(rgb(0, 0, 0)));
                                    }
                                    return 0;
                                }
                                return ui().defWindowProc(w, message, wParam, lParam);
                            },
                            CursorShape::Arrow, kBoard});
    Window* window = showTopLevel("SdlQuiet", "Kovani shown", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                  {10, 10}, {120, 100});
    ASSERT_NE(window, nullptr);
    system_->setBackdrop(window, rgb(0, 0, 128));
    screen_->setSharpDrawing(true);
    screen_->setLaidOutToSize(*window, true);
    sdl::SdlWindow* desktop = screen_->desktopWindow(*window);
    ASSERT_NE(desktop, nullptr);
    SDL_SetWindowSize(desktop->handle(), 400, 160);
    pumpFor(200);
    ASSERT_EQ(window->surface().scale(), 2);
    for (const bool draws : {false, true}) {
        paintDraws = draws;
        system_->showWindow(window, SW_HIDE);
        {
            WindowDC dc(*system_, *window, window->clientRect());
            dc.dc().fillRect({0, 0, 250, 100}, Brush::solid(rgb(255, 255, 255)));
            dc.dc().fillRect({200, 20, 240, 60}, Brush::solid(rgb(255, 0, 0)));
        }
        system_->showWindow(window, SW_SHOW);
        EXPECT_TRUE(desktop->owesPicture()) << draws;
        EXPECT_EQ(desktop->surfacePixel({200, 80}), pixelRgb(0, 0, 128)) << "the backdrop, painting " << draws;
        // Its paint, and whatever the desktop says of the window meanwhile.
        system_->pumpUntilIdle();
        screen_->waitForInput(screen_->nowMs());
        EXPECT_FALSE(desktop->owesPicture()) << draws;
        EXPECT_EQ(desktop->surfacePixel({200, 80}), pixelRgb(255, 255, 255)) << draws;
        EXPECT_EQ(desktop->surfacePixel({200 * 8 / 5 + 2, 20 * 8 / 5 + 2}), pixelRgb(255, 0, 0)) << draws;
        EXPECT_EQ(desktop->surfacePixel({2, 2}), draws ? pixelRgb(0, 0, 0) : pixelRgb(255, 255, 255));
    }
    system_->destroyWindow(window);
}

// A window with a child drawn at a finer pixel scale keeps no copy of its
// last frame: what changes is reduced from the layer's frame, and the window
// shows after each change what the whole frame reduced anew gives.
TEST_F(SdlDeviceTest, AWindowWithAChildShowsItsFrameReducedAfterEveryChange)
{
    Window* window = showTopLevel("SdlTest", "Kovani composed", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                  {10, 10}, {120, 100});
    ASSERT_NE(window, nullptr);
    CreateParams strip;
    strip.className = "SdlTest";
    strip.style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    strip.parent = window;
    strip.x = 10;
    strip.y = 70;
    strip.width = 80;
    strip.height = 20;
    Window* child = system_->createWindow(strip);
    ASSERT_NE(child, nullptr);
    system_->setBackdrop(window, rgb(0, 0, 128));
    screen_->setSharpDrawing(true);
    screen_->setLaidOutToSize(*window, true);
    sdl::SdlWindow* desktop = screen_->desktopWindow(*window);
    ASSERT_NE(desktop, nullptr);
    SDL_SetWindowSize(desktop->handle(), 400, 160);  // 250 x 100 units at 1.6, two pixels to the unit
    pumpFor(200);
    ASSERT_EQ(window->surface().scale(), 2);
    const auto fill = [&](Window* w, Rect r, ColorRef colour) {
        WindowDC dc(*system_, *w, w->clientRect());
        dc.dc().fillRect(r, Brush::solid(colour));
    };
    const auto showsItsFrame = [&] {
        // The frame composed anew: the window, its child over it.
        Bitmap frame(window->surface().size().width, window->surface().size().height, 2);
        DeviceContext target(frame, {0, 0}, frame.bounds());
        for (Window* w : {window, child}) {
            DeviceContext source(w->surface(), {0, 0}, w->surface().bounds());
            const Point at = w == window ? Point{0, 0} : window->clientArea().topLeft() + child->rect().topLeft();
            target.bitBlt(at.x, at.y, w->surface().size().width, w->surface().size().height, source, 0, 0, Rop::SrcCopy);
        }
        SharpScaler scaler;
        scaler.setGeometry(desktop->geometry(), 2);
        const Size size = desktop->geometry().target();
        Bitmap expected(size.width, size.height);
        scaler.fillMargins(pixelRgb(0, 0, 128), expected.row(0), expected.width());
        scaler.scale(frame, frame.pixelBounds(), expected.row(0), expected.width());
        int wrong = 0;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                wrong += desktop->surfacePixel({x, y}) != expected.row(y)[x] ? 1 : 0;
            }
        }
        return wrong;
    };
    pumpFor(50);
    EXPECT_EQ(showsItsFrame(), 0) << "the whole window";
    const struct {
        Window* window;
        Rect units;
        ColorRef colour;
    } steps[] = {
        {window, {0, 0, 250, 100}, rgb(255, 255, 255)}, {window, {200, 20, 240, 60}, rgb(255, 0, 0)},
        {window, {30, 75, 60, 95}, rgb(0, 0, 255)},  // under the child
        {child, {5, 5, 30, 15}, rgb(0, 255, 0)},      {window, {1, 1, 2, 99}, rgb(0, 0, 0)},
        {child, {5, 5, 30, 15}, rgb(0, 255, 0)},      // no change
    };
    for (const auto& step : steps) {
        fill(step.window, step.units, step.colour);
        pumpFor(20);
        EXPECT_EQ(showsItsFrame(), 0) << step.units.left << ", " << step.units.top;
    }
    system_->destroyWindow(window);
}

// Dialogs and message boxes take the scale the game's board is shown at, as
// the board's window changes size: exact blocks at a whole scale, sharp at a
// fraction, presses landing on the pixel under them, the dialog staying
// about its middle; the classic size keeps every pixel as it was.
// A window of fixed size with a caption (a dialog, a message box) is a
// modal dialog of its owner to the desktop, which may be moved and closed
// but neither minimised nor maximised; the game's own window is none.
TEST_F(SdlDeviceTest, ADialogIsAModalDialogOfItsOwnerToTheDesktop)
{
    Window* board = showTopLevel("SdlTest", "Kovani board", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                 {10, 10}, {120, 100});
    Window* dialog = showTopLevel("SdlTest", "Kovani dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, {40, 40}, {60, 40}, board);
    ASSERT_NE(dialog, nullptr);
    SDL_Window* boardWindow = screen_->desktopWindow(*board)->handle();
    const sdl::WindowHints dialogHints = sdl::windowHintsOf(screen_->desktopWindow(*dialog)->handle(), boardWindow);
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver == nullptr || std::string_view(driver) != "x11") {
        GTEST_SKIP() << "not on X11";
    }
    // The tests' X server runs no window manager: the type is the dialog's own.
    EXPECT_EQ(dialogHints.types, (std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"}));
    EXPECT_EQ(dialogHints.states, (std::vector<std::string>{"_NET_WM_STATE_MODAL"}));
    EXPECT_TRUE(dialogHints.transientForOwner);
    EXPECT_EQ(dialogHints.motifFunctions, (1UL << 2) | (1UL << 5)) << "moved and closed only";

    const sdl::WindowHints boardHints = sdl::windowHintsOf(boardWindow, nullptr);
    EXPECT_TRUE(std::find(boardHints.types.begin(), boardHints.types.end(), "_NET_WM_WINDOW_TYPE_DIALOG")
                == boardHints.types.end());
    EXPECT_EQ(boardHints.motifFunctions, 0UL) << "the game's window keeps every button";
}

TEST_F(SdlDeviceTest, ADialogTakesTheBoardsScaleAndFollowsIt)
{
    Window* board = showTopLevel("SdlTest", "Kovani board", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                 {10, 10}, {120, 100});
    ASSERT_NE(board, nullptr);
    sdl::SdlWindow* boardDesktop = screen_->desktopWindow(*board);
    ASSERT_NE(boardDesktop, nullptr);
    SDL_SetWindowSize(boardDesktop->handle(), 240, 200);
    pumpFor(200);

    Window* dialog = showTopLevel("SdlTest", "Kovani dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, {40, 40}, {60, 40}, board);
    ASSERT_NE(dialog, nullptr);
    system_->pumpUntilIdle();
    {
        WindowDC dc(*system_, *dialog, dialog->clientRect());
        dc.dc().fillRect({10, 10, 20, 20}, Brush::solid(rgb(255, 0, 0)));
    }
    sdl::SdlWindow* desktop = screen_->desktopWindow(*dialog);
    ASSERT_NE(desktop, nullptr);
    // The middle, in half desktop pixels.
    const auto middle = [desktop] {
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(desktop->handle(), &x, &y);
        const Size size = desktopSize(*desktop);
        return Point{2 * x + size.width, 2 * y + size.height};
    };
    const Point opened = middle();
    struct Step {
        Size board;
        Size dialog;
        Point press;
        Point pressed;
    };
    const Step steps[] = {
        {{240, 200}, {120, 80}, {41, 39}, {20, 19}},  // the size it opened at
        {{180, 150}, {90, 60}, {31, 29}, {21, 19}},   // 1.5: (31 + 0.5) / 1.5 = 21
        {{120, 100}, {60, 40}, {20, 20}, {20, 20}},   // back at the classic size
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.board.width);
        SDL_SetWindowSize(boardDesktop->handle(), step.board.width, step.board.height);
        pumpFor(200);
        ASSERT_EQ(desktopSize(*desktop), step.dialog);
        EXPECT_NEAR(middle().x, opened.x, 1);
        EXPECT_NEAR(middle().y, opened.y, 1);
        const Scale scale = desktop->scale();
        EXPECT_EQ(scale, boardDesktop->geometry().scale());
        // The square's inside is red at every scale, its surroundings not.
        EXPECT_EQ(desktop->surfacePixel({scale.of(15), scale.of(15)}), pixelRgb(255, 0, 0));
        EXPECT_EQ(desktop->surfacePixel({scale.of(10), scale.of(10)}), pixelRgb(255, 0, 0));
        EXPECT_EQ(desktop->surfacePixel({scale.of(5), scale.of(15)}), kBoardPixel);
        EXPECT_EQ(desktop->surfacePixel({scale.of(25), scale.of(25)}), kBoardPixel);
        EXPECT_EQ(pressAt(*screen_, *desktop, step.press), step.pressed);
    }
    system_->destroyWindow(dialog);
    system_->destroyWindow(board);
}

// A window whose class reflows (help) is resizable: the size the player
// gives it comes to the layer as its own new size at the window's scale,
// and the window lays itself out to it.
TEST_F(SdlDeviceTest, AWindowThatReflowsIsGivenTheSizeThePlayerMakesIt)
{
    static std::vector<Size> sizes;
    sizes.clear();
    WindowClass reflowing;
    reflowing.name = "SdlReflow";
    reflowing.proc = [](Window* window, unsigned message, WParam wParam, LParam lParam) {
        if (message == WM_SIZE) {
            sizes.push_back({loWord(lParam), hiWord(lParam)});
        }
        return ui().defWindowProc(window, message, wParam, lParam);
    };
    reflowing.background = kBoard;
    reflowing.reflows = true;
    ASSERT_TRUE(system_->registerClass(std::move(reflowing)));
    Window* window = showTopLevel("SdlReflow", "Kovani reflowing",
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, {200, 30},
                                  {120, 100});
    ASSERT_NE(window, nullptr);
    pumpFor(100);
    sdl::SdlWindow* desktop = screen_->desktopWindow(*window);
    ASSERT_NE(desktop, nullptr);
    ASSERT_TRUE(desktop->reflowing());
    ASSERT_EQ(desktopSize(*desktop), (Size{120, 100}));
    sizes.clear();

    SDL_SetWindowSize(desktop->handle(), 260, 150);
    pumpFor(200);
    EXPECT_EQ(window->surface().size(), (Size{260, 150}));
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), (Size{260, 150}));
    EXPECT_EQ(desktopSize(*desktop), (Size{260, 150})) << "the layer does not fight the desktop's size";
    EXPECT_EQ(desktop->surfacePixel({250, 140}), kBoardPixel) << "drawn out to the new corner";

    // At twice the scale the layer gets half the desktop's pixels, covering
    // them all.
    desktop->setScale({2, 1});
    pumpFor(200);
    EXPECT_EQ(desktopSize(*desktop), (Size{520, 300}));
    SDL_SetWindowSize(desktop->handle(), 301, 201);
    pumpFor(200);
    EXPECT_EQ(window->surface().size(), (Size{151, 101}));
    EXPECT_EQ(desktopSize(*desktop), (Size{301, 201})) << "not pushed to the picture's 302 x 202";
    EXPECT_EQ(desktop->surfacePixel({300, 200}), kBoardPixel) << "drawn out to the new corner";
    system_->destroyWindow(window);
}

// The first size of the game's window: a scale asked for that the desktop
// cannot hold is brought down to the largest size that fits; a size the
// player left it at is used again while it fits. One opening of the display
// per test: SDL started again and again in one process has been seen to
// fail to reach an X server now and then.
struct FirstSizeCase {
    const char* name;
    int scale;
    SizableWindowStart start;
    bool broughtDown;  // else: exactly `expected`
    Size expected;
};

class SdlDeviceFirstSize : public ::testing::TestWithParam<FirstSizeCase> {};

TEST_P(SdlDeviceFirstSize, FollowsTheAskedScaleOrTheRememberedSizeWithinTheDesktop)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        GTEST_SKIP() << "no DISPLAY";
    }
    const FirstSizeCase& c = GetParam();
    std::string error;
    auto device = openAgain(error, c.scale, c.start);
    ASSERT_TRUE(device) << error;
    SdlDevice* screen = device.get();
    WindowSystem system(std::move(device));
    system.registerClass({"SdlTest", 0, testProc, CursorShape::Arrow, kBoard});
    CreateParams params;
    params.className = "SdlTest";
    params.text = "Kovani first size";
    params.style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
    params.width = 675;
    params.height = 580 + metrics::kCaptionHeight;
    Window* window = system.createWindow(params);
    ASSERT_NE(window, nullptr);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(screen->desktopWindow(*window)->handle(), &w, &h);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    if (c.broughtDown) {
        EXPECT_TRUE(w == usable.w || h == usable.h) << w << "x" << h << " on " << usable.w << "x" << usable.h;
        EXPECT_LE(w, usable.w);
        EXPECT_LE(h, usable.h);
        EXPECT_NEAR(w * 580.0 / h, 675.0, 2.0) << "the shape is kept";
    } else {
        EXPECT_EQ((Size{w, h}), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, SdlDeviceFirstSize,
    ::testing::Values(FirstSizeCase{"ScaleOf8", 8, {}, true, {}},
                      FirstSizeCase{"Remembered", 0, {Size{900, 700}, false}, false, {900, 700}},
                      FirstSizeCase{"RememberedTooLarge", 0, {Size{9000, 7000}, false}, true, {}},
                      FirstSizeCase{"ScaleOverRemembered", 1, {Size{900, 700}, false}, false, {675, 580}}),
    [](const ::testing::TestParamInfo<FirstSizeCase>& param) { return std::string(param.param.name); });

// The window manager tells the frame it drew a moment after the game's
// window shows: a window that with that frame would not fit the work area
// is made the largest of its shape that does, and moved wholly onto it,
// frame and all. The frame here has borders only right and below: SDL
// places a window by its frame's corner, which without a window manager is
// the window's own. The right border is the one that makes it not fit.
TEST(SdlDeviceFrame, ASizableWindowFitsTheWorkAreaWithTheFrameToldLater)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        GTEST_SKIP() << "no DISPLAY";
    }
    std::string error;
    SDL_Rect usable{};
    auto device = openAgain(error, 0, {Size{1240, 800}, false});
    ASSERT_TRUE(device) << error;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    const sdl::FrameExtents frame{0, 60, 0, 24};
    // A work area that holds the window 30 pixels in, but not its frame.
    if (usable.w < 1240 + 30 || usable.w >= 1240 + frame.right || usable.h < 800 + 30 + frame.bottom) {
        GTEST_SKIP() << "made for a work area about 1280 pixels wide, not " << usable.w << "x" << usable.h;
    }
    SdlDevice* screen = device.get();
    WindowSystem system(std::move(device));
    system.registerClass({"SdlTest", 0, testProc, CursorShape::Arrow, kBoard});
    CreateParams params;
    params.className = "SdlTest";
    params.text = "Kovani framed";
    params.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    params.x = usable.x + 30;
    params.y = usable.y + 30;
    params.width = 600;
    params.height = 400 + metrics::kCaptionHeight;
    Window* window = system.createWindow(params);
    ASSERT_NE(window, nullptr);
    system.showWindow(window, SW_SHOW);
    SDL_Window* handle = screen->desktopWindow(*window)->handle();
    const auto pump = [&](std::uint64_t ms) {
        const std::uint64_t end = screen->nowMs() + ms;
        while (screen->nowMs() < end) {
            system.pumpUntilIdle();
            screen->waitForInput(end);
        }
        system.pumpUntilIdle();
    };
    pump(100);
    const auto place = [handle] {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        SDL_GetWindowPosition(handle, &x, &y);
        SDL_GetWindowSize(handle, &w, &h);
        return Rect::ofSize(x, y, w, h);
    };
    ASSERT_EQ(place(), Rect::ofSize(usable.x + 30, usable.y + 30, 1240, 800)) << "no frame yet: it fits as it is";

    ASSERT_TRUE(sdl::sayFrameExtents(handle, frame));
    pump(100);
    // The desktop's next word about the window (the frame's drawing).
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(handle);
    ASSERT_EQ(SDL_PushEvent(&exposed), 1);
    pump(200);
    const Rect fitted = place();
    EXPECT_EQ(fitted.width(), usable.w - frame.right) << "the width with the right border is the work area's";
    EXPECT_NEAR(fitted.width() * 400.0 / fitted.height(), 600.0, 2.0) << "the shape is kept";
    EXPECT_GE(fitted.left, usable.x);
    EXPECT_LE(fitted.right + frame.right, usable.x + usable.w) << "the right border on the work area";
    EXPECT_LE(fitted.bottom + frame.bottom, usable.y + usable.h);
}

// The display's name comes from the environment, so the message that it
// cannot be opened must not send its control bytes to the terminal.
TEST(SdlDeviceOpen, AnUnopenableDisplayIsNamedPrintably)
{
    const char* saved = std::getenv("DISPLAY");
    const std::string savedDisplay = saved != nullptr ? saved : "";
    ::setenv("DISPLAY", "\x1b]0;owned\x07:99999", 1);
    std::string error;
    const auto device = SdlDevice::open(&error);
    saved != nullptr ? ::setenv("DISPLAY", savedDisplay.c_str(), 1) : ::unsetenv("DISPLAY");
    if (std::getenv("SDL_VIDEODRIVER") != nullptr) {
        GTEST_SKIP() << "SDL_VIDEODRIVER chooses another driver";
    }
    ASSERT_FALSE(device);
    EXPECT_NE(error.find("\"\\x1b]0;owned\\x07:99999\""), std::string::npos) << error;
    for (const char c : error) {
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) << static_cast<int>(c);
    }
}

}  // namespace
