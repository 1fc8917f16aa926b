// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics as the player makes them: a win and a game given up count,
// a game without a move, a game kept going and the end of the program do
// not; the question before a game with moves is given up; the dialog and its
// Reset; and none of it in the classic game.

#include "tests/shell/ShellFixture.h"

#include "engine/Foundations.h"
#include "platform/dialogs/DialogItems.h"
#include "records/Statistics.h"
#include "shell/PreferenceDialog.h"
#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace kovani {
namespace {

using namespace platform;

// Plays games through the shell with a statistics file attached and compares that file, or the
// dialog's texts, with figures worked out alongside. The file is attached before the shell starts,
// so a game restored at start-up counts in it as well. A test keeps its own expected figures, adds
// to them with countWin and countLoss where a game should count, and loads the file again after
// each step. AutoDeal is left at its default here, so a start without a saved game deals at once,
// and being untimed, a win has no time to record.
constexpr const char* kIni = "[Defaults]\nDeck=2\nKeepGame=0\nTimedGame=0\nBeep=0\n";

// Ten columns of two face-down cards and one face-up card: the red 5 on top
// of column 0 goes onto the red 6 on top of column 1.
const std::vector<std::vector<int>> kOneMoveAtHand = {
    {-30, -31, 5}, {-32, -33, 6}, {-34, -35, 34}, {-36, -37, 9}, {-38, -39, 20},
    {-40, -41, 45}, {-42, -43, 13}, {-44, -2, 1}, {-3, -4, 35}, {-7, -8, 22},
};

class StatisticsTest : public test::ShellFixture {
protected:
    void startWithFile(const std::string& ini, const std::string& game = "")
    {
        // The hook runs after the shell is made and before its start(), the one moment when the
        // file can be attached ahead of the restored game.
        startGame(ini, game, nullptr, [this] { shell->keepStatisticsIn(&file_); });
    }

    // A game one Remove from its win, in a file.
    std::string nearlyWon()
    {
        const auto path = workFolder() / "near.kvn";
        testsupport::writeSavedGame(
            path, testsupport::nearTheEnd({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}, {}, {}}, 12), 0);
        return path.string();
    }

    // Presses F2 and answers the question if one comes. No is given with Enter, which takes the
    // box's default button. The check for the main window keeps that Enter from reaching the board
    // when nothing was asked.
    void f2(bool yes)
    {
        device->key(main, VK_F2).call([this, yes] {
            if (yes) {
                answerYes();
            } else if (system->activeWindow() != main) {
                device->key(system->activeWindow(), VK_RETURN);
            }
        });
        run();
    }

    // Reads the nine figures as the player sees them, from the dialog items 101 to 109 in order,
    // and closes the dialog with Enter. The array is filled by reference during run(), before it
    // is returned.
    [[nodiscard]] std::array<std::string, 9> shown()
    {
        std::array<std::string, 9> texts;
        device->call([this, &texts] {
            Window* dialog = system->activeWindow();
            for (int i = 0; i < 9; ++i) {
                texts[static_cast<std::size_t>(i)] = getDlgItemText(dialog, 101 + i);
            }
            device->key(dialog, VK_RETURN);
        });
        system->postMessage(main, WM_COMMAND, command::Statistics, 0);
        run();
        return texts;
    }

    // The folder state does not exist in the fresh work folder, so saving has to create it.
    StatisticsFile file_{workFolder() / "state" / "statistics.ini"};
};

TEST_F(StatisticsTest, WinsAndGamesGivenUpCountAndNothingElseDoes)
{
    startWithFile(kIni, nearlyWon());
    // F10 removes the last set and wins the game; the queued Enter closes the box that follows.
    device->key(main, VK_F10).call([this] { device->key(system->activeWindow(), VK_RETURN); });
    run();
    ASSERT_TRUE(columnsEmpty(shell->state())) << "won";
    Statistics expected;
    countWin(expected, {shell->state().score, std::nullopt, shell->state().moveCount});
    EXPECT_EQ(file_.load(), expected);

    f2(false);
    EXPECT_EQ(file_.load(), expected) << "a won game is not given up";
    // The F2 before dealt a fresh game, so this one meets a game without a move.
    f2(false);
    EXPECT_EQ(file_.load(), expected) << "a game without a move is not given up";
    EXPECT_TRUE(device->messageBoxes().back().text != kDealQuestion) << "nor asked about";

    // A deal from the stock counts as a move, so the next F2 must ask.
    space();
    const std::size_t boxes = device->messageBoxes().size();
    const GameState played = shell->state();
    f2(false);
    ASSERT_EQ(device->messageBoxes().size(), boxes + 1);
    EXPECT_EQ(device->messageBoxes().back().text, kDealQuestion);
    EXPECT_TRUE(shell->state() == played) << "No changes nothing";
    EXPECT_EQ(file_.load(), expected);
    f2(true);
    EXPECT_EQ(shell->state().dealtCount, 30) << "Yes deals";
    countLoss(expected);
    EXPECT_EQ(file_.load(), expected);

    // A restore that fails gives nothing up; one that succeeds gives up the
    // game with moves.
    space();
    // Two boxes come one after the other: the question, answered Yes, and then the error for the
    // missing file. The inner call is queued from the outer one so that its Enter goes to the
    // second box.
    device->call([this] {
        answerYes();
        device->call([this] { device->key(system->activeWindow(), VK_RETURN); });
    });
    shell->handOver("open " + (workFolder() / "missing.kvn").string());
    run();
    EXPECT_EQ(file_.load(), expected);
    device->call([this] { answerYes(); });
    shell->handOver("open " + nearlyWon());
    run();
    countLoss(expected);
    EXPECT_EQ(file_.load(), expected);

    // One win and two losses make 3 games and 33 %, with a present run of 2 losses. The win was
    // untimed, hence the dash for the best time.
    EXPECT_EQ(shown(), (std::array<std::string, 9>{"3", "1", "33 %", "2 losses", "1", "2",
                                                    std::to_string(*expected.bestScore), "-",
                                                    std::to_string(*expected.fewestMoves)}));

    // The end of the program is no loss, also of a game with moves.
    ASSERT_EQ(shell->state().dealtCount, kCardCount);
    system->postMessage(main, WM_COMMAND, command::Exit, 0);
    run();
    EXPECT_EQ(file_.load(), expected);
}

// One move of a card between columns, with nothing dealt from the stock, is
// a game with moves: asked about before a deal gives it up, and lost on Yes.
TEST_F(StatisticsTest, OneMoveBetweenColumnsMakesAGameWithMoves)
{
    const auto path = workFolder() / "board.kvn";
    testsupport::writeSavedGame(path, testsupport::boardOf(kOneMoveAtHand), 0);
    startWithFile(kIni, path.string());
    // The keyboard cursor to column 0, Enter lifts the red 5, Right, Enter
    // puts it on the red 6.
    for (const unsigned key : {VK_TAB, VK_RETURN, VK_RIGHT, VK_RETURN}) {
        device->key(main, key);
        run();
    }
    ASSERT_EQ(shell->state().columns[1].count, 4) << "the red 5 moved";
    ASSERT_EQ(shell->state().moveCount, 1);
    ASSERT_EQ(shell->state().dealtCount, 30);

    const std::size_t boxes = device->messageBoxes().size();
    const GameState moved = shell->state();
    f2(false);
    ASSERT_EQ(device->messageBoxes().size(), boxes + 1);
    EXPECT_EQ(device->messageBoxes().back().text, "Deal a new game? The game in play will count as lost.");
    EXPECT_TRUE(shell->state() == moved) << "No keeps the game";
    EXPECT_EQ(file_.load(), Statistics{});
    f2(true);
    EXPECT_EQ(shell->state().moveCount, 0) << "Yes deals";
    Statistics expected;
    countLoss(expected);
    EXPECT_EQ(file_.load(), expected);
}

// Switching Timed game deals a new game without a question: the game in
// play counts as lost when it has moves, and not when it has none.
TEST_F(StatisticsTest, SwitchingTheTimedGameGivesUpTheGameInPlay)
{
    const auto switchTimedGame = [this] {
        device->call([this] {
            Window* dialog = system->activeWindow();
            device->click(dialog, centreOf(getDlgItem(dialog, PreferenceDialog::kTimedGameId)))
                .click(dialog, centreOf(getDlgItem(dialog, PreferenceDialog::kOkId)));
        });
        system->postMessage(main, WM_COMMAND, command::Preference, 0);
        run();
    };
    startWithFile(kIni);
    space();
    const std::size_t boxes = device->messageBoxes().size();
    switchTimedGame();
    ASSERT_EQ(shell->settings().TimedGame, 1);
    EXPECT_EQ(shell->state().dealtCount, 30) << "a new game";
    EXPECT_EQ(device->messageBoxes().size(), boxes) << "no question";
    Statistics expected;
    countLoss(expected);
    EXPECT_EQ(file_.load(), expected);

    switchTimedGame();
    ASSERT_EQ(shell->settings().TimedGame, 0);
    EXPECT_EQ(file_.load(), expected) << "a game without a move is no loss";
}

TEST(StatisticsFigures, TheWinRateIsRoundedToTheNearestWholePercent)
{
    struct Case {
        std::int64_t won;
        std::int64_t played;
        const char* rate;
    };
    const Case cases[] = {
        {2, 3, "67 %"}, {1, 3, "33 %"}, {1, 8, "13 %"}, {1, 200, "1 %"}, {1, 201, "0 %"}, {0, 4, "0 %"}, {4, 4, "100 %"},
    };
    for (const Case& c : cases) {
        Statistics figures;
        figures.played = c.played;
        figures.won = c.won;
        EXPECT_EQ(statisticsFigures(figures)[2], c.rate) << c.won << " won of " << c.played;
    }
}

TEST_F(StatisticsTest, TheDialogShowsDashesAndResetAsksFirst)
{
    Statistics figures;
    countWin(figures, {700, 250, 140});
    countLoss(figures);
    ASSERT_TRUE(file_.save(figures));
    startWithFile(kIni);
    EXPECT_EQ(shown(), (std::array<std::string, 9>{"2", "1", "50 %", "1 loss", "1", "1", "700", "250 s", "140"}));

    // The dialog opens with Ok focused, so that Space, as Enter, closes it
    // and nothing resets it by a stray key. (Were Reset focused, its
    // question is answered No and the dialog closed with Esc.)
    const std::size_t boxes = device->messageBoxes().size();
    device->call([this] {
        Window* dialog = system->activeWindow();
        EXPECT_EQ(system->focus(), getDlgItem(dialog, IDOK));
        device->key(dialog, VK_SPACE).call([this, dialog] {
            if (system->activeWindow() != main && system->activeWindow() != dialog) {
                device->type(system->activeWindow(), "n").call([this, dialog] { device->key(dialog, VK_ESCAPE); });
            }
        });
    });
    system->postMessage(main, WM_COMMAND, command::Statistics, 0);
    run();
    EXPECT_EQ(system->activeWindow(), main) << "closed";
    EXPECT_EQ(device->messageBoxes().size(), boxes) << "no question";
    EXPECT_EQ(file_.load(), figures);

    for (const bool yes : {false, true}) {
        device->call([this, yes] {
            Window* dialog = system->activeWindow();
            device->click(dialog, centreOf(getDlgItem(dialog, 110)));
            device->call([this, yes, dialog] {
                device->type(system->activeWindow(), yes ? "y" : "n");
                device->call([this, dialog] { device->key(dialog, VK_RETURN); });
            });
        });
        system->postMessage(main, WM_COMMAND, command::Statistics, 0);
        run();
        EXPECT_EQ(file_.load(), yes ? Statistics{} : figures) << (yes ? "Yes resets" : "No keeps");
    }
    EXPECT_EQ(shown(), (std::array<std::string, 9>{"0", "0", "-", "-", "-", "-", "-", "-", "-"}));
}

// A timed win counts its final score, bonuses and all, and its time.
TEST_F(StatisticsTest, ATimedWinCountsItsFinalScoreAndTime)
{
    const auto path = workFolder() / "timed.kvn";
    GameState near = testsupport::nearTheEnd({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}, {}, {}}, 12);
    near.elapsedTime = 250;
    testsupport::writeSavedGame(path, near, 1);
    startWithFile("[Defaults]\nDeck=2\nKeepGame=0\nTimedGame=1\nBeep=0\n", path.string());
    device->key(main, VK_F10).call([this] {
        device->close(system->activeWindow());
        device->call([this] { device->key(system->activeWindow(), VK_ESCAPE); });
    });
    run();
    ASSERT_TRUE(columnsEmpty(shell->state())) << "won";
    const Statistics figures = file_.load();
    EXPECT_EQ(figures.bestScore, std::optional<std::int64_t>(shell->state().finalScore));
    EXPECT_GT(shell->state().finalScore, shell->state().score);
    EXPECT_EQ(figures.bestTime, std::optional<std::int64_t>(shell->state().elapsedTime));
}

TEST_F(StatisticsTest, TheClassicGameCountsNothingAndAsksNothing)
{
    startWithFile("[Defaults]\nClassic=1\nDeck=2\nTimedGame=0\nBeep=0\n", nearlyWon());
    device->key(main, VK_F10).call([this] { device->key(system->activeWindow(), VK_RETURN); });
    run();
    EXPECT_TRUE(shell->note().empty()) << "the classic status line says nothing of a win";
    device->key(main, VK_F2);
    run();
    space();
    space();
    const std::size_t boxes = device->messageBoxes().size();
    device->key(main, VK_F2);
    run();
    EXPECT_EQ(device->messageBoxes().size(), boxes) << "no question";
    EXPECT_EQ(shell->state().dealtCount, 30);
    EXPECT_FALSE(std::filesystem::exists(file_.file())) << "no file written";
    EXPECT_FALSE(getMenu(main)->findItem(command::Statistics) != nullptr) << "no Statistics item";
}

// A game saved and unchanged since lives on in its file: giving it up for
// a restore or a deal asks nothing and counts nothing. Changed since, it is
// asked about and counts as any game; and No to the question leaves the
// game with its own file.
TEST_F(StatisticsTest, AGameSavedAndUnchangedSinceIsGivenUpWithoutAQuestionOrALoss)
{
    const auto command = [this](int id, const std::string& name, char answer = 0) {
        device->call([this, name, answer] {
            Window* dialog = system->activeWindow();
            device->type(dialog, name).key(dialog, VK_RETURN);
            if (answer != 0) {
                device->call([this, answer] { device->type(system->activeWindow(), std::string(1, answer)); });
            }
        });
        system->postMessage(main, WM_COMMAND, static_cast<WParam>(id), 0);
        run();
    };
    testsupport::writeSavedGame(workFolder() / "other.kvn", testsupport::dealtGame(3), 0);
    startWithFile(kIni);
    space();
    command(command::Save, "check");
    ASSERT_TRUE(std::filesystem::exists(workFolder() / "check.kvn"));
    device->wait(5000);  // the clock is no change
    run();
    std::size_t boxes = device->messageBoxes().size();
    command(command::Restore, "check");
    EXPECT_EQ(device->messageBoxes().size(), boxes) << "no question";
    EXPECT_EQ(main->text(), "Kovani - check");
    EXPECT_EQ(file_.load(), Statistics{}) << "no loss";

    // Changed since: asked; No keeps the game and its own file.
    space();
    const GameState changed = shell->state();
    command(command::Restore, "other", 'n');
    ASSERT_EQ(device->messageBoxes().size(), boxes + 1);
    EXPECT_EQ(device->messageBoxes().back().text, kRestoreQuestion);
    EXPECT_TRUE(shell->state() == changed);
    EXPECT_EQ(std::filesystem::path(shell->state().gameFilePath).filename(), "check.kvn")
        << "the declined file is not the game's file";
    EXPECT_EQ(main->text(), "Kovani - check");
    EXPECT_EQ(file_.load(), Statistics{});
    // ... and Yes counts it.
    command(command::Restore, "other", 'y');
    EXPECT_EQ(main->text(), "Kovani - other");
    Statistics expected;
    countLoss(expected);
    EXPECT_EQ(file_.load(), expected);

    // A restored game is in its file too: a deal gives it up freely.
    boxes = device->messageBoxes().size();
    f2(false);
    EXPECT_EQ(device->messageBoxes().size(), boxes) << "no question";
    EXPECT_EQ(shell->state().dealtCount, 30);
    EXPECT_EQ(file_.load(), expected);
}

// Statistics that cannot be read (a folder in their place) are said once in
// the status line and left as they are; statistics that cannot be written
// are said when a game counts, once until a write succeeds again.
TEST_F(StatisticsTest, StatisticsThatCannotBeReadOrKeptAreSaidInTheWindow)
{
    std::filesystem::create_directories(file_.file() / "inside");
    ::testing::internal::CaptureStderr();
    startWithFile(kIni);
    device->wait(500);
    run();
    EXPECT_EQ(shell->note(), "Your statistics cannot be read: a folder stands in its place.")
        << "said from the start, before a game counts";
    space();
    f2(true);
    device->wait(500);
    run();
    EXPECT_TRUE(shell->note().empty()) << "said once: " << shell->note();
    space();
    f2(true);
    device->wait(500);
    run();
    EXPECT_TRUE(shell->note().empty()) << "said once: " << shell->note();
    EXPECT_TRUE(std::filesystem::is_directory(file_.file() / "inside"));

    StatisticsFile unwritable{workFolder() / "blocked" / "statistics.ini"};
    std::ofstream(workFolder() / "blocked") << "a file where the folder should be";
    startGame(kIni, "", nullptr, [this, &unwritable] { shell->keepStatisticsIn(&unwritable); });
    space();
    f2(true);
    device->wait(500);
    run();
    EXPECT_EQ(shell->note(), "Your statistics cannot be kept: a file stands in place of its folder.");

    // A note already in the line (a hint) holds the record's back until the
    // player's next action ends it.
    StatisticsFile blocked{workFolder() / "blocked" / "statistics.ini"};
    startGame(kIni, "", nullptr, [this, &blocked] { shell->keepStatisticsIn(&blocked); });
    space();
    f2(true);
    device->key(main, 'H');
    run();
    waitForTheSolver();
    ASSERT_TRUE(shell->shownHint().has_value());
    const std::string hint = shell->note();
    device->wait(500);
    run();
    EXPECT_EQ(shell->note(), hint) << "the hint stays";
    device->key(main, VK_LEFT);
    device->wait(500);
    run();
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shell->note(), "Your statistics cannot be kept: a file stands in place of its folder.");
}

}  // namespace
}  // namespace kovani
