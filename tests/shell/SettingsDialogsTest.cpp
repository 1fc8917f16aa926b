// SPDX-License-Identifier: GPL-3.0-or-later
// The Deck and Preference dialogs in the running game: what the main window
// does with their results, and what reaches kovani.ini.

#include "tests/shell/ShellFixture.h"

#include "display/DeckDialog.h"
#include "display/StatusLine.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/gdi/BitmapLoading.h"
#include "platform/helpviewer/HelpViewer.h"
#include "platform/ui/Controls.h"
#include "shell/PreferenceDialog.h"
#include "shell/SettingsStore.h"
#include "tests/support/FolderWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace kovani {
namespace {

using namespace platform;

// Reads the file byte for byte, so the tests can compare its exact text, line ends and key order
// included. A missing file reads as an empty string, the same as an empty one.
std::string iniText()
{
    std::ifstream in(*profilePath("kovani.ini"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- Deck -------------------------------------------------------------------

using DeckCommandTest = test::ShellFixture;

// The first press of a double-click frames the sample and the second takes
// it: the stock and every face-down card show the new back at once, and the
// next start finds the deck in kovani.ini.
TEST_F(DeckCommandTest, DoubleClickOnASampleShowsItsBackOnTheBoardAndKeepsIt)
{
    startWith("");
    // Bitmap ids don't simply count up with the deck: Deck 3 is looked for as 104 in the next
    // test, Deck 4 below as 201. Checking 101 first proves that the 201 seen later comes from the
    // dialog.
    ASSERT_TRUE(showsBitmap(600, 10, 101));
    // The script is queued before the command is posted, and run() then works through both. The
    // dialog doesn't exist yet at this point, so the script asks for the active window only when
    // it is called.
    device->call([this] { device->click(system->activeWindow(), {30, 100}).click(system->activeWindow(), {30, 100}); });
    system->postMessage(main, WM_COMMAND, command::Deck, 0);
    run();
    EXPECT_EQ(system->activeWindow(), main);
    EXPECT_EQ(shell->settings().Deck, 4);
    EXPECT_EQ(loadSettings().Deck, 4);
    // The game started from an empty file, so comparing the whole text also shows that no key but
    // Deck was written.
    EXPECT_EQ(iniText(), "[Defaults]\nDeck=4\n");
    EXPECT_TRUE(showsBitmap(600, 10, 201)) << "the stock";
    for (int column = 0; column < kColumnCount; ++column) {
        // Columns are 65 apart from x 15, so column 2 is checked at x 145. Each is checked at two
        // heights, y 75 and 80.
        const int x = 15 + 65 * column;
        EXPECT_TRUE(showsBitmap(x, 75, 201, 5)) << "column " << column;
        EXPECT_TRUE(showsBitmap(x, 80, 201, 5)) << "column " << column;
    }
}

// Ok writes the deck even when it is the one already chosen; Cancel after
// presses on other samples writes nothing and changes nothing on the board.
TEST_F(DeckCommandTest, OkRewritesTheSameDeckAndCancelLeavesEverythingAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(Window*)> script;
        // How often kovani.ini must be replaced by a file moved over it. The text is the same
        // before and after in both cases, so only this count tells a rewrite from no write at all.
        int replacements;
    };
    const Case cases[] = {
        {"Ok, same deck", [this](Window* d) { device->key(d, VK_RETURN); }, 1},
        {"presses, then Cancel",
         [this](Window* d) {
             device->click(d, {20, 20}).click(d, {160, 90}).click(d, {240, 30});
             device->click(d, centreOf(getDlgItem(d, 102)));
         },
         0},
    };
    for (const Case& c : cases) {
        startWith("[Defaults]\nDeck=3\n");
        const GameState before = shell->state();
        // Made after startWith(), so that setting up the file isn't counted. It watches the
        // folder, because a replacement arrives as a move into the folder under the name
        // kovani.ini.
        test::FolderWatch watch(profilePath("kovani.ini")->parent_path());
        device->call([&] { c.script(system->activeWindow()); });
        system->postMessage(main, WM_COMMAND, command::Deck, 0);
        run();
        EXPECT_EQ(watch.count(IN_MOVED_TO, "kovani.ini"), c.replacements) << c.name;
        EXPECT_EQ(iniText(), "[Defaults]\nDeck=3\n") << c.name;
        EXPECT_EQ(shell->settings().Deck, 3) << c.name;
        EXPECT_TRUE(shell->state() == before) << c.name;
        EXPECT_TRUE(showsBitmap(600, 10, 104)) << c.name;
    }
}

// "Faces for colour-blind eyes" and Ok: the faces on the board are drawn
// from the other set at once, and the next start keeps them, but not the
// classic game, which ignores the key.
TEST_F(DeckCommandTest, ColourBlindFacesShowOnTheBoardAtOnceAndAtTheNextStart)
{
    // Every column's top card, those the dialog covered and the others.
    const auto showsTopFace = [this](bool marked) {
        for (const Column& column : shell->state().columns) {
            const CardRecord& top = shell->state().cards[column.top()];
            const std::optional<Bitmap> face =
                loadBitmap(resources::kovaniResources(), (marked ? CardImages::kMarkedFaceBase : 0) + top.face);
            if (!face || !showsImage(top.x, top.y, *face, kCardSize)) {
                return false;
            }
        }
        return true;
    };
    startWith("[Defaults]\nDeck=2\n");
    ASSERT_TRUE(showsTopFace(false));
    device->call([this] {
        Window* d = system->activeWindow();
        device->click(d, centreOf(getDlgItem(d, DeckDialog::kColourBlindId)));
        device->click(d, centreOf(getDlgItem(d, DeckDialog::kOkId)));
    });
    system->postMessage(main, WM_COMMAND, command::Deck, 0);
    run();
    EXPECT_TRUE(shell->settings().colourBlindFaces());
    EXPECT_EQ(iniText(), "[Defaults]\nDeck=2\nColourBlindFaces=1\n");
    EXPECT_TRUE(showsTopFace(true)) << "at once";

    startWith("[Defaults]\nDeck=2\nColourBlindFaces=1\n");
    EXPECT_TRUE(showsTopFace(true)) << "at the next start";
    startWith("[Defaults]\nDeck=2\nColourBlindFaces=1\nClassic=1\n");
    EXPECT_TRUE(showsTopFace(false)) << "in the classic game";
}

// --- Preference -------------------------------------------------------------

constexpr int kAutoDeal = PreferenceDialog::kAutoDealId;
// These ids must follow kAutoDeal without gaps and in the order of Flags: the tests use id -
// kAutoDeal as an index and loop from kAutoDeal to kBeep.
constexpr int kTimedGame = PreferenceDialog::kTimedGameId;
constexpr int kStatusBar = PreferenceDialog::kStatusBarId;
constexpr int kBeep = PreferenceDialog::kBeepId;

// AutoDeal, TimedGame, StatusBar, Beep.
using Flags = std::array<int, 4>;

// The order here must match the control ids above, or a click on one box would be checked against
// another setting.
Flags flagsOf(const Settings& s) { return {s.AutoDeal, s.TimedGame, s.StatusBar, s.Beep}; }

// Drives the Preference dialog with clicks and keys, and compares the right part of the status
// strip, pixel by pixel, with a picture the test draws itself.
class PreferenceTest : public test::ShellFixture {
protected:
    // Opens the dialog from the menu's command; `script` gets the dialog.
    void openPreference(const std::function<void(Window*)>& script)
    {
        // The script is captured by value and runs once the posted command has brought the dialog
        // up, which is why the active window is looked up inside the callback.
        device->call([this, script] { script(system->activeWindow()); });
        system->postMessage(main, WM_COMMAND, command::Preference, 0);
        run();
    }

    void click(Window* dialog, int id) { device->click(dialog, centreOf(getDlgItem(dialog, id))); }

    // What the status strip shows right of its middle.
    Bitmap statusRight() const
    {
        const Window* strip = shell->statusWindow();
        const Rect client = strip->clientArea();
        // The strip's place is added to the origin of the main window's client area because the
        // picture is cut from the main window's frame. So this also works while the strip is
        // hidden, and then gives what the main window shows there.
        const Point origin = main->clientArea().topLeft() + strip->rect().topLeft();
        const Rect right{client.left + 338, client.top, client.right, client.bottom};
        return testsupport::cut(*device->frame(main), right.translated(origin));
    }

    Bitmap expectedStatusRight(bool timed) const
    {
        // The picture is 337 wide, from x 338 of the strip to 675. The text is right-aligned in
        // the first 332 of these, so it ends 5 pixels before the edge. The size must equal that of
        // the cut in statusRight() for the comparison to hold.
        Bitmap expected(675 - 338, 20);
        expected.fill(pixelRgb(255, 255, 255));
        testsupport::drawTextInto(expected, StatusLine::statusText(timed, shell->state()), {0, 0, 332, 20}, dt::Right);
        return expected;
    }
};

// The dialog's result says whether it was accepted and whether the timed
// game changed; the boxes start from the settings and only Ok copies them
// into the settings and kovani.ini.
TEST_F(PreferenceTest, TheResultTellsCancelledAcceptedAndTimingChanged)
{
    startWith("[Defaults]\nAutoDeal=0\n");
    enum class End { Ok, Cancel, Esc, Close };
    struct Case {
        const char* name;
        Flags start;
        std::vector<int> clicks;
        End end;
        // 0 is cancelled, 1 accepted, and 3 accepted with TimedGame different from its start. The
        // case that clicks the box twice expects 1, since the final value counts and not the
        // clicks.
        int result;
        Flags after;
    };
    const Case cases[] = {
        {"nothing, Ok", {0, 1, 1, 0}, {}, End::Ok, 1, {0, 1, 1, 0}},
        {"status bar", {0, 0, 1, 1}, {kStatusBar}, End::Ok, 1, {0, 0, 0, 1}},
        {"beep and auto-deal", {0, 1, 1, 0}, {kBeep, kAutoDeal}, End::Ok, 1, {1, 1, 1, 1}},
        {"timed game", {0, 0, 1, 1}, {kTimedGame}, End::Ok, 3, {0, 1, 1, 1}},
        {"timed game twice", {1, 1, 1, 1}, {kTimedGame, kTimedGame}, End::Ok, 1, {1, 1, 1, 1}},
        {"all, Cancel", {0, 1, 1, 0}, {kAutoDeal, kTimedGame, kStatusBar, kBeep}, End::Cancel, 0, {0, 1, 1, 0}},
        {"Esc", {0, 0, 1, 1}, {kTimedGame, kStatusBar}, End::Esc, 0, {0, 0, 1, 1}},
        {"Close", {1, 1, 1, 1}, {kBeep}, End::Close, 0, {1, 1, 1, 1}},
    };
    const std::filesystem::path help = "kovani.hlp";
    int helpOpen = 0;
    for (const Case& c : cases) {
        // A separate Settings object, not the running game's, so each case can start from its own
        // flags whatever the file or the earlier cases hold.
        Settings settings;
        settings.AutoDeal = static_cast<std::uint16_t>(c.start[0]);
        settings.TimedGame = static_cast<std::uint16_t>(c.start[1]);
        settings.StatusBar = static_cast<std::uint16_t>(c.start[2]);
        settings.Beep = static_cast<std::uint16_t>(c.start[3]);
        // Taken anew for each case, because the Ok cases before it have changed the file.
        const std::string iniBefore = iniText();
        PreferenceDialog preference(settings, help, helpOpen);
        // Queued before showPreferenceDialog(), which returns only with the dialog's result. The
        // locals captured by reference therefore outlive the callbacks.
        device->call([&] {
            Window* dialog = system->activeWindow();
            EXPECT_EQ(dialog->text(), "Preference");
            Flags expected = c.start;
            for (int id : c.clicks) {
                click(dialog, id);
                // Each click flips one flag, so two clicks on the timed game go 1, 0, 1 and leave
                // the expected value as it started.
                expected[static_cast<std::size_t>(id - kAutoDeal)] ^= 1;
            }
            // A second callback, so that the queued clicks have reached the boxes before they are
            // read. dialog and expected are copied because they are locals of the outer callback,
            // which has ended by then.
            device->call([&, dialog, expected] {
                for (int id = kAutoDeal; id <= kBeep; ++id) {
                    EXPECT_EQ(isDlgButtonChecked(dialog, id), expected[static_cast<std::size_t>(id - kAutoDeal)] != 0)
                        << c.name << ": box " << id;
                }
                EXPECT_EQ(flagsOf(settings), c.start) << c.name << ": nothing before Ok";
                switch (c.end) {
                case End::Ok: click(dialog, PreferenceDialog::kOkId); break;
                case End::Cancel: click(dialog, PreferenceDialog::kCancelId); break;
                case End::Esc: device->key(dialog, VK_ESCAPE); break;
                case End::Close: device->close(dialog); break;
                }
            });
        });
        EXPECT_EQ(preference.showPreferenceDialog(main), c.result) << c.name;
        EXPECT_EQ(flagsOf(settings), c.after) << c.name;
        if (c.end == End::Ok) {
            EXPECT_EQ(flagsOf(loadSettings()), c.after) << c.name;
        } else {
            // The text is compared instead of the loaded flags: a case's start flags never went
            // into the file, which still holds what the last Ok wrote.
            EXPECT_EQ(iniText(), iniBefore) << c.name;
        }
    }
    EXPECT_EQ(helpOpen, 0);
}

// Switching the status bar takes effect when the dialog closes, and the
// game goes on as it was.
TEST_F(PreferenceTest, TheStatusBarShowsOrHidesAtOnceAndTheGameGoesOn)
{
    for (const bool on : {true, false}) {
        startWith(on ? "" : "[Defaults]\nStatusBar=0\n");
        // Moves the game on from its first deal, so that a new deal in place of the old game would
        // show in the state comparison below.
        space();
        ASSERT_EQ(shell->statusWindow()->visible(), on);
        const GameState before = shell->state();
        openPreference([this](Window* dialog) {
            click(dialog, kStatusBar);
            click(dialog, PreferenceDialog::kOkId);
        });
        EXPECT_EQ(shell->settings().StatusBar, on ? 0 : 1);
        EXPECT_EQ(shell->statusWindow()->visible(), !on);
        EXPECT_TRUE(shell->state() == before) << "the same game";
        EXPECT_FALSE(grayed(command::Pause));
        const Bitmap shown = statusRight();
        testsupport::PictureOnFailure picture(shown, on ? "hidden" : "shown");
        if (on) {
            // With the strip hidden, its area must have been repainted: a single pixel left over
            // that isn't the board's green would make the bounds non-empty.
            EXPECT_TRUE(testsupport::inkBounds(shown, pixelRgb(0, 128, 0)).empty()) << "the board's green";
        } else {
            EXPECT_EQ(testsupport::differingPixels(shown, expectedStatusRight(true)), 0);
        }
    }
}

// A game is timed or not from its start: switching the timed game deals a
// new game, without a question, timed as now set, with Pause to match.
TEST_F(PreferenceTest, SwitchingTheTimedGameDealsANewGame)
{
    for (const bool timed : {true, false}) {
        startWith(timed ? "" : "[Defaults]\nTimedGame=0\n");
        space();
        ASSERT_EQ(shell->state().dealtCount, 40);
        openPreference([this](Window* dialog) {
            click(dialog, kTimedGame);
            click(dialog, PreferenceDialog::kOkId);
        });
        EXPECT_EQ(shell->settings().TimedGame, timed ? 0 : 1);
        EXPECT_EQ(shell->state().dealtCount, 30) << "a new game";
        EXPECT_EQ(shell->state().gameRunning, 1);
        EXPECT_EQ(grayed(command::Pause), timed) << "Pause only in a timed game";
        EXPECT_TRUE(device->messageBoxes().empty());
        const Bitmap shown = statusRight();
        testsupport::PictureOnFailure picture(shown, timed ? "untimed" : "timed");
        EXPECT_EQ(testsupport::differingPixels(shown, expectedStatusRight(!timed)), 0);
    }

    // The classic game deals as its Deal does: no deal number, and its own
    // caption.
    startWith("[Defaults]\nClassic=1\n");
    space();
    openPreference([this](Window* dialog) {
        click(dialog, kTimedGame);
        click(dialog, PreferenceDialog::kOkId);
    });
    EXPECT_EQ(shell->state().dealtCount, 30) << "a new game";
    EXPECT_EQ(shell->dealNumber(), 0u);
    EXPECT_EQ(main->text(), "Kovani");
}

// The main window acts on the net change as well: the box ends where it began, so the game keeps
// its 40 dealt cards and Pause stays available.
TEST_F(PreferenceTest, TheTimedGameSwitchedTwiceDealsNothing)
{
    startWith("");
    space();
    openPreference([this](Window* dialog) {
        click(dialog, kTimedGame);
        click(dialog, kTimedGame);
        click(dialog, PreferenceDialog::kOkId);
    });
    EXPECT_EQ(shell->settings().TimedGame, 1);
    EXPECT_EQ(shell->state().dealtCount, 40);
    EXPECT_FALSE(grayed(command::Pause));
}

// Ok is no default button and IDOK is not handled: Enter does nothing,
// also on a check box; Esc cancels.
TEST_F(PreferenceTest, EnterDoesNothingAndEscCancels)
{
    startWith("");
    const std::string iniBefore = iniText();
    bool open = false;
    openPreference([&](Window* dialog) {
        // Three Tabs bring the focus to the status bar box and Space clears it. The change exists
        // only in the dialog, so the setting must still be 1 after Enter and after Esc.
        device->key(dialog, VK_TAB).key(dialog, VK_TAB).key(dialog, VK_TAB).key(dialog, VK_SPACE);
        device->call([&, dialog] {
            EXPECT_EQ(system->focus(), getDlgItem(dialog, kStatusBar));
            EXPECT_FALSE(isDlgButtonChecked(dialog, kStatusBar)) << "Space switched it";
            device->key(dialog, VK_RETURN);
            device->call([&, dialog] {
                // Noted one callback after Enter, when the key has been handled. open starts as
                // false, so the check at the end also fails if this step is never reached.
                open = system->isWindow(dialog);
                EXPECT_EQ(shell->settings().StatusBar, 1);
                device->key(dialog, VK_ESCAPE);
            });
        });
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(system->activeWindow(), main);
    EXPECT_EQ(shell->settings().StatusBar, 1);
    EXPECT_TRUE(shell->statusWindow()->visible());
    EXPECT_EQ(iniText(), iniBefore);
}

// Help is opened from inside the dialog, and the dialog is cancelled only after the topic is
// checked. That shows both that the dialog survives opening help and that the viewer survives the
// dialog.
TEST_F(PreferenceTest, HelpOpensAtPreferenceWithTheDialogStillOpen)
{
    startWith("");
    bool open = false;
    openPreference([&](Window* dialog) {
        click(dialog, PreferenceDialog::kHelpId);
        device->call([&, dialog] {
            open = system->isWindow(dialog);
            EXPECT_NE(shell->helpOpen(), 0);
            ASSERT_NE(HelpViewer::find(), nullptr);
            const HelpTopic* topic = HelpViewer::of(HelpViewer::find())->topic();
            ASSERT_NE(topic, nullptr);
            // The topic is recognised by its keyword, so its title and text can change without
            // breaking the test.
            EXPECT_NE(std::find(topic->keywords.begin(), topic->keywords.end(), "Preference"), topic->keywords.end());
            click(dialog, PreferenceDialog::kCancelId);
        });
    });
    EXPECT_TRUE(open);
    EXPECT_NE(HelpViewer::find(), nullptr) << "help stays open after the dialog";
}

// The four keys reach kovani.ini in order, in one read and one replacement
// of the file.
TEST_F(PreferenceTest, OkWritesTheFourKeysInOneUpdateOfTheFile)
{
    // Deck=2 is there to show that a key the dialog doesn't own survives the update and stays
    // first.
    startWith("[Defaults]\nDeck=2\n");
    test::FolderWatch watch(profilePath("kovani.ini")->parent_path());
    openPreference([this](Window* dialog) {
        click(dialog, kBeep);
        click(dialog, PreferenceDialog::kOkId);
    });
    EXPECT_EQ(watch.count(IN_OPEN, "kovani.ini"), 1);
    // Counted for any name: one new file is created in the folder, and one move puts it in place
    // as kovani.ini. The two IN_MOVED_TO counts together rule out a move to another name.
    EXPECT_EQ(watch.count(IN_CREATE), 1);
    EXPECT_EQ(watch.count(IN_MOVED_TO), 1);
    EXPECT_EQ(watch.count(IN_MOVED_TO, "kovani.ini"), 1);
    // Compared last, since iniText() opens the file itself and would add to the IN_OPEN count.
    // Only Beep was clicked, yet all four keys are written, the other three with the values they
    // already had.
    EXPECT_EQ(iniText(), "[Defaults]\nDeck=2\nAutoDeal=1\nTimedGame=1\nStatusBar=1\nBeep=0\n");
}

}  // namespace
}  // namespace kovani
