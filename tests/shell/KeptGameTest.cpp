// SPDX-License-Identifier: GPL-3.0-or-later
// The game in play kept across the end of the program: kept however the
// game ends, found again at the next start in place of the automatic deal,
// given way to by a saved game named on the command line, set aside when
// damaged, and not kept at all with KeepGame=0.

#include "tests/shell/ShellFixture.h"

#include "engine/Foundations.h"
#include "engine/NewGame.h"
#include "records/KeptGame.h"
#include "records/SavedGameFile.h"
#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace kovani {
namespace {

using namespace platform;

// A back that does not animate, so that nothing but the game changes.
constexpr const char* kIni = "[Defaults]\nDeck=2\nBeep=0\n";

class KeptGameTest : public test::ShellFixture {
protected:
    ~KeptGameTest() override
    {
        // The shells keep their games in the store: they go first.
        shell.reset();
        system.reset();
    }

    // Starts the game with `ini` and `commandLine`, keeping its game in the
    // test's store.
    void play(const std::string& ini = kIni, const std::string& commandLine = "")
    {
        startGame(ini, commandLine, nullptr, [this] { shell->keepGameIn(&store_); });
    }

    // The game as a saved game holds it, without the undo flag (a restored
    // game waits for its next move to undo).
    [[nodiscard]] testsupport::Bytes game() const
    {
        testsupport::Bytes bytes = encodeSavedGame(shell->state(), shell->settings().TimedGame);
        bytes[8] = 0;
        return bytes;
    }

    void ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            device->wait(500);
            run();
        }
    }

    [[nodiscard]] const std::filesystem::path& keptFile() const { return store_.path(); }
    [[nodiscard]] bool kept() const { return std::filesystem::exists(keptFile()); }

    KeptGameStore store_{workFolder() / "state" / "kovani" / "kept-game.kvn"};
};

// However the game ends, the next start goes on with the same board, clock,
// score and moves, and its steps: Undo takes back the deal made before the
// end.
TEST_F(KeptGameTest, EveryWayOfEndingKeepsTheGameForTheNextStart)
{
    const std::vector<std::pair<const char*, std::function<void()>>> endings = {
        {"Exit", [this] { device->key(main, 'X', modifier::Alt); }},
        {"the close button", [this] { device->close(main); }},
        {"the end of the session", [this] { device->quit(); }},
        {"the end of the session, help open below the game",
         [this] {
             device->key(main, VK_F1);
             run();
             shell->bringToTop();
             device->quit();
         }},
        {"the window destroyed", [this] { shell.reset(); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        std::filesystem::remove(keptFile());
        play();
        space();
        ticks(7);
        const testsupport::Bytes before = game();
        ASSERT_GT(shell->state().elapsedTime, 0);
        end();
        if (shell) {
            EXPECT_FALSE(run()) << "the game did not end";
        }
        ASSERT_TRUE(kept());

        play();
        EXPECT_EQ(game(), before);
        EXPECT_EQ(main->text(), dealCaption(shell->dealNumber()));
        EXPECT_FALSE(grayed(command::Save));
        EXPECT_FALSE(grayed(command::Pause));
        EXPECT_EQ(shell->state().gameRunning, 1);
        ASSERT_FALSE(grayed(command::Undo)) << "the steps came back with the game";
        device->key(main, VK_BACK);
        run();
        EXPECT_EQ(shell->state().dealtCount, 30) << "the deal before the end is taken back";
        EXPECT_TRUE(grayed(command::Undo));
    }
}

// A kept history that does not lead to the kept game, or leads through a
// board no game can hold, is dropped: the game comes back without it.
TEST_F(KeptGameTest, AKeptHistoryThatDoesNotLeadToTheGameIsDropped)
{
    play();
    space();
    space();
    shell.reset();
    store_.flush();
    testsupport::Bytes bytes = testsupport::readBytes(keptFile());
    // The last byte is the last change's value after the last step: made
    // another, the history no longer leads to the board.
    bytes.back() = static_cast<std::uint8_t>(bytes.back() ^ 0x40);
    testsupport::writeBytes(keptFile(), bytes);
    play();
    EXPECT_EQ(shell->state().dealtCount, 50) << "the game comes back";
    EXPECT_TRUE(grayed(command::Undo)) << "without its history";
}

// A game restored from a file comes back under that file's name, and Save
// goes to that file again; a paused game comes back running.
TEST_F(KeptGameTest, ARestoredGameComesBackWithItsNameAndPausedComesBackRunning)
{
    const std::filesystem::path friday = workFolder() / "FRIDAY.KVN";
    testsupport::writeSavedGame(friday, testsupport::dealtGame(2), 0);
    play(kIni, "FRIDAY.KVN");
    ASSERT_EQ(main->text(), "Kovani - FRIDAY");
    space();
    device->key(main, VK_F3);  // an untimed game cannot pause: nothing
    run();
    const testsupport::Bytes before = game();
    shell.reset();

    std::filesystem::current_path(std::filesystem::temp_directory_path());
    play();
    EXPECT_EQ(game(), before);
    EXPECT_EQ(main->text(), "Kovani - FRIDAY");
    EXPECT_EQ(std::filesystem::path(shell->state().gameFilePath), friday) << "the path is kept whole";
    EXPECT_EQ(shell->settings().TimedGame, 0);
    EXPECT_TRUE(grayed(command::Pause));

    // Paused, and kept while paused.
    std::filesystem::remove(keptFile());
    play("[Defaults]\nDeck=2\nBeep=0\nTimedGame=1\n");
    device->key(main, VK_F3);
    run();
    ASSERT_EQ(shell->state().paused, 1);
    ASSERT_EQ(main->text(), "Kovani (Paused...)");
    const testsupport::Bytes paused = game();
    shell.reset();
    play("[Defaults]\nDeck=2\nBeep=0\nTimedGame=1\n");
    EXPECT_EQ(shell->state().paused, 0);
    EXPECT_EQ(shell->state().gameRunning, 1);
    EXPECT_EQ(main->text(), dealCaption(shell->dealNumber()));
    EXPECT_EQ(game(), paused);
}

// A saved game named on the command line wins; the kept game stays for a
// later start until the game from the command line changes.
TEST_F(KeptGameTest, TheCommandLineWinsAndLeavesTheKeptGameForLater)
{
    play();
    space();
    const testsupport::Bytes keptGame = game();
    shell.reset();
    const testsupport::Bytes keptBytes = testsupport::readBytes(keptFile());

    testsupport::writeSavedGame(workFolder() / "OTHER.KVN", testsupport::dealtGame(3), 1);
    play(kIni, "OTHER.KVN");
    EXPECT_EQ(main->text(), "Kovani - OTHER");
    ticks(4);
    shell.reset();
    EXPECT_EQ(testsupport::readBytes(keptFile()), keptBytes) << "the game from the command line did not change";

    play();
    EXPECT_EQ(game(), keptGame);

    // Once the named game changes, it is the game in play to keep.
    play(kIni, "OTHER.KVN");
    space();
    const testsupport::Bytes other = game();
    shell.reset();
    play();
    EXPECT_EQ(game(), other);
    EXPECT_EQ(main->text(), "Kovani - OTHER");
}

// A numbered deal asked for at start-up is the game, in place of the kept
// game and of the automatic deal (also when that is off); a kept game with
// moves is given up for it only when the player says Yes.
TEST_F(KeptGameTest, ANumberedDealStartsInPlaceOfTheKeptGame)
{
    play();
    space();
    shell.reset();
    ASSERT_TRUE(kept());
    const testsupport::Bytes keptBytes = testsupport::readBytes(keptFile());
    startGame(kIni, "", nullptr, [this] {
        shell->keepGameIn(&store_);
        shell->startWithDeal(1234);
        device->call([this] { device->key(system->activeWindow(), VK_RETURN); });
    });
    ASSERT_FALSE(device->messageBoxes().empty());
    EXPECT_EQ(device->messageBoxes().back().text, kDealQuestion);
    EXPECT_EQ(shell->state().dealtCount, 40) << "No: the kept game goes on";
    shell.reset();
    EXPECT_EQ(testsupport::readBytes(keptFile()), keptBytes) << "and is kept as it was";

    GameState expected;
    shuffleNumberedDeal(expected, 1234);
    for (const char* ini : {kIni, "[Defaults]\nDeck=2\nBeep=0\nAutoDeal=0\n"}) {
        SCOPED_TRACE(ini);
        startGame(ini, "", nullptr, [this] {
            shell->keepGameIn(&store_);
            shell->startWithDeal(1234);
            device->call([this] { answerYes(); });
        });
        EXPECT_EQ(shell->state().deckOrder, expected.deckOrder);
        EXPECT_EQ(shell->state().dealtCount, 30);
        EXPECT_EQ(shell->state().gameRunning, 1);
        EXPECT_FALSE(grayed(command::Save));
        EXPECT_EQ(main->text(), "Kovani - Deal 1234");
    }

    // Kept and found again, the deal comes back with its number, which the
    // caption in the kept file names.
    space();
    shell.reset();
    startGame(kIni, "", nullptr, [this] { shell->keepGameIn(&store_); });
    EXPECT_EQ(shell->state().dealtCount, 40);
    EXPECT_EQ(main->text(), "Kovani - Deal 1234");
    EXPECT_EQ(shell->dealNumber(), 1234u);
}

// The game is kept within a second of every change while it runs, so a
// crash loses no more; a game left standing writes nothing.
TEST_F(KeptGameTest, AChangeIsKeptWithinASecondAndAStandingGameWritesNothing)
{
    play("[Defaults]\nDeck=2\nBeep=0\n");
    ticks(2);
    store_.flush();
    const int writes = store_.writes();
    ASSERT_GE(writes, 1) << "the new deal is kept";
    ticks(400);  // 200 seconds: the clock runs, nothing else
    store_.flush();
    EXPECT_EQ(store_.writes(), writes);

    space();
    ticks(2);
    store_.flush();
    EXPECT_EQ(store_.writes(), writes + 1);
    GameState read;
    KeptGameStore copy(keptFile());
    KeptGameRead extras;
    ASSERT_EQ(copy.take(102, read, extras), KeptGameStore::Outcome::Taken);
    EXPECT_EQ(read.dealtCount, shell->state().dealtCount);
    EXPECT_EQ(read.columns, shell->state().columns);
}

// A won game, or a board with no game, leaves nothing to keep.
TEST_F(KeptGameTest, AWonGameRemovesTheKeptGame)
{
    GameState position = testsupport::nearTheEnd({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}, {}, {}}, 12);
    const std::filesystem::path near = workFolder() / "NEAR.KVN";
    testsupport::writeSavedGame(near, position, 0);
    play("[Defaults]\nDeck=2\nBeep=0\nTimedGame=0\n", near.string());
    ticks(2);
    EXPECT_FALSE(kept());
    device->key(main, VK_F10);
    device->call([this] { device->key(system->activeWindow(), VK_RETURN); });
    run();
    ASSERT_TRUE(columnsEmpty(shell->state()));
    ticks(2);
    shell.reset();
    store_.flush();
    EXPECT_FALSE(kept());
    play("[Defaults]\nDeck=2\nBeep=0\nAutoDeal=0\n");
    EXPECT_EQ(shell->state().dealtCount, 0) << "an empty board, as without a kept game";
}

// A kept game restored at the start and won before this run has written
// anything goes with the win; a game that another run of the game (on
// another display) kept since stays for the next start.
TEST_F(KeptGameTest, AWinRemovesTheKeptGameItTookButNotOneKeptSince)
{
    const GameState near = testsupport::nearTheEnd({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}, {}, {}}, 12);
    const testsupport::Bytes nearlyWon = encodeKeptGame(encodeSavedGame(near, 0), {"Kovani", ""});
    const testsupport::Bytes keptSince = encodeKeptGame(encodeSavedGame(testsupport::dealtGame(3), 1), {"Kovani", ""});
    for (const bool anotherRunKept : {false, true}) {
        SCOPED_TRACE(anotherRunKept ? "another run kept its game since" : "no other run");
        shell.reset();
        std::filesystem::create_directories(keptFile().parent_path());
        testsupport::writeBytes(keptFile(), nearlyWon);
        play();
        ASSERT_EQ(shell->state().stockEmpty, 1) << "the kept game is restored";
        if (anotherRunKept) {
            KeptGameStore elsewhere(keptFile());
            elsewhere.keep(keptSince);
            elsewhere.flush();
        }
        device->key(main, VK_F10);
        device->call([this] { device->key(system->activeWindow(), VK_RETURN); });
        run();
        ASSERT_TRUE(columnsEmpty(shell->state()));
        ticks(2);
        shell.reset();
        store_.flush();
        if (anotherRunKept) {
            EXPECT_EQ(testsupport::readBytes(keptFile()), keptSince);
        } else {
            EXPECT_FALSE(kept());
        }
    }
}

TEST_F(KeptGameTest, ADamagedKeptGameIsSetAsideAndANewGameDealt)
{
    std::filesystem::create_directories(keptFile().parent_path());
    const std::vector<std::pair<const char*, std::function<void()>>> damages = {
        {"not a saved game", [this] { std::ofstream(keptFile()) << "hello"; }},
        {"cut short", [this] {
             testsupport::Bytes bytes = encodeSavedGame(testsupport::dealtGame(), 1);
             bytes.resize(bytes.size() - 3);
             testsupport::writeBytes(keptFile(), bytes);
         }},
        {"a damaged trailer", [this] {
             testsupport::Bytes bytes = encodeKeptGame(encodeSavedGame(testsupport::dealtGame(), 1), {"Kovani", ""});
             bytes.back() = 'x';
             testsupport::writeBytes(keptFile(), bytes);
         }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        shell.reset();
        for (const auto& entry : std::filesystem::directory_iterator(keptFile().parent_path())) {
            std::filesystem::remove_all(entry.path());
        }
        damage();
        ::testing::internal::CaptureStderr();
        play();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("kept-game.kvn.damaged"), std::string::npos) << said;
        EXPECT_EQ(shell->state().dealtCount, 30) << "a fresh deal";
        EXPECT_TRUE(std::filesystem::exists(keptFile().string() + ".damaged"));
        EXPECT_TRUE(device->messageBoxes().empty());
    }
    // A second damaged file does not replace the first one set aside.
    shell.reset();
    std::ofstream(keptFile()) << "again";
    ::testing::internal::CaptureStderr();
    play();
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::exists(keptFile().string() + ".damaged-2"));
}

// A kept game that stands under its name but cannot be read for another
// reason than its content (here a folder in its place) is no damage: it is
// left as it is, the status line says so once, and nothing is kept over it
// for the rest of the run.
TEST_F(KeptGameTest, AKeptGameThatCannotBeReadIsLeftAsItIsAndSaid)
{
    std::filesystem::create_directories(keptFile() / "inside");
    ::testing::internal::CaptureStderr();
    play();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("it is left as it is"), std::string::npos) << said;
    EXPECT_EQ(shell->state().dealtCount, 30) << "a fresh deal";
    ticks(1);
    EXPECT_EQ(shell->note(), "Your kept game cannot be read: a folder stands in its place.");
    space();
    ticks(4);
    EXPECT_NE(shell->note(), "Your kept game cannot be read: a folder stands in its place.") << "said once";
    device->close(main);
    run();
    store_.flush();
    EXPECT_TRUE(std::filesystem::is_directory(keptFile() / "inside"));
    EXPECT_FALSE(std::filesystem::exists(keptFile().string() + ".damaged"));
    EXPECT_EQ(store_.writes(), 0);
}

// A game that can no longer be kept (a file where the state folder should
// be) is said in the window, once until a write succeeds again.
TEST_F(KeptGameTest, AGameThatCannotBeKeptIsSaidInTheWindowOnce)
{
    // A move, the tick that keeps it, the write, and the tick that looks.
    const auto moveAndKeep = [this] {
        space();
        ticks(1);
        store_.flush();
        ticks(1);
    };
    std::filesystem::create_directories(keptFile().parent_path().parent_path());
    std::ofstream(keptFile().parent_path()) << "a file where the folder should be";
    ::testing::internal::CaptureStderr();
    play();
    moveAndKeep();
    EXPECT_EQ(shell->note(), "Your game cannot be kept: a file stands in place of its folder.");
    moveAndKeep();
    EXPECT_TRUE(shell->note().empty()) << "said once while it keeps failing: " << shell->note();
    std::filesystem::remove(keptFile().parent_path());
    moveAndKeep();
    EXPECT_TRUE(kept());
    std::filesystem::remove_all(keptFile().parent_path());
    std::ofstream(keptFile().parent_path()) << "again";
    moveAndKeep();
    EXPECT_EQ(shell->note(), "Your game cannot be kept: a file stands in place of its folder.")
        << "said again after a write that succeeded";

    // A failure mended before it was told is not told after the write that
    // succeeded.
    shell.reset();
    const auto keepNow = [this](std::uint8_t byte) {
        store_.keep({byte});
        store_.flush();
    };
    std::filesystem::remove(keptFile().parent_path());
    keepNow(1);
    std::filesystem::remove_all(keptFile().parent_path());
    std::ofstream(keptFile().parent_path()) << "once more";
    keepNow(2);
    std::filesystem::remove(keptFile().parent_path());
    keepNow(3);
    ASSERT_TRUE(kept());
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(store_.failureToTell(), std::nullopt);
}

// KeepGame=0, and Classic=1 whatever KeepGame says, keep nothing.
TEST_F(KeptGameTest, KeepGameOffKeepsNothingAndRestoresNothing)
{
    for (const char* ini : {"[Defaults]\nDeck=2\nBeep=0\nKeepGame=0\n", "[Defaults]\nDeck=2\nBeep=0\nClassic=1\nKeepGame=1\n"}) {
        SCOPED_TRACE(ini);
        play();
        space();
        shell.reset();
        const testsupport::Bytes keptBytes = testsupport::readBytes(keptFile());

        play(ini);
        EXPECT_EQ(shell->state().dealtCount, 30) << "the automatic deal, as the classic game";
        space();
        ticks(4);
        shell.reset();
        EXPECT_EQ(testsupport::readBytes(keptFile()), keptBytes) << "nothing written";

        std::filesystem::remove_all(keptFile().parent_path());
        play(ini);
        shell.reset();
        EXPECT_FALSE(kept());
        EXPECT_FALSE(std::filesystem::exists(keptFile().parent_path())) << "not even the folder is made";
    }
}

}  // namespace
}  // namespace kovani
