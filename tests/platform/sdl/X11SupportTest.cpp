// SPDX-License-Identifier: GPL-3.0-or-later
// Showing and hiding a window on X11 never waits for a window that is gone,
// and leaves SDL's idea of the window as SDL's own calls would.

#include "platform/sdl/DesktopProbe.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/X11Support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace std::chrono_literals;
using platform::sdl::MapState;

// A hidden desktop window of the real screen, on X11.
class X11SupportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << "no DISPLAY";
        }
        std::string error;
        device_ = platform::SdlDevice::open(&error);
        ASSERT_TRUE(device_) << error;
        if (const char* driver = SDL_GetCurrentVideoDriver(); driver == nullptr || std::string_view(driver) != "x11") {
            GTEST_SKIP() << "not on X11";
        }
        window_.emplace("Kovani test", platform::Point{40, 40}, platform::Size{120, 90}, true);
        ASSERT_TRUE(window_->valid());
    }

    [[nodiscard]] SDL_Window* handle() const { return window_->handle(); }
    [[nodiscard]] bool shownToSdl() const { return (SDL_GetWindowFlags(handle()) & SDL_WINDOW_SHOWN) != 0; }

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

    std::unique_ptr<platform::SdlDevice> device_;
    std::optional<platform::sdl::SdlWindow> window_;
};

TEST_F(X11SupportTest, ShowAndHideLeaveNoNoticeForSdlToTakeLater)
{
    platform::sdl::showWindow(handle());
    EXPECT_TRUE(shownToSdl());
    EXPECT_EQ(platform::sdl::mapStateOf(handle()), MapState::Viewable);
    EXPECT_EQ(platform::sdl::takeQueuedNotices(handle(), true), 0) << "the map notice is taken, as SDL's wait takes it";

    // Hidden and shown again at once: a notice of the unmap left behind
    // would reach SDL after the show and have it think the window hidden.
    platform::sdl::hideWindow(handle());
    EXPECT_FALSE(shownToSdl());
    EXPECT_EQ(platform::sdl::mapStateOf(handle()), MapState::Unmapped);
    platform::sdl::showWindow(handle());
    EXPECT_EQ(platform::sdl::mapStateOf(handle()), MapState::Viewable);
    SDL_PumpEvents();
    EXPECT_TRUE(shownToSdl());
    EXPECT_EQ(platform::sdl::takeQueuedNotices(handle(), false), 0);
    EXPECT_EQ(platform::sdl::takeQueuedNotices(handle(), true), 0);

    // Showing a shown window and hiding a hidden one ask nothing and leave
    // nothing in the queue.
    platform::sdl::showWindow(handle());
    platform::sdl::hideWindow(handle());
    platform::sdl::hideWindow(handle());
    EXPECT_EQ(platform::sdl::mapStateOf(handle()), MapState::Unmapped);
    EXPECT_EQ(platform::sdl::takeQueuedNotices(handle(), true) + platform::sdl::takeQueuedNotices(handle(), false), 0);
}

TEST_F(X11SupportTest, AWindowAnotherClientDestroyedIsHiddenShownAndDestroyedWithoutWaiting)
{
    window_->show(true);
    ASSERT_TRUE(shownToSdl());
    ASSERT_TRUE(platform::sdl::destroyBehindSdlsBack(handle()));
    ASSERT_TRUE(shownToSdl()) << "SDL has seen nothing of it";

    withinSeconds([this] { platform::sdl::hideWindow(handle()); }, "hiding a destroyed window");
    EXPECT_FALSE(shownToSdl());
    withinSeconds([this] { platform::sdl::showWindow(handle()); }, "showing a destroyed window");
    withinSeconds([this] { platform::sdl::restoreWindow(handle()); }, "restoring a destroyed window");
    EXPECT_EQ(platform::sdl::mapStateOf(handle()), MapState::Gone);
    withinSeconds([this] { window_.reset(); }, "destroying a destroyed window");
}

}  // namespace
