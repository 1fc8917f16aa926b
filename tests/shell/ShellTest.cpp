// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/shell/ShellFixture.h"

#include "platform/helpviewer/HelpViewer.h"
#include "platform/ui/Controls.h"
#include "shell/MessageServices.h"
#include "tests/support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kovani {
namespace {

using namespace platform;

using ShellTest = test::ShellFixture;

// Runs the whole game on a headless device and checks it from outside: game state, captions,
// grayed menu items, message boxes and pixels. A test starts the game through the fixture with the
// text of kovani.ini, queues keys, clicks or commands, and calls run() to have them handled. A
// dialog or message box holds up the call that opened it, so its answer is queued beforehand with
// device->call. Each start replaces the shell, the window system, the device and the main window,
// so pointers taken from an earlier start must not be used after it.
TEST_F(ShellTest, StartUpWithoutAutoDealShowsAnEmptyBoardAndGraysFourItems)
{
    startWith("[Defaults]\nAutoDeal=0\n");
    // The plain caption belongs to a board without a deal; once a game is dealt the caption comes
    // from dealCaption.
    EXPECT_EQ(main->text(), "Kovani");
    EXPECT_EQ(main->rect().width(), 675);
    EXPECT_EQ(main->rect().height(), 600);
    EXPECT_EQ(main->clientRect().width(), 675);
    EXPECT_EQ(shell->state().dealtCount, 0);
    // Before the first deal the stock counts as empty, so Space brings up a message box at once;
    // NoMoreCardsWithoutBeepWhenBeepIsOff builds on that.
    EXPECT_EQ(shell->state().stockEmpty, 1);
    for (int id : {command::Undo, command::Remove, command::Save, command::Pause}) {
        EXPECT_TRUE(grayed(id)) << id;
    }
    for (int id : {command::Deal, command::Restore, command::HighScores, command::Exit, command::Deck,
                   command::Preference, command::HelpIndex, command::About}) {
        EXPECT_FALSE(grayed(id)) << id;
    }
    const Rect client = main->clientRect();
    // The two rectangles differ by one pixel at the right and the bottom. With a client width of
    // 675, statusRect ends at 677 and the window at 676. The window is 22 high, from bottom - 21
    // to bottom + 1.
    EXPECT_EQ(shell->statusRect(), (Rect{-1, client.bottom - 21, client.right + 2, client.bottom + 2}));
    EXPECT_EQ(shell->statusWindow()->rect(), (Rect{-1, client.bottom - 21, client.right + 1, client.bottom + 1}));
    EXPECT_TRUE(shell->statusWindow()->visible());
}

TEST_F(ShellTest, StartUpWithAutoDealUntimedDealsWithSaveOnAndPauseGrayed)
{
    // AutoDeal is left out and so is on. Pause needs a timed game and stays grayed, while Save
    // needs only a game in play.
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
    // The first deal leaves 104 - 30 = 74 cards in the stock. Eight deals use them up, so they
    // cannot all be of ten cards.
    for (int deal = 1; deal <= 8; ++deal) {
        space();
    }
    EXPECT_EQ(shell->state().dealtCount, 104);
    EXPECT_FALSE(grayed(command::Remove));
    EXPECT_TRUE(device->messageBoxes().empty());

    // The ninth: the message, with the beep, answered with Enter.
    device->keyDown(main, VK_SPACE).keyUp(main, VK_SPACE);
    // space() would not do for this deal: it handles the key at once, before the answer to the box
    // could be queued.
    device->call([this] { device->key(system->activeWindow(), VK_RETURN); });  // inside the box
    run();
    ASSERT_EQ(device->messageBoxes().size(), 1u);
    EXPECT_EQ(device->messageBoxes()[0].text, "There are no more cards");
    EXPECT_EQ(device->messageBoxes()[0].caption, "Kovani");
    // The style holds the buttons as well as the icon, so the icon is masked out before comparing.
    EXPECT_EQ(device->messageBoxes()[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(device->beeps(), 1);
}

TEST_F(ShellTest, NoMoreCardsWithoutBeepWhenBeepIsOff)
{
    // With no game dealt the stock is already empty, so the first Space is enough and no eight
    // deals are needed.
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
    // A copy, to hold the whole state against after the keys. F3 is Pause, which is grayed because
    // the game is not timed.
    const GameState before = shell->state();
    device->key(main, VK_F3).key(main, VK_BACK).key(main, VK_F10);
    run();
    EXPECT_TRUE(before == shell->state());
    // A pause that got through would have changed the caption to the paused one.
    EXPECT_EQ(main->text(), dealCaption(shell->dealNumber()));
}

// The classic About box takes neither Enter nor Esc, only its Ok; the game
// adds both, which every other window honours.
TEST_F(ShellTest, AboutClosesWithOkEnterAndEscButTheClassicOneOnlyWithOk)
{
    for (const bool classic : {true, false}) {
        SCOPED_TRACE(classic ? "classic" : "with the additions");
        startWith(classic ? "[Defaults]\nClassic=1\n" : "");
        // The nested calls write to these by reference. They live until the end of this round, and
        // run() has finished with the dialog by then.
        bool openAfterEnter = false;
        bool openAfterEsc = false;
        // Each look at the dialog is a call queued after the key it checks, so that the key has
        // been handled first. In the classic round Enter and Esc leave the box open and the click
        // on Ok closes it; in the other round Enter closes it and the first inner call returns.
        device->call([&] {
            Window* about = system->activeWindow();
            ASSERT_NE(about, main);
            EXPECT_EQ(about->text(), "About Kovani");
            EXPECT_EQ(about->clientRect().width(), 332);
            device->key(about, VK_RETURN);
            // `about` is captured by value, as the outer lambda and its local variable are gone
            // when this runs. After the window has closed the pointer serves only for the question
            // to isWindow.
            device->call([&, about] {
                openAfterEnter = system->isWindow(about);
                if (!openAfterEnter) {
                    return;
                }
                device->key(about, VK_ESCAPE);
                device->call([&, about] {
                    openAfterEsc = system->isWindow(about);
                    if (openAfterEsc) {
                        device->key(about, VK_RETURN, modifier::Alt);  // nothing either
                        // This is (166, 276), and 166 is the middle of the 332 pixels of the
                        // client width.
                        device->click(about, {66 * 2 + 34, 131 * 2 + 14});
                    }
                });
            });
        });
        system->postMessage(main, WM_COMMAND, command::About, 0);
        run();
        EXPECT_EQ(openAfterEnter, classic);
        // In the round with the additions Esc is never pressed, so the flag keeps its starting
        // value, false.
        EXPECT_EQ(openAfterEsc, classic);
        EXPECT_EQ(system->activeWindow(), main);
    }
    // Esc alone closes it too.
    startWith("");
    // Starts as true so that the test fails if the inner call never runs.
    bool openAfterEsc = true;
    device->call([&] {
        Window* about = system->activeWindow();
        device->key(about, VK_ESCAPE).call([&, about] {
            openAfterEsc = system->isWindow(about);
            // Should Esc not work, the dialog is closed another way, so that run() can return and
            // the test can report the failure.
            if (openAfterEsc) {
                device->close(about);
            }
        });
    });
    system->postMessage(main, WM_COMMAND, command::About, 0);
    run();
    EXPECT_FALSE(openAfterEsc);
}

TEST_F(ShellTest, MissingDialogGivesTheSystemErrorBox)
{
    startWith("");
    // Queued before runDialog, which shows the error box and does not come back until it is
    // answered.
    device->call([this] { device->key(system->activeWindow(), VK_RETURN); });
    // There is no dialog of this name, so the procedure is only a filler, and the 0 comes from
    // runDialog's failure.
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
        // The commands go to the main window even while the help window of the round before is
        // still open.
        system->postMessage(main, WM_COMMAND, static_cast<WParam>(id), 0);
        run();
        EXPECT_NE(shell->helpOpen(), 0) << keyword;
        ASSERT_NE(HelpViewer::find(), nullptr) << keyword;
        const HelpTopic* topic = HelpViewer::of(HelpViewer::find())->topic();
        ASSERT_NE(topic, nullptr);
        bool found = false;
        // A topic can carry several keywords, so the one asked for may stand anywhere in its list.
        for (const auto& k : topic->keywords) {
            found = found || k == keyword;
        }
        EXPECT_TRUE(found) << keyword;
    }
    device->key(main, VK_F1);
    run();
    EXPECT_NE(HelpViewer::find(), nullptr);

    device->key(main, 'X', modifier::Alt);
    // run() passes on the result of handlePendingMessages, which is false once the game has ended.
    EXPECT_FALSE(run()) << "Exit ends the loop";
    EXPECT_EQ(HelpViewer::find(), nullptr);
    // After Exit, `main` may be used only as a value to ask isWindow about, no longer as a window.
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
    // The help window must really be on top first, or bringToTop would have nothing to change.
    ASSERT_EQ(system->activeWindow(), help);
    shell->bringToTop();
    EXPECT_EQ(system->activeWindow(), main);

    device->key(main, VK_F1);
    run();
    ASSERT_EQ(system->activeWindow(), help);
    std::vector<std::string> order;  // captions, from the bottom up
    device->call([&] {
        Window* about = system->activeWindow();
        // Called while About is up: the main window has to pass the help window and yet stay under
        // About. The order is read before the click closes the dialog.
        shell->bringToTop();
        for (const Window* w : system->topLevelWindows()) {
            order.push_back(w->text());
        }
        device->click(about, {66 * 2 + 34, 131 * 2 + 14});
    });
    system->postMessage(main, WM_COMMAND, command::About, 0);
    run();
    // From the bottom up: help, main window, About. Without the call the main window would still
    // be under help, which was active before the command.
    EXPECT_EQ(order, (std::vector<std::string>{help->text(), dealCaption(shell->dealNumber()), "About Kovani"}));
    EXPECT_EQ(system->activeWindow(), main);
}

TEST_F(ShellTest, ClosingFromTheDesktopReleasesWhatExitReleases)
{
    startWith("");
    // Takes the way of a window closed from outside instead of the Exit command; the loop must end
    // and the faces be released just the same.
    device->close(main);
    EXPECT_FALSE(run());
    EXPECT_FALSE(shell->images().facesLoaded());
}

TEST_F(ShellTest, PauseHidesTheBoardBlinksAndResumes)
{
    startWith("");
    const Pixel green = pixelRgb(0, 128, 0);
    // Turns client coordinates into those of the window's surface. Only y is shifted, as the
    // client area is as wide as the window, 675.
    auto boardPixel = [this](int x, int y) { return main->surface().pixel(x, main->clientArea().top + y); };
    // The point (43, 135) lies inside the card whose top left corner is at (15, 85), in column 0.
    const Pixel cardPixel = boardPixel(15 + 28, 85 + 50);
    // If the card were green at this point, the check for a hidden board would prove nothing.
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
    // The middle third: for a client height of 540, for example, it runs from y 180 to y 360.
    const Rect band{0, clientHeight / 3, 675, clientHeight - clientHeight / 3};
    auto inkInBand = [&] {
        int ink = 0;
        for (int y = band.top; y < band.bottom; ++y) {
            // Every second column is enough to tell the word from a plain green band, and the
            // count of 100 applies to these samples.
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
    // Zero also means that no card shows through in the band while the game is paused.
    EXPECT_EQ(inkInBand(), 0);

    device->key(main, VK_F3);
    run();
    EXPECT_EQ(shell->state().paused, 0);
    EXPECT_EQ(shell->state().gameRunning, 1);
    EXPECT_EQ(main->text(), dealCaption(shell->dealNumber()));
    EXPECT_EQ(menuItemText(getMenu(main), command::Pause), "&Pause\tF3");
    EXPECT_EQ(boardPixel(15 + 28, 85 + 50), cardPixel);
}

TEST_F(ShellTest, DealWhilePausedResumesAndDealsANewGame)
{
    startWith("");
    // Both keys are queued before anything is handled, so F2 meets a game that is already paused.
    device->key(main, VK_F3).key(main, VK_F2);
    run();
    EXPECT_EQ(shell->state().paused, 0);
    EXPECT_EQ(shell->state().gameRunning, 1);
    // dealNumber() is asked after the new deal, so this would fail if resuming put back the
    // caption of the game before.
    EXPECT_EQ(main->text(), dealCaption(shell->dealNumber()));
    EXPECT_EQ(shell->state().dealtCount, 30);
}

TEST_F(ShellTest, MenuHintsShowInTheStatusStripAndHoldTheAnimation)
{
    startWith("");
    // The low word holds the item's flags and the high word the menu. Flags of 0xFFFF with no
    // menu, as sent below, mean that the menu has closed.
    system->sendMessage(main, WM_MENUSELECT, command::Deal, makeLParam(0, 1));
    EXPECT_EQ(shell->state().animationHold, 1);
    system->sendMessage(main, WM_MENUSELECT, 0, makeLParam(0xFFFF, 0));
    EXPECT_EQ(shell->state().animationHold, 0);
}

// The classic game: start-up draws the stock's delay and then the deck; a
// new game draws the deck and then the delay, every time seeded from the
// clock.
TEST_F(ShellTest, GamesAreDealtFromTheDrawsOfTheShellsGenerator)
{
    // The draws must stand in the order they are taken: delay and deck at start-up, then deck and
    // delay for F2. The largest draw, 32767, gives the longest delay here, 20, and 0 gives 1.
    std::vector<int> draws{32767};  // start-up: a delay of 20
    const std::vector<int> deck = testsupport::highestFirstDeckDraws();
    draws.insert(draws.end(), deck.begin(), deck.end());
    draws.insert(draws.end(), deck.begin(), deck.end());
    draws.push_back(0);  // F2: a delay of 1
    auto owned = std::make_unique<testsupport::ScriptedRandom>(draws);
    // Taken before the pointer is moved away. The move hands over ownership but leaves the object
    // where it is, so the reference holds as long as the shell keeps its generator.
    const testsupport::ScriptedRandom& random = *owned;
    startWith("[Defaults]\nClassic=1\n", std::move(owned));

    const std::vector<std::uint16_t> highestFirst = testsupport::highestFirstDeck();
    auto dealtDeck = [this] {
        // Entry 0 is skipped, as cards are numbered from 1.
        return std::vector<std::uint16_t>(shell->state().deckOrder.begin() + 1, shell->state().deckOrder.end());
    };
    EXPECT_EQ(shell->state().animationDelay, 20);
    EXPECT_EQ(dealtDeck(), highestFirst);
    // Cards 21..30 lie face up on columns 0..9: faces 32 down to 23.
    EXPECT_TRUE(showsFace(15, 85, 32));
    // Columns are 65 pixels apart, so column 9 starts at 15 + 585 = 600.
    EXPECT_TRUE(showsFace(15 + 65 * 9, 85, 23));

    device->key(main, VK_F2);
    run();
    EXPECT_EQ(shell->state().animationDelay, 1);
    EXPECT_EQ(dealtDeck(), highestFirst);
    // All scripted draws were used and no more, so neither game took an extra one.
    EXPECT_EQ(random.drawn(), draws.size());
    // Four seedings, one for each group of draws: a delay and a deck for each of the two games.
    // The fixed clock makes them all equal.
    EXPECT_EQ(random.seeds, std::vector<std::uint32_t>(4, 777'777));
}

TEST_F(ShellTest, SecondGameAfterTheLastDealGraysUndoAndRemove)
{
    startWith("");
    for (int deal = 1; deal <= 8; ++deal) {
        space();
    }
    ASSERT_FALSE(grayed(command::Remove));
    // Sets only the menu item, with no move made, so the graying after the new deal can be seen.
    shell->setMenuItemEnabled(command::Undo, true);  // as a move would

    // The new deal may ask whether to give up the game in play. answerYes answers that question,
    // and does nothing when no box is up.
    device->key(main, VK_F2).call([this] { answerYes(); });
    run();
    EXPECT_EQ(shell->state().dealtCount, 30);
    EXPECT_EQ(shell->state().removeAvailable, 0);
    EXPECT_EQ(shell->state().undoAvailable, 0);
    EXPECT_TRUE(grayed(command::Undo));
    EXPECT_TRUE(grayed(command::Remove));
    EXPECT_FALSE(grayed(command::Save));
    EXPECT_FALSE(grayed(command::Pause));
}

// The caption is kept in 30 bytes while paused: up to 29 characters come back.
TEST_F(ShellTest, PauseAndResumeGiveBackTheCaptionCutToTwentyNineCharacters)
{
    startWith("");
    // The second caption has exactly 29 characters and comes back whole; the third has 30 and
    // loses its last letter, as the thirtieth byte is taken by the terminator.
    const std::pair<std::string, std::string> captions[] = {
        {"Kovani - FRIDAY.KVN", "Kovani - FRIDAY.KVN"},
        {"Kovani - 29 characters, just.", "Kovani - 29 characters, just."},
        {"Kovani - 30 characters exactly", "Kovani - 30 characters exactl"},
        {"Kovani - /home/player/games/a long name.KVN", "Kovani - /home/player/games/a"},
    };
    for (const auto& [caption, resumed] : captions) {
        // The caption is set directly, so the cut can be tested without a saved game of each name.
        // Every round ends resumed, ready for the next pause.
        system->setWindowText(main, caption);
        device->key(main, VK_F3);
        run();
        EXPECT_EQ(main->text(), "Kovani (Paused...)");
        device->key(main, VK_F3);
        run();
        EXPECT_EQ(main->text(), resumed);
    }
}

TEST_F(ShellTest, EveryMessageShowsItsTextInABoxCaptionedKovani)
{
    startWith("[Defaults]\nAutoDeal=0\n");
    const std::pair<Message, std::string> messages[] = {
        {Message::NoMoreCards, "There are no more cards"},
        {Message::Won, "Congratulations, you've won!!"},
        {Message::GameOver, "Game over!!"},
        {Message::GraphicError, "Graphic Error"},
        {Message::FileIoError, "File I/O Error"},
        {Message::MemoryError, "Memory Error"},
        {Message::CannotCreateGameFile, "Unable to create game file specified"},
        {Message::CannotOpenGameFile, "Unable to open game file specified"},
        {Message::WildcardsNotAllowed, "Wildcards are not allowed"},
        {Message::FileExistsOverwrite, "File already exists. Overwrite?"},
        {Message::NotAGameFile, "Incompatible or not a KOVANI file"},
    };
    for (const auto& [message, text] : messages) {
        // Queued in every round, as showMessage returns only after its box has been answered.
        device->call([this] { device->key(system->activeWindow(), VK_RETURN); });
        // Icon and buttons are the same for all messages, so only the text depends on the message.
        shell->showMessage(message, MessageIcon::Stop, MessageButtons::Ok, false);
        ASSERT_FALSE(device->messageBoxes().empty());
        EXPECT_EQ(device->messageBoxes().back().text, text);
        EXPECT_EQ(device->messageBoxes().back().caption, "Kovani");
    }
    // One box for each message: none was skipped and none shown twice.
    EXPECT_EQ(device->messageBoxes().size(), std::size(messages));
}

// A menu item's hint stands at the left of the status strip, from x 3,
// while the item is highlighted; closing the menu blanks it.
TEST_F(ShellTest, MenuHintsStandAtTheLeftOfTheStatusStrip)
{
    startWith("");
    Window* strip = shell->statusWindow();
    const Rect client = strip->clientArea();
    ASSERT_EQ(client.height(), 20);
    // Only the left half of the strip is compared: 675 / 2 = 337, rounded down.
    const Rect hintHalf{client.left, client.top, client.left + 337, client.bottom};
    // Builds the expected picture itself, white with the hint in colour 0 from x 3, and asks for
    // no differing pixel. An empty hint therefore means a plain white half.
    auto expectHint = [&](const std::string& hint) {
        Bitmap expected(hintHalf.width(), hintHalf.height());
        expected.fill(pixelRgb(255, 255, 255));
        testsupport::drawTextInto(expected, hint, {3, 0, 675, 20}, 0);
        const Bitmap shown = testsupport::cut(strip->surface(), hintHalf);
        testsupport::PictureOnFailure picture(shown, hint);
        EXPECT_EQ(testsupport::differingPixels(shown, expected), 0) << hint;
    };
    expectHint("");

    const std::pair<int, std::string> hints[] = {
        {command::Deal, "Deal a new game"},
        {command::Remove, "Remove a completed card set"},
        {command::About, "Display version information"},
    };
    for (const auto& [id, hint] : hints) {
        // The items follow each other without closing the menu, so leftovers of a longer hint
        // under a shorter one would show as differing pixels.
        system->sendMessage(main, WM_MENUSELECT, static_cast<WParam>(id), makeLParam(0, 1));
        expectHint(hint);
    }
    system->sendMessage(main, WM_MENUSELECT, 0, makeLParam(0xFFFF, 0));
    expectHint("");
}

}  // namespace
}  // namespace kovani
