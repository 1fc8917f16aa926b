// SPDX-License-Identifier: GPL-3.0-or-later
// The Hall of Fame in the running game: the Winner dialog that enters a
// name, the High Scores dialog that shows and erases the table, and
// kovani.scr in the folder the game started in.

#include "tests/shell/ShellFixture.h"

#include "platform/dialogs/DialogItems.h"
#include "platform/gdi/BitmapLoading.h"
#include "platform/ui/Controls.h"
#include "shell/HighScoreDialogs.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FolderWatch.h"
#include "tests/support/HighScoreFiles.h"
#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovani {
namespace {

namespace fs = std::filesystem;
using namespace platform;
using testsupport::Bytes;
using testsupport::highScoreFile;
using testsupport::readBytes;
using testsupport::Winner;
using testsupport::writeBytes;
using Lines = std::vector<std::string>;

constexpr int kName = HighScoreDialogs::kNameId;
constexpr int kList = HighScoreDialogs::kListId;
constexpr int kErase = HighScoreDialogs::kEraseId;

class HighScoresTest : public test::ShellFixture {
protected:
    [[nodiscard]] fs::path scoreFile() const { return workFolder() / "kovani.scr"; }

    // Starts the game over a kovani.scr of `winners`.
    void startWithTable(const std::vector<Winner>& winners, const std::string& ini = "")
    {
        writeBytes(scoreFile(), highScoreFile(winners));
        startWith(ini);
    }

    // Runs the Winner dialog for `points` as the end of a game does;
    // `inside` gets the dialog.
    int win(int points, const std::function<void(Window*)>& inside)
    {
        shell->state().finalScore = static_cast<std::int16_t>(points);
        device->call([this, inside] { inside(system->activeWindow()); });
        return shell->showWinnerDialog();
    }

    // Types `name` and presses Enter.
    std::function<void(Window*)> enter(const std::string& name)
    {
        return [this, name](Window* dialog) { device->type(dialog, name).key(dialog, VK_RETURN); };
    }

    // Opens the High Scores dialog from the menu's command; `inside` gets it.
    void openScores(const std::function<void(Window*)>& inside)
    {
        device->call([this, inside] { inside(system->activeWindow()); });
        system->postMessage(main, WM_COMMAND, command::HighScores, 0);
        run();
    }

    // The lines of the High Scores dialog's list, and the one selected.
    static Lines lines(Window* dialog)
    {
        Lines out;
        const auto count = static_cast<int>(sendDlgItemMessage(dialog, kList, LB_GETCOUNT));
        for (int i = 0; i < count; ++i) {
            std::string line(static_cast<std::size_t>(sendDlgItemMessage(dialog, kList, LB_GETTEXTLEN, i)) + 1, '\0');
            sendDlgItemMessage(dialog, kList, LB_GETTEXT, i, reinterpret_cast<LParam>(line.data()));
            line.pop_back();
            out.push_back(line);
        }
        return out;
    }

    // What the High Scores dialog lists now, read inside it; it then ends
    // with Esc.
    Lines listedNow()
    {
        Lines listed;
        openScores([&](Window* dialog) {
            listed = lines(dialog);
            device->key(dialog, VK_ESCAPE);
        });
        return listed;
    }

    // True when the dialog's last frame shows the trophy at (x, y) of its
    // client area.
    bool showsTrophy(const Window* dialog, int x, int y) const
    {
        const std::optional<Bitmap> trophy = loadBitmap(resources::kovaniResources(), "TROPHY");
        const Bitmap* frame = device->frame(dialog);
        if (!trophy || frame == nullptr) {
            return false;
        }
        const Rect client = dialog->clientArea();
        const Rect place = Rect::ofSize(client.left + x, client.top + y, trophy->width(), trophy->height());
        return testsupport::differingPixels(testsupport::cut(*frame, place), *trophy) == 0;
    }
};

// The first start leaves an empty kovani.scr, and the dialog lists nothing
// under its two trophies. Ok and Esc end it with 1, Close with 0.
TEST_F(HighScoresTest, TheFirstStartMakesAnEmptyTableThatTheDialogShows)
{
    startWith("");
    ASSERT_TRUE(fs::is_regular_file(scoreFile()));
    EXPECT_EQ(fs::file_size(scoreFile()), 0u);

    struct Case {
        const char* name;
        std::function<void(Window*)> end;
        int result;
    };
    const Case cases[] = {
        {"Ok", [this](Window* d) { device->click(d, centreOf(getDlgItem(d, HighScoreDialogs::kScoresOkId))); }, 1},
        {"Esc", [this](Window* d) { device->key(d, VK_ESCAPE); }, 1},
        {"Close", [this](Window* d) { device->close(d); }, 0},
    };
    for (const Case& c : cases) {
        bool looked = false;
        device->call([&] {
            Window* dialog = system->activeWindow();
            looked = true;
            EXPECT_EQ(dialog->text(), "High Scores") << c.name;
            EXPECT_EQ(lines(dialog), Lines{}) << c.name;
            EXPECT_TRUE(showsTrophy(dialog, 35, 35)) << c.name;
            EXPECT_TRUE(showsTrophy(dialog, 35, 130)) << c.name;
            c.end(dialog);
        });
        EXPECT_EQ(shell->showHighScoresDialog(), c.result) << c.name;
        EXPECT_TRUE(looked) << c.name;
        EXPECT_EQ(system->activeWindow(), main) << c.name;
    }
    EXPECT_EQ(fs::file_size(scoreFile()), 0u);
}

// Enter, with the focus on Ok as the dialog opens, ends it as Ok does; in
// the classic game, whose dialog has no default button, it does nothing.
TEST_F(HighScoresTest, EnterEndsTheDialogAsOkButNotInTheClassicGame)
{
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic" : "with the additions");
        startWithTable({{"Bea", 900}}, classic ? "[Defaults]\nClassic=1\n" : "");
        bool openAfterEnter = false;
        device->call([&] {
            Window* dialog = system->activeWindow();
            ASSERT_EQ(dialog->text(), "High Scores");
            device->key(dialog, VK_RETURN).call([&, dialog] {
                openAfterEnter = system->isWindow(dialog);
                if (openAfterEnter) {
                    device->close(dialog);
                }
            });
        });
        EXPECT_EQ(shell->showHighScoresDialog(), classic ? 0 : 1);
        EXPECT_EQ(openAfterEnter, classic);
        EXPECT_EQ(system->activeWindow(), main);
    }
}

// A win takes its place under the typed name: after the equal scores, ahead
// of lower ones; the tenth drops out of a full table. The file and the list
// both show it.
TEST_F(HighScoresTest, AWinnerTakesTheirPlaceInTheFileAndTheList)
{
    struct Case {
        const char* name;
        std::vector<Winner> before;
        int points;
        std::vector<Winner> after;
        Lines listed;
    };
    std::vector<Winner> full = testsupport::fullTable();
    std::vector<Winner> fullAfter = full;
    fullAfter.insert(fullAfter.begin() + 5, Winner{"Ann", 550});
    fullAfter.pop_back();
    const Case cases[] = {
        {"third of four",
         {{"Bea", 900}, {"Cid", 700}, {"Dan", 250}},
         700,
         {{"Bea", 900}, {"Cid", 700}, {"Ann", 700}, {"Dan", 250}},
         {"Bea\t900", "Cid\t700", "Ann\t700", "Dan\t250"}},
        {"full table",
         full,
         550,
         fullAfter,
         {"P1\t1000", "P2\t900", "P3\t800", "P4\t700", "P5\t600", "Ann\t550", "P6\t500", "P7\t400", "P8\t300",
          "P9\t200"}},
        {"negative score", {{"Bea", 900}, {"Cid", 20}}, -35, {{"Bea", 900}, {"Cid", 20}, {"Ann", -35}},
         {"Bea\t900", "Cid\t20", "Ann\t-35"}},
    };
    for (const Case& c : cases) {
        startWithTable(c.before);
        bool looked = false;
        EXPECT_EQ(win(c.points,
                      [&](Window* dialog) {
                          looked = true;
                          EXPECT_EQ(dialog->text(), "Winner");
                          EXPECT_EQ(system->focus(), getDlgItem(dialog, kName));
                          EXPECT_TRUE(showsTrophy(dialog, 25, 35));
                          enter("Ann")(dialog);
                      }),
                  1)
            << c.name;
        EXPECT_TRUE(looked) << c.name;
        EXPECT_EQ(readBytes(scoreFile()), highScoreFile(c.after)) << c.name;
        EXPECT_EQ(fs::file_size(scoreFile()), 1 + 32 * c.after.size()) << c.name;
        EXPECT_EQ(shell->highScores().count(), static_cast<int>(c.after.size())) << c.name;
        EXPECT_EQ(shell->highScores().lowest(), c.after.back().points) << c.name;
        Lines listed;
        LResult selected = LB_ERR;
        openScores([&](Window* dialog) {
            listed = lines(dialog);
            selected = sendDlgItemMessage(dialog, kList, LB_GETCURSEL);
            device->click(dialog, centreOf(getDlgItem(dialog, HighScoreDialogs::kScoresOkId)));
        });
        EXPECT_EQ(listed, c.listed) << c.name;
        EXPECT_EQ(selected, 0) << c.name;
    }
}

// An empty name is entered as "No Name"; a name is kept to 29 characters,
// also one put into the field past what it shows; Latin-1 letters come back
// as typed.
TEST_F(HighScoresTest, TheNameIsNoNameWhenEmptyAndAtMost29Characters)
{
    const std::string forty(40, 'W');
    struct Case {
        const char* name;
        std::function<void(Window*)> script;
        std::string entered;
    };
    const Case cases[] = {
        {"empty", [this](Window* d) { device->key(d, VK_RETURN); }, "No Name"},
        {"forty characters",
         [this, &forty](Window* d) {
             setDlgItemText(d, kName, forty);
             device->key(d, VK_RETURN);
         },
         forty.substr(0, 29)},
        {"Latin-1", enter("Zo\xEB \xC5sa"), "Zo\xEB \xC5sa"},
    };
    for (const Case& c : cases) {
        startWithTable({});
        EXPECT_EQ(win(100, c.script), 1) << c.name;
        EXPECT_EQ(readBytes(scoreFile()), highScoreFile({{c.entered, 100}})) << c.name;
        EXPECT_EQ(listedNow(), Lines{c.entered + "\t100"}) << c.name;
    }
}

// Esc leaves the Winner dialog open; Close from its system menu ends it
// with 0, enters nothing and writes nothing.
TEST_F(HighScoresTest, EscDoesNothingAndCloseEntersNothing)
{
    const Bytes before = highScoreFile({{"Bea", 900}});
    startWithTable({{"Bea", 900}});
    test::FolderWatch watch(workFolder());
    bool openAfterEsc = false;
    EXPECT_EQ(win(950,
                  [&](Window* dialog) {
                      device->type(dialog, "Ann").key(dialog, VK_ESCAPE).call([&, dialog] {
                          openAfterEsc = system->isWindow(dialog);
                          device->close(dialog);
                      });
                  }),
              0);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(watch.count(IN_CREATE), 0);
    EXPECT_EQ(watch.count(IN_MOVED_TO), 0);
    EXPECT_EQ(readBytes(scoreFile()), before);
    EXPECT_EQ(shell->highScores().count(), 1);
    EXPECT_EQ(listedNow(), Lines{"Bea\t900"});
}

// Erase asks first, without a beep even with beeps on. No keeps the table
// and the dialog; Yes empties the table, deletes kovani.scr, sets the game
// in play to 0 points and ends the dialog.
TEST_F(HighScoresTest, EraseAsksAndYesDeletesTheTableAndTheRunningScore)
{
    struct Case {
        char answer;
        bool erased;
    };
    const Bytes table = highScoreFile({{"Bea", 900}, {"Cid", 700}});
    for (const Case& c : {Case{'n', false}, Case{'y', true}}) {
        startWithTable({{"Bea", 900}, {"Cid", 700}}, "[Defaults]\nBeep=1\n");
        ASSERT_EQ(shell->state().gameRunning, 1);
        shell->state().score = 345;
        const int beeps = device->beeps();
        bool openAfterNo = false;
        Lines listedAfterNo;
        device->call([&] {
            Window* dialog = system->activeWindow();
            device->click(dialog, centreOf(getDlgItem(dialog, kErase)));
            device->call([&, dialog] {
                device->type(system->activeWindow(), std::string(1, c.answer));
                if (!c.erased) {
                    device->call([&, dialog] {
                        openAfterNo = system->isWindow(dialog);
                        listedAfterNo = lines(dialog);
                        device->key(dialog, VK_ESCAPE);
                    });
                }
            });
        });
        EXPECT_EQ(shell->showHighScoresDialog(), 1) << c.answer;
        ASSERT_EQ(device->messageBoxes().size(), 1u) << c.answer;
        EXPECT_EQ(device->messageBoxes()[0].text, "Erase all high scores?");
        EXPECT_EQ(device->messageBoxes()[0].caption, "Kovani High Scores");
        EXPECT_EQ(device->messageBoxes()[0].style, MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(device->beeps(), beeps) << c.answer;
        if (c.erased) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(scoreFile())));
            EXPECT_EQ(shell->highScores().count(), 0);
            EXPECT_EQ(shell->highScores().lowest(), 0);
            EXPECT_EQ(shell->state().score, 0);
            EXPECT_EQ(listedNow(), Lines{});
        } else {
            EXPECT_TRUE(openAfterNo);
            EXPECT_EQ(listedAfterNo, (Lines{"Bea\t900", "Cid\t700"}));
            EXPECT_EQ(readBytes(scoreFile()), table);
            EXPECT_EQ(shell->highScores().count(), 2);
            EXPECT_EQ(shell->state().score, 345);
        }
    }
}

// A pipe at kovani.scr does not hold the start, and a table that cannot be
// written (the pipe, a full disk) still takes the winner, who keeps the
// place for the rest of the run; the file is left as it was.
TEST_F(HighScoresTest, ATableThatCannotBeWrittenIsKeptInMemory)
{
    struct Case {
        const char* name;
        bool pipe;
    };
    for (const Case& c : {Case{"pipe", true}, Case{"full disk", false}}) {
        std::error_code ignored;
        fs::remove(scoreFile(), ignored);
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(scoreFile().c_str(), 0600), 0);
            startWith("");
        } else {
            startWithTable({{"Bea", 900}});
        }
        {
            std::optional<test::FileSizeLimit> diskFull;
            if (!c.pipe) {
                diskFull.emplace(0);
            }
            EXPECT_EQ(win(1000, enter("Ann")), 1) << c.name;
        }
        if (c.pipe) {
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(scoreFile()))) << c.name;
            EXPECT_EQ(listedNow(), Lines{"Ann\t1000"}) << c.name;
        } else {
            EXPECT_EQ(readBytes(scoreFile()), highScoreFile({{"Bea", 900}})) << c.name;
            EXPECT_EQ(listedNow(), (Lines{"Ann\t1000", "Bea\t900"})) << c.name;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(workFolder()), fs::directory_iterator()), 1)
            << c.name << ": no temporary file is left";
    }
}

// A table that cannot even be made at the start (the folder the game starts
// in is gone) leaves the game running, and a win is kept in memory.
TEST_F(HighScoresTest, ATableThatCannotBeMadeLeavesTheGameRunning)
{
    const fs::path gone = workFolder() / "gone";
    fs::create_directory(gone);
    fs::current_path(gone);
    fs::remove(gone);
    startWith("");
    EXPECT_EQ(shell->state().dealtCount, 30) << "the game deals as always";
    EXPECT_EQ(win(10, enter("Ann")), 1);
    EXPECT_EQ(listedNow(), Lines{"Ann\t10"});
    EXPECT_TRUE(fs::is_empty(workFolder()));
}

// The table stays in the folder the game started in after the current
// folder has changed (as the game file dialog changes it).
TEST_F(HighScoresTest, TheTableStaysInTheStartFolderAfterTheCurrentFolderChanges)
{
    startWithTable({{"Bea", 900}});
    test::TemporaryFolder other{"kovani-elsewhere"};
    fs::current_path(other.path());
    EXPECT_EQ(win(100, enter("Ann")), 1);
    EXPECT_FALSE(fs::exists(other.path() / "kovani.scr"));
    EXPECT_EQ(readBytes(scoreFile()), highScoreFile({{"Bea", 900}, {"Ann", 100}}));
    fs::current_path(workFolder());
}

// Exit forgets the table with the rest of what the game holds.
TEST_F(HighScoresTest, ExitFreesTheTable)
{
    startWithTable({{"Bea", 900}});
    ASSERT_EQ(shell->highScores().count(), 1);
    device->key(main, 'X', modifier::Alt);
    EXPECT_FALSE(run());
    EXPECT_EQ(shell->highScores().count(), 0);
    EXPECT_EQ(readBytes(scoreFile()), highScoreFile({{"Bea", 900}})) << "the file stays";
}

}  // namespace
}  // namespace kovani
