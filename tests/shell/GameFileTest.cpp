// SPDX-License-Identifier: GPL-3.0-or-later
// Saved games as the player meets them: the game file dialog in both modes
// with its folder and file lists, Save and Restore with their messages, the
// restore at start-up, and the caption across a pause.

#include "tests/shell/ShellFixture.h"

#include "platform/controls/ControlMessages.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/gdi/Font.h"
#include "platform/profile/ProfileFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"
#include "records/SavedGameLayout.h"
#include "tests/support/SavedGames.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace kovani {
namespace {

namespace fs = std::filesystem;
using namespace platform;

// Drives the save and restore dialog with scripted keys and clicks and checks the files, lists,
// captions and game state that result. A test runs with a temporary folder as the current one,
// brings the game up with start, and opens the dialog with withDialog, whose callback runs while
// the dialog is open. Input is queued, so a callback that has to see the effect of a key queues a
// further device->call after it. Values seen inside are mostly kept in local variables and checked
// once withDialog has returned. The numbers here are the ids of the dialog's items.
constexpr int kOk = 101;
constexpr int kName = 103;
constexpr int kFiles = 104;
constexpr int kFolders = 105;
constexpr int kFolderPath = 106;

class GameFileTest : public test::ShellFixture {
protected:
    // The dialog opens on the current folder, which belongs to the whole process, so the old one
    // is noted before the change. TearDown goes back to it while folder_ still exists, since
    // members are destroyed later.
    void SetUp() override
    {
        std::error_code error;
        home_ = fs::current_path(error);
        fs::create_directory(games() / "sub");
        ASSERT_EQ(::chdir(games().c_str()), 0);
    }
    void TearDown() override
    {
        std::error_code error;
        fs::current_path(home_, error);
    }

    [[nodiscard]] const fs::path& games() const { return folder_.path(); }

    // Takes the command line first, while startGame wants the ini text first. beforeStart is the
    // place to queue answers to a box that opens during start-up, because nothing can be queued
    // from the test between the two.
    void start(const std::string& commandLine = "", const std::string& ini = "",
               const std::function<void()>& beforeStart = {})
    {
        startGame(ini, commandLine, nullptr, beforeStart);
    }

    Window* active() const { return system->activeWindow(); }

    // Opens the dialog of `command`, then runs `inside` in it.
    void withDialog(int command, const std::function<void(Window*)>& inside)
    {
        // Queued before the command is posted, and run once the dialog's own message loop takes
        // input. active() is therefore asked inside the call, when the dialog is the active
        // window; asked out here it would give the window active before.
        device->call([this, inside] { inside(active()); });
        system->postMessage(main, WM_COMMAND, static_cast<WParam>(command), 0);
        run();
    }

    // Answers the message box that the last scripted input opens, with
    // Enter (its default button) or by typing a button's letter, and notes
    // its text.
    void answerBox(std::vector<std::string>& texts, char letter = 0)
    {
        device->call([this, &texts, letter] {
            // Without a box a marker text is noted, so the test fails on a readable comparison
            // instead of reading the last element of an empty list. texts is held by reference and
            // must outlive the run that answers the box.
            if (device->messageBoxes().empty()) {
                texts.emplace_back("(no message box)");
                return;
            }
            texts.push_back(device->messageBoxes().back().text);
            if (letter != 0) {
                device->type(active(), std::string(1, letter));
            } else {
                device->key(active(), VK_RETURN);
            }
        });
    }

    // Where line `line` of a list box of the dialog lies, in the dialog's frame.
    Point lineOf(Window* dialog, int listId, int line) const
    {
        Window* list = getDlgItem(dialog, listId);
        const auto* font = reinterpret_cast<const Font*>(system->sendMessage(list, WM_GETFONT));
        const int height = font != nullptr ? font->metrics().height : 16;
        return system->clientToScreen(list, {10, line * height + height / 2}) - dialog->rect().topLeft();
    }

    [[nodiscard]] std::vector<std::string> items(Window* dialog, int listId) const
    {
        std::vector<std::string> all;
        const LResult count = sendDlgItemMessage(dialog, listId, LB_GETCOUNT);
        for (LResult i = 0; i < count; ++i) {
            // LB_GETTEXTLEN leaves out the closing zero, which LB_GETTEXT does write, hence the
            // extra byte. The string is then built up to that zero.
            std::vector<char> text(static_cast<std::size_t>(
                                       sendDlgItemMessage(dialog, listId, LB_GETTEXTLEN, static_cast<WParam>(i)))
                                   + 1);
            sendDlgItemMessage(dialog, listId, LB_GETTEXT, static_cast<WParam>(i),
                               reinterpret_cast<LParam>(text.data()));
            all.emplace_back(text.data());
        }
        return all;
    }

    test::TemporaryFolder folder_{"kovani-games"};
    fs::path home_;
};

TEST_F(GameFileTest, AGameOnTheCommandLineIsRestoredAtStartUp)
{
    GameState saved = testsupport::dealtGame(3);
    testsupport::writeSavedGame(games() / "FRIDAY.KVN", saved, 0);
    // The ini asks for a timed game and the saved game was untimed. The saved game wins for this
    // session, but the ini file must still hold its old text afterwards.
    start((games() / "FRIDAY.KVN").string(), "[Defaults]\nTimedGame=1\n");
    EXPECT_EQ(main->text(), "Kovani - FRIDAY");
    EXPECT_EQ(shell->state().columns, saved.columns);
    EXPECT_EQ(shell->state().gameFilePath, (games() / "FRIDAY.KVN").string());
    EXPECT_FALSE(grayed(command::Save));
    EXPECT_TRUE(grayed(command::Pause)) << "the game was saved untimed";
    EXPECT_EQ(shell->settings().TimedGame, 0);
    std::ifstream ini(*profilePath("kovani.ini"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ini), {}), "[Defaults]\nTimedGame=1\n");
}

TEST_F(GameFileTest, ALongPathIsKeptWhole)
{
    // Cut to 127 characters, as it once was, this path would name a folder.
    const fs::path deep = games() / std::string(60, 'a') / std::string(60, 'b') / std::string(60, 'c');
    fs::create_directories(deep);
    testsupport::writeSavedGame(deep / "far.kvn", testsupport::dealtGame(4));
    start((deep / "far.kvn").string());
    EXPECT_EQ(main->text(), "Kovani - far");
    // A game made by dealtGame(n) has 30 + 10 * n cards dealt: 70 for 4. A fresh deal has 30, so
    // the count tells a restored game from a new one.
    EXPECT_EQ(shell->state().dealtCount, 70);
    EXPECT_EQ(shell->state().gameFilePath, (deep / "far.kvn").string());
}

TEST_F(GameFileTest, AGameThatCannotBeRestoredAtStartUpIsSaidAndTheGameDealsAsUsual)
{
    std::vector<std::string> texts;
    // The box opens while the game is still starting, so its answer has to be queued through
    // beforeStart; after start returned it would come too late.
    start("no such game.kvn", "", [&] { answerBox(texts); });
    EXPECT_EQ(texts, std::vector<std::string>{"Unable to open game file specified"});
    EXPECT_EQ(main->text(), dealCaption(shell->dealNumber()));
    EXPECT_EQ(shell->state().dealtCount, 30) << "AutoDeal goes on";
}

TEST_F(GameFileTest, TheDialogOpensOnTheCurrentFolderAndRefusesWildcards)
{
    testsupport::writeSavedGame(games() / "FRIDAY.KVN", testsupport::dealtGame());
    testsupport::writeBytes(games() / "notes.txt", {});
    start();
    std::vector<std::string> texts;
    std::string caption;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    bool stillOpen = false;
    withDialog(command::Restore, [&](Window* dialog) {
        caption = dialog->text();
        files = items(dialog, kFiles);
        folders = items(dialog, kFolders);
        EXPECT_EQ(getDlgItemText(dialog, kName), "*.kvn");
        EXPECT_EQ(getDlgItemText(dialog, kFolderPath), games().string());
        device->key(dialog, VK_RETURN);
        answerBox(texts);
        // Queued behind the answer, so it looks at the dialog once the message box is gone. Esc
        // then closes the dialog, which would otherwise stay open after the refusal.
        device->call([&, dialog] {
            stillOpen = system->isWindow(dialog);
            device->key(dialog, VK_ESCAPE);
        });
    });
    EXPECT_EQ(caption, "Restore a Saved Game");
    EXPECT_EQ(files, std::vector<std::string>{"FRIDAY.KVN"}) << "*.kvn in any letter case, nothing else";
    EXPECT_EQ(folders, (std::vector<std::string>{"[..]", "[sub]"}));
    EXPECT_EQ(texts, std::vector<std::string>{"Wildcards are not allowed"});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(active(), main) << "Esc cancelled";
    EXPECT_EQ(main->text(), dealCaption(shell->dealNumber()));
}

TEST_F(GameFileTest, AnEmptyNameGraysOk)
{
    start();
    std::vector<bool> enabled;
    withDialog(command::Save, [&](Window* dialog) {
        device->key(dialog, VK_DELETE);  // the whole name is selected
        // The calls are nested so that the button is looked at after the deletion and again after
        // the letter, not before the keys have taken effect.
        device->call([&, dialog] {
            enabled.push_back(getDlgItem(dialog, kOk)->enabled());
            device->type(dialog, "f");
            device->call([&, dialog] {
                enabled.push_back(getDlgItem(dialog, kOk)->enabled());
                device->key(dialog, VK_ESCAPE);
            });
        });
    });
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
}

TEST_F(GameFileTest, SaveComposesThePathForcesTheExtensionAndKeepsTheCaption)
{
    start();
    withDialog(command::Save, [&](Window* dialog) {
        EXPECT_EQ(dialog->text(), "Save a Game");
        device->type(dialog, "FRIDAY.TXT").key(dialog, VK_RETURN);
    });
    // The typed extension is replaced, not kept in front of the new one: FRIDAY.TXT becomes
    // FRIDAY.kvn. The title held in the state already names the file, while the window goes on
    // showing the deal.
    EXPECT_EQ(shell->state().gameFilePath, (games() / "FRIDAY.kvn").string());
    EXPECT_TRUE(fs::exists(games() / "FRIDAY.kvn"));
    EXPECT_EQ(fs::file_size(games() / "FRIDAY.kvn"), 1070u);
    EXPECT_EQ(std::string(shell->state().windowTitle.data()), "Kovani - FRIDAY");
    EXPECT_EQ(main->text(), dealCaption(shell->dealNumber())) << "saving leaves the caption";
}

// A name typed without ".kvn" keeps the old disks' 8 characters before the
// forced extension; a leading dot starts a name, as on this host.
TEST_F(GameFileTest, ATypedNameIsCutToEightCharactersAndALeadingDotStartsIt)
{
    struct Case {
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {"tournament", "tourname.kvn"},
        {".profile", ".profile.kvn"},
    };
    start();
    // The first name has ten letters and loses the last two. In the second the dot counts as one
    // of the eight characters; taken as the start of an extension, it would leave an empty name.
    for (const Case& c : cases) {
        withDialog(command::Save, [&](Window* dialog) { device->type(dialog, c.typed).key(dialog, VK_RETURN); });
        EXPECT_EQ(shell->state().gameFilePath, (games() / c.saved).string()) << c.typed;
        EXPECT_TRUE(fs::exists(games() / c.saved)) << c.typed;
    }
}

// Both wildcards are refused in a typed name, and the dialog stays open.
TEST_F(GameFileTest, ATypedNameWithAWildcardIsRefused)
{
    start();
    for (const char* typed : {"fri?ay", "fri*ay"}) {
        std::vector<std::string> texts;
        bool stillOpen = false;
        withDialog(command::Save, [&](Window* dialog) {
            device->type(dialog, typed).key(dialog, VK_RETURN);
            answerBox(texts);
            device->call([&, dialog] {
                stillOpen = system->isWindow(dialog);
                device->key(dialog, VK_ESCAPE);
            });
        });
        EXPECT_EQ(texts, std::vector<std::string>{"Wildcards are not allowed"}) << typed;
        EXPECT_TRUE(stillOpen) << typed;
        EXPECT_FALSE(fs::exists(games() / (std::string(typed) + ".kvn"))) << typed;
    }
}

TEST_F(GameFileTest, AtTheRootThePathHasOneSeparator)
{
    start();
    // The change comes after start, so that just the dialog sees the root as its folder. Joining
    // the folder, a separator and the name without care would give "//nogame.kvn" here.
    ASSERT_EQ(::chdir("/"), 0);
    std::vector<std::string> texts;
    std::vector<std::string> folders;
    withDialog(command::Restore, [&](Window* dialog) {
        folders = items(dialog, kFolders);
        device->type(dialog, "nogame").key(dialog, VK_RETURN);
        answerBox(texts);  // the restore that follows finds nothing
    });
    EXPECT_EQ(shell->state().gameFilePath, "/nogame.kvn");
    EXPECT_EQ(texts, std::vector<std::string>{"Unable to open game file specified"});
    // An assertion, because front() on an empty list is undefined.
    ASSERT_FALSE(folders.empty());
    EXPECT_NE(folders.front(), "[..]") << "no parent at the root";
    EXPECT_EQ(main->text(), dealCaption(shell->dealNumber()));
}

TEST_F(GameFileTest, FoldersAreChosenByAClickAndEnteredByADoubleClick)
{
    testsupport::writeSavedGame(games() / "sub" / "deep.kvn", testsupport::dealtGame(2));
    start();
    std::string afterClick;
    std::string path;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::string nameAfter;
    withDialog(command::Restore, [&](Window* dialog) {
        const Point sub = lineOf(dialog, kFolders, 1);
        device->click(dialog, sub);
        device->call([&, dialog, sub] {
            afterClick = getDlgItemText(dialog, kName);
            device->click(dialog, sub);  // the second click of a double-click
            device->call([&, dialog] {
                path = getDlgItemText(dialog, kFolderPath);
                files = items(dialog, kFiles);
                folders = items(dialog, kFolders);
                nameAfter = getDlgItemText(dialog, kName);
                // A double-click on a file accepts it.
                const Point deep = lineOf(dialog, kFiles, 0);
                device->click(dialog, deep).click(dialog, deep);
            });
        });
    });
    EXPECT_EQ(afterClick, "sub");
    EXPECT_EQ(path, (games() / "sub").string());
    EXPECT_EQ(files, std::vector<std::string>{"deep.kvn"});
    EXPECT_EQ(folders, std::vector<std::string>{"[..]"});
    EXPECT_EQ(nameAfter, "*.kvn");
    EXPECT_EQ(main->text(), "Kovani - deep");
    EXPECT_EQ(shell->state().dealtCount, 50);
    EXPECT_EQ(fs::current_path(), games() / "sub") << "the listed folder stays the current one";
}

TEST_F(GameFileTest, OverwritingAsksFirstInAnyLetterCase)
{
    testsupport::writeSavedGame(games() / "FRIDAY.KVN", testsupport::dealtGame(5));
    start();
    // The refusal has to come first: it must find the old file unharmed, with 80 cards dealt from
    // dealtGame(5), and the consent then replaces it by the new deal's 30. The typed name is in
    // lower case and still has to match FRIDAY.KVN.
    for (const char answer : {'n', 'y'}) {
        std::vector<std::string> texts;
        bool stillOpen = false;
        withDialog(command::Save, [&, answer](Window* dialog) {
            device->type(dialog, "friday").key(dialog, VK_RETURN);
            answerBox(texts, answer);
            if (answer == 'n') {
                device->call([&, dialog] {
                    stillOpen = system->isWindow(dialog);
                    EXPECT_EQ(getDlgItemText(dialog, kName), "friday");
                    device->key(dialog, VK_ESCAPE);
                });
            }
        });
        EXPECT_EQ(texts, std::vector<std::string>{"File already exists. Overwrite?"});
        const auto bytes = testsupport::readBytes(games() / "FRIDAY.KVN");
        EXPECT_EQ(bytes[SavedGameLayout::dealtCount.offset], answer == 'n' ? 80 : 30);
        EXPECT_EQ(stillOpen, answer == 'n');
    }
    // Three entries mean that the overwrite went into the existing file; a second file named
    // friday.kvn would make four.
    EXPECT_EQ(std::distance(fs::directory_iterator(games()), fs::directory_iterator()), 3)
        << "FRIDAY.KVN, sub and the high scores' kovani.scr";
}

// While paused the caption is kept apart from the one the dialog prepares:
// a save, a declined overwrite or a failed restore never puts another
// file's name on the window at the resume.
TEST_F(GameFileTest, ThePauseKeepsItsOwnCaptionThroughTheDialog)
{
    testsupport::writeSavedGame(games() / "taken.kvn", testsupport::dealtGame(1));
    start();
    device->key(main, VK_F3);
    run();
    ASSERT_EQ(main->text(), "Kovani (Paused...)");
    std::vector<std::string> texts;
    // Three dialogs follow during one pause: a save that succeeds, an overwrite that is declined
    // and a restore that fails. The first shows no message box, so texts ends up with two entries.
    withDialog(command::Save, [&](Window* dialog) { device->type(dialog, "saved").key(dialog, VK_RETURN); });
    withDialog(command::Save, [&](Window* dialog) {
        device->type(dialog, "taken").key(dialog, VK_RETURN);
        answerBox(texts, 'n');
        device->call([&, dialog] { device->key(dialog, VK_ESCAPE); });
    });
    withDialog(command::Restore, [&](Window* dialog) {
        device->type(dialog, "missing").key(dialog, VK_RETURN);
        answerBox(texts);
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"File already exists. Overwrite?", "Unable to open game file specified"}));
    EXPECT_TRUE(fs::exists(games() / "saved.kvn"));
    EXPECT_EQ(testsupport::readBytes(games() / "saved.kvn")[SavedGameLayout::gameRunning.offset], 1)
        << "a paused game is saved as running";
    EXPECT_EQ(main->text(), "Kovani (Paused...)");
    device->key(main, VK_F3);
    run();
    // The resume brings back the deal's caption, although "saved", "taken" and "missing" were
    // typed in the meantime.
    EXPECT_EQ(main->text(), dealCaption(shell->dealNumber()));

    // A restore that succeeds during a pause resumes with the game's name.
    device->key(main, VK_F3);
    run();
    withDialog(command::Restore, [&](Window* dialog) { device->type(dialog, "taken").key(dialog, VK_RETURN); });
    // The restore itself ends the pause, with no second F3. The 40 cards checked below are those
    // of dealtGame(1), so the state was replaced along with the caption.
    EXPECT_EQ(shell->state().paused, 0);
    EXPECT_EQ(main->text(), "Kovani - taken");
    EXPECT_EQ(shell->state().dealtCount, 40);
}

}  // namespace
}  // namespace kovani
