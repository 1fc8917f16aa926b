// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game over the headless device, for the tests of the shell: started
// with a given kovani.ini, its messages handled on request, and a look at
// what the board shows.

#include "shell/NumberedDeals.h"
#include "shell/Shell.h"

#include "platform/headless/HeadlessDevice.h"
#include "platform/menus/MenuFunctions.h"
#include "platform/profile/ProfileFile.h"
#include "platform/ui/WindowSystem.h"
#include "resources/Resources.h"
#include "tests/support/Picture.h"
#include "tests/support/ScreenCheck.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

namespace kovani::test {

// The seconds never move; the finer reading stands still too until a test
// moves it on, as the real clock moves between two deals.
class FixedClock : public Clock {
public:
    [[nodiscard]] std::int64_t secondsNow() const override { return 777'777; }
    [[nodiscard]] std::uint64_t ticksNow() const override { return ticks; }
    std::uint64_t ticks = 777'777;
};

class ShellFixture : public ::testing::Test {
protected:
    // The game makes its high-score file, kovani.scr, in the folder it
    // starts in: every test starts in a fresh folder of its own.
    ShellFixture()
    {
        std::error_code error;
        home_ = std::filesystem::current_path(error);
        std::filesystem::current_path(workFolder_.path(), error);
        EXPECT_FALSE(error) << "cannot enter " << workFolder_.path();
    }
    ~ShellFixture() override
    {
        shell.reset();
        system.reset();
        std::error_code ignored;
        std::filesystem::current_path(home_, ignored);
    }

    // Starts the game with kovani.ini holding `ini`, drawing from `random`
    // when one is given. A test may start the game again: the game before
    // goes first, as its shell uses its window system to the end.
    void startWith(const std::string& ini, std::unique_ptr<Random> random = nullptr)
    {
        startGame(ini, "", std::move(random));
    }

    // The same with `commandLine` as the saved game to restore at start-up;
    // `beforeStart` scripts what happens while the game starts (a message
    // box to answer).
    void startGame(const std::string& ini, const std::string& commandLine, std::unique_ptr<Random> random = nullptr,
                   const std::function<void()>& beforeStart = {})
    {
        shell.reset();
        system.reset();
        const auto path = *platform::profilePath("kovani.ini");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << ini;
        std::unique_ptr<platform::HeadlessDevice> owned = makeDevice();
        device = owned.get();
        system = std::make_unique<platform::WindowSystem>(std::move(owned));
        const std::filesystem::path help =
            std::filesystem::path(std::getenv("KOVANI_SOURCE_DIR")) / "resources/help/kovani.hlp";
        shell = std::make_unique<Shell>(*system, resources::kovaniResources(), clock, help, std::move(random));
        if (beforeStart) {
            beforeStart();
        }
        ASSERT_TRUE(shell->start(commandLine, platform::SW_SHOWNORMAL));
        main = shell->mainWindow();
        run();
    }

    // The device each start of the game runs on; a test may give one that
    // records more.
    virtual std::unique_ptr<platform::HeadlessDevice> makeDevice()
    {
        return std::make_unique<platform::HeadlessDevice>();
    }

    bool run() { return shell->handlePendingMessages(); }

    // Handles messages until the solver's search has reported.
    void waitForTheSolver()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (shell->searching() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            run();
        }
        ASSERT_FALSE(shell->searching()) << "the solver never reported";
    }

    bool grayed(int id) const { return platform::isMenuItemGrayed(platform::getMenu(main), id); }

    // True when the board shows face `face` at (x, y) of the client area.
    bool showsFace(int x, int y, int face) const
    {
        const platform::Bitmap* image = shell->images().face(face);
        return image != nullptr && showsImage(x, y, *image, kCardSize);
    }

    // True when the board shows the top `rows` rows of bitmap `bitmapId` (a
    // back, a marker) at (x, y) of the client area.
    bool showsBitmap(int x, int y, int bitmapId, int rows = kCardSize) const
    {
        const platform::Bitmap* image = shell->images().bitmap(bitmapId);
        return image != nullptr && showsImage(x, y, *image, rows);
    }

    // Expects the screen to be what a full repaint of the main window draws:
    // drawing step by step (a drag, a glide) left nothing behind. Needs a
    // deck whose back does not animate (Deck=2) and no tick pending. A
    // failure keeps the picture of the screen before the repaint.
    void expectTheScreenOfAFullRepaint(const std::string& what)
    {
        const platform::Bitmap* shown = device->frame(main);
        ASSERT_NE(shown, nullptr) << what;
        const platform::Bitmap before = shown->clone();
        testsupport::PictureOnFailure picture(before, what);
        system->invalidateRect(main, nullptr, true);
        system->updateWindow(main);
        EXPECT_EQ(testsupport::differingPixels(*device->frame(main), before), 0)
            << what << ": the screen is not what a repaint draws";
    }

    // What the screen shows that a full repaint of the same state would not
    // draw, described; empty when they agree. The board is held against its
    // picture painted off the screen, then the window against a repaint;
    // the screen is left as it was.
    std::string offRepaint()
    {
        auto mismatch = screenCheck.compareBoard(*shell, *device);
        bool looked = screenCheck.compared() || screenCheck.unchanged();
        if (!mismatch) {
            mismatch = screenCheck.compare(*shell, *device);
            looked = looked && (screenCheck.compared() || screenCheck.unchanged());
        }
        if (mismatch) {
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::string name = std::string(test->test_suite_name()) + "." + test->name();
            const std::filesystem::path shown = testsupport::savePicture(screenCheck.shown(), name + "-screen");
            const std::filesystem::path expected = testsupport::savePicture(screenCheck.expected(), name + "-repaint");
            return mismatch->describe() + " (pictures: " + shown.string() + ", " + expected.string() + ")";
        }
        return looked ? std::string{} : "nothing compared: a dialog or a menu is up";
    }

    // Answers Yes to the question a command asked (whether to give up the
    // game in play), at once, as a scripted call; nothing when none is up.
    void answerYes()
    {
        platform::Window* box = system->activeWindow();
        if (box != nullptr && box != main) {
            system->sendMessage(box, platform::WM_COMMAND, platform::IDYES, 0);
        }
    }

    // Presses and releases Space over the board: one deal from the stock.
    void space()
    {
        device->key(main, platform::VK_SPACE);
        run();
    }

    // The middle of a dialog's control, in the dialog's surface.
    static platform::Point centreOf(const platform::Window* control)
    {
        const platform::Rect r = control->rect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    FixedClock clock;
    platform::HeadlessDevice* device = nullptr;
    std::unique_ptr<platform::WindowSystem> system;
    std::unique_ptr<Shell> shell;
    platform::Window* main = nullptr;
    test::ScreenCheck screenCheck;

    // The folder each test starts in.
    [[nodiscard]] const std::filesystem::path& workFolder() const { return workFolder_.path(); }

    // True when the board shows the top `rows` rows of `image` at (x, y) of
    // the client area.
    bool showsImage(int x, int y, const platform::Bitmap& image, int rows) const
    {
        const platform::Rect client = main->clientArea();
        const platform::Rect place = platform::Rect::ofSize(client.left + x, client.top + y, kCardSize, rows);
        const platform::Bitmap top = testsupport::cut(image, platform::Rect::ofSize(0, 0, kCardSize, rows));
        return testsupport::differingPixels(testsupport::cut(main->surface(), place), top) == 0;
    }

private:
    TemporaryFolder workFolder_{"kovani-shell"};
    std::filesystem::path home_;
};

}  // namespace kovani::test
