// SPDX-License-Identifier: GPL-3.0-or-later
// Showing and hiding a window on X11 never waits for a window that is gone,
// and leaves SDL's idea of the window as SDL's own calls would.

#include "platform/sdl/X11Support.h"

// Google Test before X11, whose macros (None) clash with its names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>

namespace {

using namespace std::chrono_literals;

// A hidden SDL window on X11, and SDL's own connection to the server.
class X11SupportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << "no DISPLAY";
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        platform::sdl::ignoreVanishedWindowErrors();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        started_ = true;
        platform::sdl::watchForDestroyedWindows();
        window_ = SDL_CreateWindow("Kovani test", 40, 40, 120, 90, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(SDL_GetWindowWMInfo(window_, &info), SDL_TRUE);
        display_ = info.info.x11.display;
        xwindow_ = info.info.x11.window;
    }

    void TearDown() override
    {
        if (window_ != nullptr) {
            platform::sdl::hideWindow(window_);
            SDL_DestroyWindow(window_);
        }
        if (started_) {
            SDL_Quit();
        }
    }

    [[nodiscard]] bool shownToSdl() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }

    [[nodiscard]] int mapState()
    {
        XWindowAttributes attributes;
        std::memset(&attributes, 0, sizeof attributes);
        XSync(display_, False);
        return XGetWindowAttributes(display_, xwindow_, &attributes) != 0 ? attributes.map_state : -1;
    }

    // Notices of `type` about the window that wait in Xlib's queue, taken
    // off it.
    int takeQueued(int type)
    {
        struct Want {
            int type;
            ::Window window;
        } want{type, xwindow_};
        const auto matches = [](Display*, XEvent* event, XPointer arg) -> Bool {
            const Want& w = *reinterpret_cast<const Want*>(arg);
            const ::Window about = event->type == MapNotify     ? event->xmap.window
                : event->type == UnmapNotify                     ? event->xunmap.window
                : event->type == DestroyNotify                   ? event->xdestroywindow.window
                                                                 : None;
            return event->type == w.type && about == w.window ? True : False;
        };
        int count = 0;
        XEvent event;
        while (XCheckIfEvent(display_, &event, matches, reinterpret_cast<XPointer>(&want))) {
            ++count;
        }
        return count;
    }

    // Runs `step`, failing the whole program if it has not returned within
    // a few seconds: a wait for ever is the fault looked for.
    template <typename Step>
    void withinSeconds(Step step, const char* what)
    {
        auto done = std::async(std::launch::async, step);
        if (done.wait_for(5s) != std::future_status::ready) {
            ADD_FAILURE() << what << " waited for more than 5 s";
            std::_Exit(1);
        }
    }

    bool started_ = false;
    SDL_Window* window_ = nullptr;
    Display* display_ = nullptr;
    ::Window xwindow_ = 0;
};

TEST_F(X11SupportTest, ShowAndHideLeaveNoNoticeForSdlToTakeLater)
{
    platform::sdl::showWindow(window_);
    EXPECT_TRUE(shownToSdl());
    EXPECT_EQ(mapState(), IsViewable);
    EXPECT_EQ(takeQueued(MapNotify), 0) << "the map notice is taken, as SDL's own wait takes it";

    // Hidden and shown again at once: a notice of the unmap left behind
    // would reach SDL after the show and have it think the window hidden.
    platform::sdl::hideWindow(window_);
    EXPECT_FALSE(shownToSdl());
    EXPECT_EQ(mapState(), IsUnmapped);
    platform::sdl::showWindow(window_);
    XSync(display_, False);
    SDL_PumpEvents();
    EXPECT_TRUE(shownToSdl());
    EXPECT_EQ(mapState(), IsViewable);
    EXPECT_EQ(takeQueued(UnmapNotify), 0);
    EXPECT_EQ(takeQueued(MapNotify), 0);

    // Showing a shown window and hiding a hidden one ask nothing and leave
    // nothing in the queue.
    platform::sdl::showWindow(window_);
    platform::sdl::hideWindow(window_);
    platform::sdl::hideWindow(window_);
    XSync(display_, False);
    EXPECT_EQ(takeQueued(MapNotify) + takeQueued(UnmapNotify), 0);
}

TEST_F(X11SupportTest, AWindowAnotherClientDestroyedIsHiddenShownAndDestroyedWithoutWaiting)
{
    platform::sdl::showWindow(window_);
    ASSERT_TRUE(shownToSdl());
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, xwindow_);
    XSync(other, False);
    XCloseDisplay(other);
    // The notices of the destruction are taken before SDL sees them, as
    // when they came and went before the window was hidden: SDL still
    // thinks the window shown, and no notice of it will ever come again.
    XSync(display_, False);
    takeQueued(UnmapNotify);
    takeQueued(DestroyNotify);
    ASSERT_TRUE(shownToSdl());

    withinSeconds([this] { platform::sdl::hideWindow(window_); }, "hiding a destroyed window");
    EXPECT_FALSE(shownToSdl());
    withinSeconds([this] { platform::sdl::showWindow(window_); }, "showing a destroyed window");
    withinSeconds([this] { platform::sdl::restoreWindow(window_); }, "restoring a destroyed window");
    withinSeconds(
        [this] {
            platform::sdl::hideWindow(window_);
            SDL_DestroyWindow(window_);
        },
        "destroying a destroyed window");
    window_ = nullptr;
}

}  // namespace
