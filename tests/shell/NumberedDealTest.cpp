// SPDX-License-Identifier: GPL-3.0-or-later
// Every deal by its number: Deal and the automatic deal deal a numbered
// deal named in the caption, the Deal Number dialog deals the number typed
// and refuses anything else, and the classic game (Classic=1) has its own
// menus, keys and captions exactly.

#include "tests/shell/ShellFixture.h"

#include "engine/NewGame.h"
#include "platform/dialogs/DialogItems.h"
#include "records/SavedGameFile.h"
#include "shell/HandOver.h"
#include "shell/NumberedDeals.h"
#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

namespace kovani {
namespace {

using namespace platform;

class NumberedDealTest : public test::ShellFixture {
protected:
    // The game menu's item texts, in order ("-" for a separator).
    [[nodiscard]] std::vector<std::string> gameMenu() const
    {
        std::vector<std::string> texts;
        for (const Menu::Item& item : getMenu(main)->items().front().popup->items()) {
            texts.push_back(item.isSeparator() ? "-" : item.text);
        }
        return texts;
    }

    [[nodiscard]] std::vector<std::uint16_t> deckOf(std::uint32_t number) const
    {
        GameState dealt;
        shuffleNumberedDeal(dealt, number);
        return {dealt.deckOrder.begin() + 1, dealt.deckOrder.end()};
    }

    [[nodiscard]] std::vector<std::uint16_t> deckInPlay() const
    {
        return {shell->state().deckOrder.begin() + 1, shell->state().deckOrder.end()};
    }

    // Runs Deal Number: for each text, notes the field, types the text over
    // it (the field's text is selected), presses Enter and notes the message
    // box that comes, answered with Enter; the last text must close it.
    std::vector<std::string> dealNumber(const std::vector<std::string>& texts)
    {
        std::vector<std::string> said;
        std::function<void(std::size_t)> step = [&](std::size_t i) {
            Window* dialog = system->activeWindow();
            said.push_back("field: " + getDlgItemText(dialog, 101));
            const std::size_t before = device->messageBoxes().size();
            device->type(dialog, texts[i]);
            device->key(dialog, VK_RETURN);
            device->call([&, before, i] {
                if (device->messageBoxes().size() > before) {
                    said.push_back(device->messageBoxes().back().text);
                    device->key(system->activeWindow(), VK_RETURN);
                }
                if (i + 1 < texts.size()) {
                    device->call([&step, i] { step(i + 1); });
                }
            });
        };
        device->call([&step] { step(0); });
        system->postMessage(main, WM_COMMAND, command::DealNumber, 0);
        run();
        return said;
    }
};

TEST_F(NumberedDealTest, EveryDealHasANumberNamedInTheCaption)
{
    startWith("[Defaults]\nKeepGame=0\n");
    const std::uint32_t first = shell->dealNumber();
    ASSERT_NE(first, 0u) << "the automatic deal";
    EXPECT_EQ(main->text(), "Kovani - Deal " + std::to_string(first));
    EXPECT_EQ(deckInPlay(), deckOf(first));

    ++clock.ticks;  // a moment later
    device->key(main, VK_F2);
    run();
    const std::uint32_t second = shell->dealNumber();
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first) << "a deal a moment later is another deal";
    EXPECT_EQ(main->text(), "Kovani - Deal " + std::to_string(second));
    EXPECT_EQ(deckInPlay(), deckOf(second)) << "dealt as --deal deals it";

    // Saved right after the deal, the file holds the deck of that number.
    const std::vector<std::uint8_t> saved = encodeSavedGame(shell->state(), 1);
    GameState fromFile;
    ASSERT_TRUE(decodeSavedGame(saved, Settings{}.backId(), fromFile).has_value());
    EXPECT_EQ(std::vector<std::uint16_t>(fromFile.deckOrder.begin() + 1, fromFile.deckOrder.end()), deckOf(second));

    // The pause keeps the caption and gives it back.
    device->key(main, VK_F3);
    run();
    EXPECT_EQ(main->text(), "Kovani (Paused...)");
    device->key(main, VK_F3);
    run();
    EXPECT_EQ(main->text(), "Kovani - Deal " + std::to_string(second));

    // Numbers a moment apart lie far apart, always within 1 to 2^31 - 1.
    for (std::uint64_t ticks : {0ULL, 1ULL, 2ULL, ~0ULL}) {
        const std::uint32_t number = dealNumberFrom(ticks);
        EXPECT_GE(number, kFirstDealNumber);
        EXPECT_LE(number, kLastDealNumber);
    }
    EXPECT_NE(dealNumberFrom(1), dealNumberFrom(2));
    EXPECT_EQ(dealNumberInCaption("Kovani - Deal 1234"), 1234u);
    EXPECT_EQ(dealNumberInCaption("Kovani - DEAL1234"), 0u);
    EXPECT_EQ(dealNumberInCaption("Kovani - Deal 99999999999"), 0u);
}

TEST_F(NumberedDealTest, DealNumberDealsTheNumberTypedAndRefusesAnythingElse)
{
    startGame("[Defaults]\nKeepGame=0\n", "", nullptr, [this] { shell->startWithDeal(77); });
    const std::string bad = "Please enter a deal number from 1 to 2147483647.";
    const std::vector<std::string> said = dealNumber({"0", "12a", "2147483648", "  ", " 1234 "});
    EXPECT_EQ(said, (std::vector<std::string>{"field: 77", bad, "field: 0", bad, "field: 12a", bad,
                                              "field: 2147483648", bad, "field:   "}))
        << "the field shows the number in play and keeps what was typed after a refusal";
    EXPECT_EQ(shell->dealNumber(), 1234u);
    EXPECT_EQ(main->text(), "Kovani - Deal 1234");
    EXPECT_EQ(deckInPlay(), deckOf(1234));
    EXPECT_TRUE(grayed(command::Undo));

    // Cancel leaves the game as it was.
    const GameState before = shell->state();
    device->call([this] { device->key(system->activeWindow(), VK_ESCAPE); });
    system->postMessage(main, WM_COMMAND, command::DealNumber, 0);
    run();
    EXPECT_TRUE(shell->state() == before);
    EXPECT_EQ(main->text(), "Kovani - Deal 1234");
}

TEST_F(NumberedDealTest, ClassicGivesBackTheClassicMenusKeysAndCaptions)
{
    startWith("[Defaults]\nKeepGame=0\n");
    EXPECT_EQ(gameMenu(), (std::vector<std::string>{"&Deal\tF2", "Deal &Number...", "-", "&Restore...",
                                                    "&Save...", "-", "&Undo\tBksp", "Red&o\tCtrl+Y", "Res&tart\tF5",
                                                    "H&int\tH", "&Back to a Winnable Position\tShift+Bksp",
                                                    "&Pause\tF3", "&High Scores...", "-", "&Exit\tAlt+X"}));
    EXPECT_TRUE(device->sharpDrawing()) << "a larger window drawn at the screen's pixels";

    startWith("[Defaults]\nClassic=1\n");
    EXPECT_FALSE(device->sharpDrawing()) << "the classic picture magnified";
    EXPECT_EQ(gameMenu(), (std::vector<std::string>{"&Deal\tF2", "-", "&Restore...", "&Save...", "-", "&Undo\tBksp",
                                                    "&Pause\tF3", "&High Scores...", "-", "&Exit\tAlt+X"}));
    EXPECT_EQ(main->text(), "Kovani");
    EXPECT_EQ(shell->dealNumber(), 0u);
    EXPECT_EQ(shell->settings().KeepGame, 0) << "Classic=1 keeps no game";
    device->key(main, VK_F2);
    run();
    EXPECT_EQ(main->text(), "Kovani");
    // Deal Number's command does nothing in the classic game.
    const GameState before = shell->state();
    system->postMessage(main, WM_COMMAND, command::DealNumber, 0);
    run();
    EXPECT_TRUE(shell->state() == before);
    EXPECT_EQ(system->activeWindow(), main);

    // --deal N still deals N, under the classic caption.
    startGame("[Defaults]\nClassic=1\n", "", nullptr, [this] { shell->startWithDeal(1234); });
    EXPECT_EQ(main->text(), "Kovani");
    EXPECT_EQ(deckInPlay(), deckOf(1234));
}

// A second start hands its deal number or saved game to the running game,
// which carries it out as its own command would, once no dialog is up; the
// classic game only comes to the top.
TEST_F(NumberedDealTest, ASecondStartsRequestIsCarriedOutByTheRunningGame)
{
    EXPECT_EQ(handOverRequest(0, ""), "");
    EXPECT_EQ(handOverRequest(1234, "ignored.kvn"), "deal 1234");
    EXPECT_EQ(handOverRequest(0, "/a/../b/game.kvn"), "open /b/game.kvn");
    EXPECT_EQ(parseHandOverRequest("deal 1234").dealNumber, 1234u);
    for (const char* bare : {"", "deal 0", "deal 2147483648", "deal -1", "open relative.kvn", "open ", "raise"}) {
        EXPECT_EQ(parseHandOverRequest(bare).kind, HandOverRequest::Kind::Raise) << bare;
    }
    // A path cut short by a NUL byte names another file than the one sent.
    EXPECT_EQ(parseHandOverRequest(std::string_view("open /a\0b.kvn", 13)).kind, HandOverRequest::Kind::Raise);

    startWith("[Defaults]\nKeepGame=0\nTimedGame=0\n");
    shell->handOver(handOverRequest(1234, ""));
    run();
    EXPECT_EQ(main->text(), "Kovani - Deal 1234");
    EXPECT_EQ(deckInPlay(), deckOf(1234));

    GameState saved = testsupport::dealtGame(2);
    const std::filesystem::path game = workFolder() / "saved.kvn";
    testsupport::writeSavedGame(game, saved, 0);
    shell->handOver(handOverRequest(0, game.string()));
    run();
    EXPECT_EQ(main->text(), "Kovani - saved");
    EXPECT_EQ(shell->state().dealtCount, saved.dealtCount);
    EXPECT_EQ(shell->dealNumber(), 0u);

    // A game that lives on unchanged in its file is given up without a
    // question; one changed since is given up only after a question, and
    // No keeps it.
    space();
    const GameState before = shell->state();
    device->call([this] { device->key(system->activeWindow(), VK_RETURN); });
    shell->handOver(handOverRequest(1234, ""));
    run();
    EXPECT_EQ(device->messageBoxes().back().text, kDealQuestion);
    EXPECT_TRUE(shell->state() == before) << "Enter answers No";

    // A saved game handed over asks the Restore command's question. A file
    // that cannot be read is said as the Restore command says it, and the
    // game in play stays, with its name.
    const std::size_t boxes = device->messageBoxes().size();
    device->call([this] { answerYes(); });
    device->call([this] { device->key(system->activeWindow(), VK_RETURN); });
    shell->handOver(handOverRequest(0, (workFolder() / "missing.kvn").string()));
    run();
    ASSERT_EQ(device->messageBoxes().size(), boxes + 2);
    EXPECT_EQ(device->messageBoxes()[boxes].text, kRestoreQuestion);
    EXPECT_EQ(device->messageBoxes().back().text, "Unable to open game file specified");
    EXPECT_TRUE(shell->state() == before);
    EXPECT_EQ(main->text(), "Kovani - saved");

    // With the About box up, the deal waits for it to close.
    device->call([this] {
        shell->handOver(handOverRequest(77, ""));
        device->call([this] { system->sendMessage(system->activeWindow(), WM_COMMAND, 101, 0); });
    });
    system->postMessage(main, WM_COMMAND, command::About, 0);
    run();
    EXPECT_EQ(shell->dealNumber(), 0u) << "not under the dialog";
    device->advance(600);
    device->call([this] { answerYes(); });
    run();
    EXPECT_EQ(main->text(), "Kovani - Deal 77");

    // At most 16 requests wait for a dialog; later ones are dropped at once,
    // which is said once.
    std::string said;
    device->call([this, &said] {
        ::testing::internal::CaptureStderr();
        for (int n = 100; n < 120; ++n) {
            shell->handOver(handOverRequest(static_cast<std::uint32_t>(n), ""));
        }
        said = ::testing::internal::GetCapturedStderr();
        device->call([this] { system->sendMessage(system->activeWindow(), WM_COMMAND, 101, 0); });
    });
    system->postMessage(main, WM_COMMAND, command::About, 0);
    run();
    device->advance(600);
    run();
    EXPECT_EQ(main->text(), "Kovani - Deal 115");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("later ones are dropped"), std::string::npos) << said;

    startWith("[Defaults]\nClassic=1\n");
    const GameState classic = shell->state();
    shell->handOver(handOverRequest(1234, ""));
    run();
    EXPECT_TRUE(shell->state() == classic);
    EXPECT_EQ(main->text(), "Kovani");
}

}  // namespace
}  // namespace kovani
