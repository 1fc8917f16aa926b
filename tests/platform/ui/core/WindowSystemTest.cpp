// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/HeadlessDevice.h"
#include "platform/ui/WindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace platform {
namespace {

// A window system with one visible top-level window whose procedure records
// the messages it gets and can be given extra behaviour per test.
class WindowSystemTest : public ::testing::Test {
protected:
    // The window system takes ownership of the device, so the raw pointer is taken before the move
    // and stays good only as long as `system` lives. Both classes are registered before the first
    // window is created, because a window names its class. The log is cleared last, so a test
    // starts without the messages of creation and first paint, and `log.front()` is the first
    // message it caused itself.
    WindowSystemTest()
    {
        auto owned = std::make_unique<HeadlessDevice>();
        device = owned.get();
        system = std::make_unique<WindowSystem>(std::move(owned));
        registerRecorder("Main", CS_DBLCLKS);
        registerRecorder("Plain", 0);
        window = create("Main", WS_VISIBLE | WS_CAPTION, nullptr, 0, 0, 300, 220);
        system->pumpUntilIdle();
        log.clear();
    }

    // A message is logged before `extra` sees it, so the log also holds those that `extra` handles
    // itself. What `extra` leaves unhandled goes on to `defWindowProc`, whose behaviour several
    // tests rely on, such as the way from the close button to WM_DESTROY.
    void registerRecorder(const std::string& name, std::uint32_t style)
    {
        WindowClass c;
        c.name = name;
        c.style = style;
        c.proc = [this](Window* w, unsigned m, WParam wp, LParam lp) -> LResult {
            log.push_back({w, m, wp, lp});
            if (extra) {
                // An engaged optional holding 0 is still an answer: it ends the message here and
                // the default procedure is not run.
                if (auto handled = extra(w, m, wp, lp)) {
                    return *handled;
                }
            }
            return system->defWindowProc(w, m, wp, lp);
        };
        system->registerClass(c);
    }

    Window* create(std::string_view cls, std::uint32_t style, Window* parent, int x, int y, int w, int h)
    {
        CreateParams p;
        p.className = cls;
        p.style = style;
        p.parent = parent;
        p.x = x;
        p.y = y;
        p.width = w;
        p.height = h;
        return system->createWindow(p);
    }

    // Both ends of the range are included. The result follows the order of arrival, not the
    // message numbers, and it mixes the messages of every recorded window; a test that cares about
    // the receiver reads `log` itself.
    std::vector<unsigned> messagesOf(unsigned first, unsigned last) const
    {
        std::vector<unsigned> out;
        for (const Msg& m : log) {
            if (m.message >= first && m.message <= last) {
                out.push_back(m.message);
            }
        }
        return out;
    }

    // Declared before the system: the windows still open at the end get
    // WM_DESTROY, which the recorder logs.
    std::vector<Msg> log;
    // Extra behaviour for both recorder classes: a value is the procedure's result, nullopt leaves
    // the message to the default. Like the log, it has to outlive the system, since the recorder
    // consults it for the WM_DESTROY messages sent at the end.
    std::function<std::optional<LResult>(Window*, unsigned, WParam, LParam)> extra;
    // Owned by the system, not by the fixture.
    HeadlessDevice* device = nullptr;
    std::unique_ptr<WindowSystem> system;
    Window* window = nullptr;
};

// The procedure sends to itself with 1, 2 and 3, so three calls are open at once. Each must finish
// before the one that sent it goes on, which gives the mirrored order of enters and leaves. The
// result is that of the outermost call, 1 * 10 = 10, not the 30 of the innermost.
TEST_F(WindowSystemTest, SendMessageRunsTheProcedureBeforeItReturnsEvenWhenNested)
{
    std::vector<std::string> order;
    extra = [&](Window* w, unsigned m, WParam wp, LParam) -> std::optional<LResult> {
        if (m != WM_USER) {
            return std::nullopt;
        }
        order.push_back("enter " + std::to_string(wp));
        if (wp < 3) {
            system->sendMessage(w, WM_USER, wp + 1, 0);
        }
        order.push_back("leave " + std::to_string(wp));
        return static_cast<LResult>(wp * 10);
    };
    // Posted first, so that a sendMessage that also emptied the queue would be caught by the last
    // expectation.
    system->postMessage(window, WM_USER + 1, 0, 0);
    EXPECT_EQ(system->sendMessage(window, WM_USER, 1, 0), 10);
    EXPECT_EQ(order, (std::vector<std::string>{"enter 1", "enter 2", "enter 3", "leave 3", "leave 2", "leave 1"}));
    EXPECT_TRUE(messagesOf(WM_USER + 1, WM_USER + 1).empty()) << "a posted message waits for the loop";
}

// The three are made ready in the reverse of the order expected: the timer falls due first, then
// the window is invalidated, and the message is posted last. Only a ranking by kind, not by age,
// yields WM_USER, WM_PAINT, WM_TIMER.
TEST_F(WindowSystemTest, PaintComesOnlyWhenNothingElseIsQueuedAndTimersLast)
{
    system->setTimer(window, 7, 500);
    device->advance(500);
    system->invalidateRect(window, nullptr, true);
    system->postMessage(window, WM_USER, 0, 0);
    system->pumpUntilIdle();
    EXPECT_EQ(messagesOf(WM_PAINT, WM_PAINT).size(), 1u);
    std::vector<unsigned> order;
    for (const Msg& m : log) {
        if (m.message == WM_USER || m.message == WM_PAINT || m.message == WM_TIMER) {
            order.push_back(m.message);
        }
    }
    EXPECT_EQ(order, (std::vector<unsigned>{WM_USER, WM_PAINT, WM_TIMER}));
}

// The virtual clock is moved by hand, so the edge can be tested to the millisecond: nothing at
// 499, one tick at 500.
TEST_F(WindowSystemTest, TimersTickAtTheirPeriodAndNeverPileUp)
{
    system->setTimer(window, 555, 500);
    auto ticks = [&] { return messagesOf(WM_TIMER, WM_TIMER).size(); };
    device->advance(499);
    system->pumpUntilIdle();
    EXPECT_EQ(ticks(), 0u);
    device->advance(1);
    system->pumpUntilIdle();
    EXPECT_EQ(ticks(), 1u);
    device->advance(5000);  // ten periods late: still one tick
    system->pumpUntilIdle();
    EXPECT_EQ(ticks(), 2u);
    // One period after the late tick brings exactly one more, so the nine missed periods are not
    // made up for afterwards.
    device->advance(500);
    system->pumpUntilIdle();
    EXPECT_EQ(ticks(), 3u);
    // Ten further periods without a tick show that the timer is really gone.
    system->killTimer(window, 555);
    device->advance(5000);
    system->pumpUntilIdle();
    EXPECT_EQ(ticks(), 3u);
}

// The first case meets all three conditions. Each of the others breaks just one: the gap of 600
// ms, the second press ten units to the right, or a class without CS_DBLCLKS.
TEST_F(WindowSystemTest, DoubleClickNeedsTheClassStyleTheTimeAndThePlace)
{
    Window* plain = create("Plain", WS_VISIBLE | WS_CAPTION, nullptr, 400, 0, 200, 200);
    system->pumpUntilIdle();
    struct Case {
        Window* target;
        std::uint64_t gapMs;
        Point second;
        std::vector<unsigned> expected;
    };
    const std::vector<unsigned> dbl{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    const std::vector<unsigned> two{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
    const Case cases[] = {
        {window, 100, {50, 50}, dbl},
        {window, 600, {50, 50}, two},
        {window, 100, {60, 50}, two},
        {plain, 100, {50, 50}, two},
    };
    for (const Case& c : cases) {
        log.clear();
        // Puts the last click of the case before far enough back that it cannot pair with the
        // first press of this one.
        device->advance(5000);
        device->press(c.target, {50, 50}).release(c.target, {50, 50}).wait(c.gapMs);
        device->press(c.target, c.second).release(c.target, c.second);
        system->pumpUntilIdle();  // the wait moves the virtual clock on
        // The range ends at WM_LBUTTONDBLCLK and so covers press, release and double click. In a
        // double click the second press is replaced, not added to, so both expected lists have
        // four entries.
        EXPECT_EQ(messagesOf(WM_LBUTTONDOWN, WM_LBUTTONDBLCLK), c.expected) << c.gapMs << " ms";
    }
}

// First a move over another window is given to the one holding the capture, then moves without a
// capture are checked for merging and for sign.
TEST_F(WindowSystemTest, CaptureSendsTheMouseToItsWindowWithNegativePositions)
{
    Window* other = create("Plain", WS_VISIBLE | WS_CAPTION, nullptr, 400, 0, 200, 200);
    system->pumpUntilIdle();
    log.clear();
    system->setCapture(window);
    device->move(other, {10, 10});
    system->pumpUntilIdle();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().window, window);
    EXPECT_EQ(log.back().message, WM_MOUSEMOVE);
    // The position is relative to the capturing window, which stands at x = 0: the other window's
    // left edge at 400 plus 10 gives 410.
    EXPECT_EQ(xOf(log.back().lParam), 410);
    system->releaseCapture();
    // Three moves queued without a pump between them arrive as one, carrying the last position.
    // With the captured move from before, that makes two in the log. The -2 has to come back out
    // of lParam as a signed number, not as a large positive one.
    device->move(window, {5, 30}).move(window, {0, 0}).move(window, {-2, 1});
    system->pumpUntilIdle();
    EXPECT_EQ(messagesOf(WM_MOUSEMOVE, WM_MOUSEMOVE).size(), 2u) << "waiting moves are merged";
    EXPECT_EQ(xOf(log.back().lParam), -2);
}

// The wheel goes to the window under the pointer, or to the capture, with
// 120 a notch in the high word and the screen position; a child that does
// not take it hands it to its parent.
TEST_F(WindowSystemTest, TheWheelGoesUnderThePointerAndUpToTheParent)
{
    Window* child = create("Plain", WS_CHILD | WS_VISIBLE, window, 10, 10, 50, 50);
    Window* other = create("Plain", WS_VISIBLE | WS_CAPTION, nullptr, 400, 0, 200, 200);
    system->pumpUntilIdle();
    // Empties the log as it reads it, so each expectation sees only the wheel turns since the last
    // call. Anything else wanted from the log must be read before this is called.
    const auto wheels = [this] {
        std::vector<std::pair<Window*, int>> out;
        for (const Msg& m : log) {
            if (m.message == WM_MOUSEWHEEL) {
                out.emplace_back(m.window, wheelDeltaOf(m.wParam));
            }
        }
        log.clear();
        return out;
    };
    using Wheels = std::vector<std::pair<Window*, int>>;
    log.clear();

    // The point lies within the child, which covers 10 to 60 both ways, although the script names
    // the parent. Two notches the other way make -2 * 120 = -240.
    device->wheel(window, {20, 30}, -2);
    system->pumpUntilIdle();
    const Point screen = window->rect().topLeft() + Point{20, 30};
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(xOf(log.front().lParam), screen.x);
    EXPECT_EQ(yOf(log.front().lParam), screen.y);
    EXPECT_EQ(wheels(), (Wheels{{child, -240}, {window, -240}})) << "the child passed it on";

    // Answering 0 for the child keeps the message from `defWindowProc`, and with that from the
    // parent.
    extra = [child](Window* w, unsigned m, WParam, LParam) -> std::optional<LResult> {
        return w == child && m == WM_MOUSEWHEEL ? std::optional<LResult>(0) : std::nullopt;
    };
    device->wheel(window, {20, 30}, 1).wheel(window, {100, 100}, 3);
    system->pumpUntilIdle();
    EXPECT_EQ(wheels(), (Wheels{{child, 120}, {window, 360}})) << "the child kept it; beside it, the parent";

    // With the capture set, a turn over the other window goes to the capturing one. The same turn
    // after the release goes to the other window, which has no parent to pass it to and so appears
    // once.
    system->setCapture(window);
    device->wheel(other, {10, 10}, 1);
    system->pumpUntilIdle();
    system->releaseCapture();
    device->wheel(other, {10, 10}, 1);
    system->pumpUntilIdle();
    EXPECT_EQ(wheels(), (Wheels{{window, 120}, {other, 120}})) << "the capture, then the window under the pointer";
}

// The cursor is set between two posted messages, yet its move comes after both, even the one
// posted later. The range from WM_MOUSEMOVE to WM_USER + 1 takes in all three, and the position
// survives the trip to screen coordinates and back.
TEST_F(WindowSystemTest, CursorMoveArrivesAfterMessagesAlreadyPosted)
{
    system->postMessage(window, WM_USER, 0, 0);
    system->setCursorPos(system->clientToScreen(window, {30, 40}));
    system->postMessage(window, WM_USER + 1, 0, 0);
    system->pumpUntilIdle();
    const auto order = messagesOf(WM_MOUSEMOVE, WM_USER + 1);
    EXPECT_EQ(order, (std::vector<unsigned>{WM_USER, WM_USER + 1, WM_MOUSEMOVE}));
    EXPECT_EQ(xOf(log.back().lParam), 30);
    EXPECT_EQ(yOf(log.back().lParam), 40);
}

// Nothing in the test handles these messages; the default procedure carries each step to the next.
// The range is written from the lower number to the higher, while the expected list is in order of
// arrival, WM_CLOSE first.
TEST_F(WindowSystemTest, CloseButtonGoesThroughSysCommandCloseAndDestroy)
{
    device->close(window);
    system->pumpUntilIdle();
    EXPECT_EQ(messagesOf(WM_DESTROY, WM_CLOSE), (std::vector<unsigned>{WM_CLOSE, WM_DESTROY}));
    EXPECT_EQ(log.front().message, WM_SYSCOMMAND);
    EXPECT_FALSE(system->isWindow(window));
}

// A window manager raises the window the player clicks, also one that its
// modal dialog holds disabled: the press brings the dialog back over it and
// reaches no procedure. An enabled window's press is its own.
TEST_F(WindowSystemTest, APressOnAWindowItsDialogDisabledBringsTheDialogBack)
{
    Window* dialog = create("Plain", WS_POPUP | WS_CAPTION | WS_VISIBLE, window, 20, 20, 100, 80);
    ASSERT_NE(dialog, nullptr);
    // Done by hand here, since no modal loop is running.
    system->enableWindow(window, false);
    system->pumpUntilIdle();
    log.clear();
    const int before = device->raises();
    // Beside the dialog, which covers 20 to 120 across and 20 to 100 down, so the press is meant
    // for the disabled window.
    device->click(window, {150, 150});
    system->pumpUntilIdle();
    ASSERT_GT(device->raises(), before);
    EXPECT_EQ(device->lastRaised(), dialog);
    EXPECT_EQ(system->activeWindow(), dialog);
    EXPECT_TRUE(messagesOf(WM_LBUTTONDOWN, WM_LBUTTONUP).empty());

    system->enableWindow(window, true);
    system->destroyWindow(dialog);
    device->click(window, {150, 150});
    system->pumpUntilIdle();
    EXPECT_EQ(device->lastRaised(), window);
    // The log has not been cleared since the first click, so a single press and release also shows
    // that the swallowed click was not merely held back and delivered later.
    EXPECT_EQ(messagesOf(WM_LBUTTONDOWN, WM_LBUTTONUP), (std::vector<unsigned>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

// The desktop gives the keyboard back to the game's window when the player
// brings it back; while a modal dialog holds it disabled, the dialog takes
// it. A window of its own (help) that goes while it has the keyboard hands
// it to the window below, however it went.
TEST_F(WindowSystemTest, TheKeyboardGoesToTheDialogAndComesBackFromAWindowThatGoes)
{
    Window* dialog = create("Plain", WS_POPUP | WS_CAPTION | WS_VISIBLE, window, 20, 20, 100, 80);
    ASSERT_NE(dialog, nullptr);
    system->enableWindow(window, false);
    system->bringWindowToTop(window);
    system->pumpUntilIdle();
    // Counted after the pump, so that raises caused by the lines above are not taken for the
    // answer to the activation.
    int before = device->raises();
    device->activate(window);
    system->pumpUntilIdle();
    ASSERT_GT(device->raises(), before);
    EXPECT_EQ(device->lastRaised(), dialog);

    system->enableWindow(window, true);
    system->destroyWindow(dialog);
    system->pumpUntilIdle();
    before = device->raises();
    device->activate(window);
    system->pumpUntilIdle();
    EXPECT_EQ(device->raises(), before) << "an enabled window keeps the keyboard it was given";

    Window* help = create("Plain", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, nullptr, 320, 0, 200, 200);
    ASSERT_NE(help, nullptr);
    system->bringWindowToTop(help);
    system->destroyWindow(help);
    // Checked without a pump: the keyboard must already be handed on when destroyWindow returns.
    EXPECT_EQ(device->lastRaised(), window);
    EXPECT_EQ(system->activeWindow(), window);

    help = create("Plain", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, nullptr, 320, 0, 200, 200);
    system->bringWindowToTop(help);
    // Puts help below the main window, so it no longer has the keyboard when it is destroyed.
    system->bringWindowToTop(window);
    before = device->raises();
    system->destroyWindow(help);
    EXPECT_EQ(device->raises(), before) << "a window below the one with the keyboard takes nothing with it";
}

// A window destroyed on the desktop by another program closes as at its
// close button; one its modal dialog holds disabled has the dialog
// cancelled, and closes once it is enabled again, so that nothing of the
// program runs on unseen.
TEST_F(WindowSystemTest, AWindowThatVanishesClosesAndCancelsTheDialogHoldingIt)
{
    Window* dialog = create("Plain", WS_POPUP | WS_CAPTION | WS_VISIBLE, window, 20, 20, 100, 80);
    ASSERT_NE(dialog, nullptr);
    system->enableWindow(window, false);
    // Stands in for the modal loop. The window can close only once it is enabled, and the dialog's
    // WM_DESTROY is the moment for that; nullopt lets the default handling go on.
    extra = [&](Window* w, unsigned m, WParam, LParam) -> std::optional<LResult> {
        if (w == dialog && m == WM_DESTROY) {
            system->enableWindow(window, true);  // as a modal loop does on its way out
        }
        return std::nullopt;
    };
    device->vanish(window);
    system->pumpUntilIdle();
    EXPECT_FALSE(system->isWindow(dialog)) << "the dialog is cancelled";
    EXPECT_FALSE(system->isWindow(window)) << "and the window closes after it";

    // With no dialog holding it, an enabled window closes directly.
    Window* alone = create("Plain", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, nullptr, 0, 0, 100, 80);
    device->vanish(alone);
    system->pumpUntilIdle();
    EXPECT_FALSE(system->isWindow(alone));
}

// The first posted message destroys the window while the second still waits in the queue for it.
// From then on the pointer serves only to ask the system about the window.
TEST_F(WindowSystemTest, DestroyingAWindowInsideItsOwnProcedureIsSafe)
{
    extra = [&](Window* w, unsigned m, WParam, LParam) -> std::optional<LResult> {
        if (m == WM_USER) {
            // Control returns from here into the procedure of the window just destroyed, so the
            // procedure must stay usable until it has finished.
            system->destroyWindow(w);
            return 1;
        }
        return std::nullopt;
    };
    system->postMessage(window, WM_USER, 0, 0);
    system->postMessage(window, WM_USER + 5, 0, 0);
    system->pumpUntilIdle();
    EXPECT_FALSE(system->isWindow(window));
    EXPECT_TRUE(messagesOf(WM_USER + 5, WM_USER + 5).empty()) << "messages for a destroyed window are dropped";
    // Had the procedure run, `extra` would have answered 1; the 0 shows that nothing was called.
    EXPECT_EQ(system->sendMessage(window, WM_USER, 0, 0), 0);
}

// The frame is presented when the device context is released, hence the inner block around it. The
// fill also covers the child's place, but the child is laid over it: its corner at (10, 150) shows
// the border and (20, 160) its own white. One unit of border above and below leaves 22 - 2 = 20 of
// client height.
TEST_F(WindowSystemTest, WindowDCDrawsIntoTheClientAreaAndPresents)
{
    Window* child = create("Plain", WS_CHILD | WS_VISIBLE | WS_BORDER, window, 10, 150, 100, 22);
    const int before = device->presents();
    {
        WindowDC dc(*system, *window, window->clientRect());
        dc.dc().fillRect({0, 0, 300, 200}, Brush::solid(rgb(0, 128, 0)));
    }
    EXPECT_EQ(device->presents(), before + 1);
    const Bitmap* frame = device->frame(window);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixel(5, 5), pixelRgb(0, 128, 0));
    EXPECT_EQ(frame->pixel(10, 150), kBlack) << "the child's border lies over the parent";
    EXPECT_EQ(frame->pixel(20, 160), kWhite);
    EXPECT_EQ(child->clientRect().height(), 20);
}

// Three window contexts are opened and released while the paint context is still open. Were each
// release presented, there would be four frames; they have to be held back until the paint ends.
TEST_F(WindowSystemTest, DrawingDuringAPaintReachesTheScreenAsOneFrame)
{
    extra = [&](Window* w, unsigned m, WParam, LParam) -> std::optional<LResult> {
        if (m != WM_PAINT) {
            return std::nullopt;
        }
        PaintDC paint(*system, *w);
        paint.dc().fillRect({0, 0, 10, 10}, Brush::solid(rgb(255, 0, 0)));
        for (int i = 0; i < 3; ++i) {
            WindowDC other(*system, *w, w->clientRect());
            other.dc().fillRect({100 + 10 * i, 100, 110 + 10 * i, 110}, Brush::solid(rgb(0, 0, 255)));
        }
        return 0;
    };
    system->invalidateRect(window, nullptr, false);
    const int before = device->presents();
    system->pumpUntilIdle();
    EXPECT_EQ(device->presents(), before + 1);
    const Bitmap* frame = device->frame(window);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixel(5, 5), pixelRgb(255, 0, 0));
    // In the last of the three squares, which spans 120 to 130 across, so drawing from every turn
    // up to the last has reached the frame.
    EXPECT_EQ(frame->pixel(125, 105), pixelRgb(0, 0, 255));

    // Outside a paint every release of a device context is a frame of its own.
    for (int i = 0; i < 3; ++i) {
        WindowDC dc(*system, *window, window->clientRect());
        dc.dc().fillRect({50, 50, 60, 60}, Brush::solid(rgb(0, 128, 0)));
    }
    // One frame for the paint and one for each of the three releases.
    EXPECT_EQ(device->presents(), before + 4);
}

// Only the parent gets a paint of its own; the child is left to the default procedure.
TEST_F(WindowSystemTest, AnotherPixelScaleRedrawsEveryWindowWholeAtIt)
{
    Window* child = create("Plain", WS_CHILD | WS_VISIBLE | WS_BORDER, window, 10, 150, 100, 22);
    extra = [&](Window* w, unsigned m, WParam, LParam) -> std::optional<LResult> {
        if (m != WM_PAINT || w != window) {
            return std::nullopt;
        }
        PaintDC paint(*system, *w);
        paint.dc().fillRect({0, 0, 300, 200}, Brush::solid(rgb(0, 128, 0)));
        return 0;
    };
    // Gets the ordinary paints at scale 1 over with, so that those counted below come from the
    // change of scale alone.
    system->pumpUntilIdle();
    log.clear();
    device->setPixelScale(3);
    system->pumpUntilIdle();
    EXPECT_EQ(system->pixelScale(), 3);
    const auto paints = std::count_if(log.begin(), log.end(), [&](const Msg& m) { return m.message == WM_PAINT; });
    EXPECT_EQ(paints, 2) << "the window and its child, each painted again";
    const Bitmap* frame = device->frame(window);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->scale(), 3);
    EXPECT_EQ(frame->size(), window->surface().size());
    EXPECT_EQ(child->surface().scale(), 3);
    // The child's border lies over the parent's board, one unit of three
    // pixels wide, at the same place as before.
    EXPECT_EQ(frame->row(150 * 3)[10 * 3 + 2], kBlack);
    // Three pixels further down and one to the right lies the first pixel within the border, so
    // the border is no thicker than one unit.
    EXPECT_EQ(frame->row(150 * 3 + 3)[10 * 3 + 3], kWhite);
    EXPECT_EQ(frame->row(5 * 3)[5 * 3], pixelRgb(0, 128, 0));
    // Back at the classic scale, nothing of the finer one is left.
    device->setPixelScale(1);
    system->pumpUntilIdle();
    EXPECT_EQ(device->frame(window)->scale(), 1);
    EXPECT_EQ(device->frame(window)->pixel(10, 150), kBlack);
}

// A headless device that notes the changed parts the layer finds.
class ChangeRecorder final : public HeadlessDevice {
public:
    // The span only views the caller's rectangles, so they are copied. The frame then goes on to
    // the base class, from which the test reads it at the end.
    void presentChanged(Window& window, const Bitmap& frame, Rect dirty, std::span<const Rect> changed) override
    {
        bands.assign(changed.begin(), changed.end());
        ++changes;
        HeadlessDevice::present(window, frame, dirty);
    }
    // Holds the parts of the latest call only, in pixels.
    std::vector<Rect> bands;
    // Tells a call that found no change from no call at all, since both leave no new bands.
    int changes = 0;
};

// A window with children is composed a row at a time into the frame last
// presented: the frame comes out as the windows lie over one another, and
// the parts that changed are exactly the pixels that differ from the last.
TEST(WindowSystemCompose, TheFrameOfAWindowWithChildrenSaysExactlyWhatChanged)
{
    auto owned = std::make_unique<ChangeRecorder>();
    ChangeRecorder* device = owned.get();
    WindowSystem system(std::move(owned));
    system.registerClass({"Plain", 0, [&](Window* w, unsigned m, WParam wp, LParam lp) { return system.defWindowProc(w, m, wp, lp); },
                          CursorShape::Arrow, rgb(255, 255, 255)});
    const auto create = [&](std::uint32_t style, Window* parent, Rect r) {
        CreateParams p;
        p.className = "Plain";
        p.style = style;
        p.parent = parent;
        p.x = r.left;
        p.y = r.top;
        p.width = r.width();
        p.height = r.height();
        return system.createWindow(p);
    };
    // In units of the top window the child covers 40 to 90 by 50 to 70, and the child's child 45
    // to 55 by 55 to 60. At scale 2 the bands expected below are twice such figures.
    Window* top = create(WS_VISIBLE, nullptr, {0, 0, 100, 80});
    Window* child = create(WS_CHILD | WS_VISIBLE, top, {40, 50, 90, 70});
    Window* inner = create(WS_CHILD | WS_VISIBLE, child, {5, 5, 15, 10});
    device->setPixelScale(2);
    system.pumpUntilIdle();
    ASSERT_EQ(system.pixelScale(), 2);
    // The context is released when the lambda returns, so every fill leads to one present.
    const auto fill = [&](Window* w, Rect r, ColorRef colour) {
        WindowDC dc(system, *w, w->clientRect());
        dc.dc().fillRect(r, Brush::solid(colour));
    };
    const ColorRef red = rgb(255, 0, 0);
    const ColorRef blue = rgb(0, 0, 255);
    // The steps build on one another, as each is compared with the frame the one before left. In
    // the third, units 11 to 15 are red already, so only 15 to 30 change: pixels 30 to 60. The
    // child's fill from (0, 0) to (4, 2) lands at (40, 50) in the window, hence pixels 80 to 88 by
    // 100 to 104. Fills wholly under a child change nothing on the screen.
    const struct {
        const char* what;
        Window* window;
        Rect units;
        ColorRef colour;
        std::vector<Rect> bands;  // pixels
    } steps[] = {
        {"a square of the window", top, {10, 10, 15, 13}, red, {{20, 20, 30, 26}}},
        {"the same again", top, {10, 10, 15, 13}, red, {}},
        {"a part of it again", top, {11, 11, 30, 12}, red, {{30, 22, 60, 24}}},
        {"the window under its child", top, {45, 55, 50, 60}, blue, {}},
        {"the child, beside its own child", child, {0, 0, 4, 2}, blue, {{80, 100, 88, 104}}},
        {"the child's child", inner, {0, 0, 10, 5}, red, {{90, 110, 110, 120}}},
        {"the child under its own child", child, {6, 6, 14, 9}, blue, {}},
    };
    for (const auto& step : steps) {
        const int before = device->changes;
        fill(step.window, step.units, step.colour);
        // A fill that changes no pixel is still reported, with an empty list.
        EXPECT_EQ(device->changes, before + 1) << step.what;
        EXPECT_EQ(device->bands, step.bands) << step.what;
    }
    const Bitmap* frame = device->frame(top);
    ASSERT_NE(frame, nullptr);
    // Points in units, chosen at the edges: (29, 11) is the last unit of the long red strip, (45,
    // 55) and (54, 59) are opposite corners of the child's child, and (47, 54) and (50, 60) lie
    // just above and just below it, where the child is still white.
    const struct {
        Point unit;
        Pixel pixel;
    } seen[] = {{{12, 11}, pixelRgb(255, 0, 0)}, {{29, 11}, pixelRgb(255, 0, 0)}, {{41, 51}, pixelRgb(0, 0, 255)},
                {{45, 55}, pixelRgb(255, 0, 0)}, {{54, 59}, pixelRgb(255, 0, 0)}, {{50, 60}, kWhite},
                {{47, 54}, kWhite},              {{5, 5}, kWhite}};
    for (const auto& s : seen) {
        EXPECT_EQ(frame->pixel(s.unit.x, s.unit.y), s.pixel) << s.unit.x << ", " << s.unit.y;
    }
}

}  // namespace
}  // namespace platform
