#include "shell/Shell.h"

#include "platform/headless/HeadlessDevice.h"
#include "platform/helpviewer/HelpViewer.h"
#include "platform/menus/MenuFunctions.h"
#include "platform/profile/ProfileFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"
#include "resources/Resources.h"
#include "shell/MessageServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kovani {
namespace {

using namespace platform;

class FixedClock : public Clock {
public:
    [[nodiscard]] std::int64_t secondsNow() const override { return 777'777; }
};

class ShellTest : public ::testing::Test {
protected:
    void startWith(const std::string& ini)
    {
        const auto path = *profilePath("kovani.ini");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << ini;
        auto owned = std::make_unique<HeadlessDevice>();
        device = owned.get();
        system = std::make_unique<WindowSystem>(std::move(owned));
        const std::filesystem::path help =
            std::filesystem::path(std::getenv("KOVANI_SOURCE_DIR")) / "resources/help/kovani.hlp";
        shell = std::make_unique<Shell>(*system, resources::kovaniResources(), clock, help);
        ASSERT_TRUE(shell->start("", SW_SHOWNORMAL));
        main = shell->mainWindow();
        run();
    }

    bool run() { return shell->handlePendingMessages(); }

    bool grayed(int id) const { return isMenuItemGrayed(getMenu(main), id); }

    // Presses and releases Space over the board: one deal from the stock.
    void space()
    {
        device->key(main, VK_SPACE);
        run();
    }

    FixedClock clock;
    HeadlessDevice* device = nullptr;
    std::unique_ptr<WindowSystem> system;
    std::unique_ptr<Shell> shell;
    Window* main = nullptr;
};

TEST_F(ShellTest, StartUpWithoutAutoDealShowsAnEmptyBoardAndGraysFourItems)
{
    startWith("[Defaults]\nAutoDeal=0\n");
    EXPECT_EQ(main->text(), "Kovani");
    EXPECT_EQ(main->rect().width(), 675);
    EXPECT_EQ(main->rect().height(), 600);
    EXPECT_EQ(main->clientRect().width(), 675);
    EXPECT_EQ(shell->state().dealtCount, 0);
    EXPECT_EQ(shell->state().stockEmpty, 1);
    for (int id : {command::Undo, command::Remove, command::Save, command::Pause}) {
        EXPECT_TRUE(grayed(id)) << id;
    }
    for (int id : {command::Deal, command::Restore, command::HighScores, command::Exit, command::Deck,
                   command::Preference, command::HelpIndex, command::About}) {
        EXPECT_FALSE(grayed(id)) << id;
    }
    const Rect client = main->clientRect();
    EXPECT_EQ(shell->statusRect(), (Rect{-1, client.bottom - 21, client.right + 2, client.bottom + 2}));
    EXPECT_EQ(shell->statusWindow()->rect(), (Rect{-1, client.bottom - 21, client.right + 1, client.bottom + 1}));
    EXPECT_TRUE(shell->statusWindow()->visible());
}

TEST_F(ShellTest, StartUpWithAutoDealUntimedDealsWithSaveOnAndPauseGrayed)
{
    startWith("[Defaults]\nTimedGame=0\n");
    EXPECT_EQ(shell->state().dealtCount, 30);
    EXPECT_EQ(shell->state().gameRunning, 1);
    EXPECT_FALSE(grayed(command::Save));
    EXPECT_TRUE(grayed(command::Pause));
    EXPECT_TRUE(grayed(command::Undo));
}

TEST_F(ShellTest, DealByF2AndTheEightDealsFromTheStock)
{
    startWith("[Defaults]\nAutoDeal=0\n");
    device->key(main, VK_F2);
    run();
    EXPECT_EQ(shell->state().dealtCount, 30);
    EXPECT_FALSE(grayed(command::Save));
    EXPECT_FALSE(grayed(command::Pause)) << "timed by default";
    for (int deal = 1; deal <= 8; ++deal) {
        space();
    }
    EXPECT_EQ(shell->state().dealtCount, 104);
    EXPECT_FALSE(grayed(command::Remove));
    EXPECT_TRUE(device->messageBoxes().empty());

    // The ninth: the message, with the beep, answered with Enter.
    device->keyDown(main, VK_SPACE).keyUp(main, VK_SPACE);
    device->call([this] { device->key(system->activeWindow(), VK_RETURN); });  // inside the box
    run();
    ASSERT_EQ(device->messageBoxes().size(), 1u);
    EXPECT_EQ(device->messageBoxes()[0].text, "There are no more cards");
    EXPECT_EQ(device->messageBoxes()[0].caption, "Kovani");
    EXPECT_EQ(device->messageBoxes()[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(device->beeps(), 1);
}

TEST_F(ShellTest, NoMoreCardsWithoutBeepWhenBeepIsOff)
{
    startWith("[Defaults]\nAutoDeal=0\nBeep=0\n");
    device->keyDown(main, VK_SPACE).keyUp(main, VK_SPACE);
    device->call([this] { device->key(system->activeWindow(), VK_RETURN); });
    run();
    ASSERT_EQ(device->messageBoxes().size(), 1u);
    EXPECT_EQ(device->beeps(), 0);
}

TEST_F(ShellTest, AcceleratorsOfGrayedItemsDoNothing)
{
    startWith("[Defaults]\nTimedGame=0\n");
    const GameState before = shell->state();
    device->key(main, VK_F3).key(main, VK_BACK).key(main, VK_F10);
    run();
    EXPECT_TRUE(before == shell->state());
    EXPECT_EQ(main->text(), "Kovani");
}

TEST_F(ShellTest, AboutIgnoresEnterAndEscAndClosesWithOk)
{
    startWith("");
    bool stillOpen = false;
    device->call([&] {
        Window* about = system->activeWindow();
        ASSERT_NE(about, main);
        EXPECT_EQ(about->text(), "About Kovani");
        EXPECT_EQ(about->clientRect().width(), 332);
        device->key(about, VK_RETURN).key(about, VK_ESCAPE);
        device->call([&, about] {
            stillOpen = system->isWindow(about);
            device->key(about, VK_RETURN, modifier::Alt);  // nothing either
            device->click(about, {66 * 2 + 34, 131 * 2 + 14});
        });
    });
    system->postMessage(main, WM_COMMAND, command::About, 0);
    run();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(system->activeWindow(), main);
}

TEST_F(ShellTest, MissingDialogGivesTheSystemErrorBox)
{
    startWith("");
    device->call([this] { device->key(system->activeWindow(), VK_RETURN); });
    const int result = runDialog(main, "NO-SUCH-DIALOG", [](Window*, unsigned, WParam, LParam) { return 0; });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(device->messageBoxes().size(), 1u);
    EXPECT_EQ(device->messageBoxes()[0].text, "Unable to display dialog");
    EXPECT_EQ(device->messageBoxes()[0].caption, "System Error");
    EXPECT_EQ(device->messageBoxes()[0].style, MB_SYSTEMMODAL | MB_ICONSTOP);
}

TEST_F(ShellTest, HelpOpensAtEachKeywordAndClosesAtExit)
{
    startWith("");
    const std::pair<int, const char*> topics[] = {
        {command::HelpIndex, "Index"},
        {command::HelpHowToPlay, "How to play Kovani"},
        {command::HelpCommands, "Keyboard commands"},
    };
    for (const auto& [id, keyword] : topics) {
        system->postMessage(main, WM_COMMAND, static_cast<WParam>(id), 0);
        run();
        EXPECT_NE(shell->helpOpen(), 0) << keyword;
        ASSERT_NE(HelpViewer::find(), nullptr) << keyword;
        const HelpTopic* topic = HelpViewer::of(HelpViewer::find())->topic();
        ASSERT_NE(topic, nullptr);
        bool found = false;
        for (const auto& k : topic->keywords) {
            found = found || k == keyword;
        }
        EXPECT_TRUE(found) << keyword;
    }
    device->key(main, VK_F1);
    run();
    EXPECT_NE(HelpViewer::find(), nullptr);

    device->key(main, 'X', modifier::Alt);
    EXPECT_FALSE(run()) << "Exit ends the loop";
    EXPECT_EQ(HelpViewer::find(), nullptr);
    EXPECT_FALSE(system->isWindow(main));
    EXPECT_FALSE(shell->images().facesLoaded());
}

// A second start of the program asks the running one to come to the top:
// the main window comes above the help window, and never above its own
// dialog, which would leave the player facing a window that takes no input.
TEST_F(ShellTest, ASecondStartBringsTheMainWindowToTheTopBelowItsDialogs)
{
    startWith("");
    device->key(main, VK_F1);
    run();
    Window* help = HelpViewer::find();
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(system->activeWindow(), help);
    shell->bringToTop();
    EXPECT_EQ(system->activeWindow(), main);

    device->key(main, VK_F1);
    run();
    ASSERT_EQ(system->activeWindow(), help);
    std::vector<Window*> order;
    device->call([&] {
        Window* about = system->activeWindow();
        shell->bringToTop();
        order = system->topLevelWindows();
        device->click(about, {66 * 2 + 34, 131 * 2 + 14});
    });
    system->postMessage(main, WM_COMMAND, command::About, 0);
    run();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], help);
    EXPECT_EQ(order[1], main);
    EXPECT_EQ(order[2]->text(), "About Kovani");
    EXPECT_EQ(system->activeWindow(), main);
}

TEST_F(ShellTest, ClosingFromTheDesktopReleasesWhatExitReleases)
{
    startWith("");
    device->close(main);
    EXPECT_FALSE(run());
    EXPECT_FALSE(shell->images().facesLoaded());
}

TEST_F(ShellTest, PauseHidesTheBoardBlinksAndResumes)
{
    startWith("");
    const Pixel green = pixelRgb(0, 128, 0);
    auto boardPixel = [this](int x, int y) { return main->surface().pixel(x, main->clientArea().top + y); };
    const Pixel cardPixel = boardPixel(15 + 28, 85 + 50);
    ASSERT_NE(cardPixel, green);

    device->key(main, VK_F3);
    run();
    EXPECT_EQ(shell->state().paused, 1);
    EXPECT_EQ(shell->state().gameRunning, 0);
    EXPECT_EQ(main->text(), "Kovani (Paused...)");
    EXPECT_EQ(menuItemText(getMenu(main), command::Pause), "Resu&me\tF3");
    EXPECT_EQ(boardPixel(15 + 28, 85 + 50), green) << "the board is hidden";

    // The word shows on one tick and is blanked on the next; the middle
    // third of the client area holds it.
    const int clientHeight = main->clientRect().height();
    const Rect band{0, clientHeight / 3, 675, clientHeight - clientHeight / 3};
    auto inkInBand = [&] {
        int ink = 0;
        for (int y = band.top; y < band.bottom; ++y) {
            for (int x = 0; x < 675; x += 2) {
                ink += boardPixel(x, y) != green ? 1 : 0;
            }
        }
        return ink;
    };
    device->wait(500);
    run();
    EXPECT_GT(inkInBand(), 100);
    device->wait(500);
    run();
    EXPECT_EQ(inkInBand(), 0);

    device->key(main, VK_F3);
    run();
    EXPECT_EQ(shell->state().paused, 0);
    EXPECT_EQ(shell->state().gameRunning, 1);
    EXPECT_EQ(main->text(), "Kovani");
    EXPECT_EQ(menuItemText(getMenu(main), command::Pause), "&Pause\tF3");
    EXPECT_EQ(boardPixel(15 + 28, 85 + 50), cardPixel);
}

TEST_F(ShellTest, DealWhilePausedResumesAndDealsANewGame)
{
    startWith("");
    device->key(main, VK_F3).key(main, VK_F2);
    run();
    EXPECT_EQ(shell->state().paused, 0);
    EXPECT_EQ(shell->state().gameRunning, 1);
    EXPECT_EQ(main->text(), "Kovani");
    EXPECT_EQ(shell->state().dealtCount, 30);
}

TEST_F(ShellTest, MenuHintsShowInTheStatusStripAndHoldTheAnimation)
{
    startWith("");
    system->sendMessage(main, WM_MENUSELECT, command::Deal, makeLParam(0, 1));
    EXPECT_EQ(shell->state().animationHold, 1);
    system->sendMessage(main, WM_MENUSELECT, 0, makeLParam(0xFFFF, 0));
    EXPECT_EQ(shell->state().animationHold, 0);
}

}  // namespace
}  // namespace kovani
