// SPDX-License-Identifier: GPL-3.0-or-later
// The solver at the player's side as the player meets it: the hint marked
// on the board and said in the status line until the next action, a lost
// game said once, by the watch after a move and by the hint, and none of it
// in the classic game.

#include "tests/shell/ShellFixture.h"

#include "engine/Foundations.h"
#include "solver/MoveText.h"
#include "solver/Replay.h"
#include "solver/Solver.h"
#include "tests/support/SavedGames.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

namespace kovani {
namespace {

using namespace platform;

// A back that does not animate, so that the screen can be held against a
// repaint.
constexpr const char* kIni = "[Defaults]\nDeck=2\nKeepGame=0\nTimedGame=0\n";
constexpr const char* kLooking = "Looking for a winning line...";
constexpr const char* kLost = "This game can no longer be won.";
constexpr const char* kNotFound = "No winning line found in 10 seconds.";

// The headless device, counting what the solver's thread posts to the
// window: a test can then act between a search's end and the window taking
// its result, as a player may.
class PostCountingDevice : public HeadlessDevice {
public:
    void wakeFromAnyThread() override { posts.fetch_add(1); }
    std::atomic<int> posts{0};
};

// Numbered deal `number` as the game deals it, then `deals` deals from the
// stock.
GameState dealtGame(std::uint32_t number, int deals)
{
    GameState game;
    initColumnX(game);
    shuffleNumberedDeal(game, number);
    dealOpening(game, Settings{}.backId());
    game.gameRunning = 1;
    for (Foundation& pile : game.foundations) {
        pile.cards[0] = kEmptyPileMarker;  // as a new game leaves them, for the file
    }
    solver::QuietHost host;
    for (int i = 0; i < deals; ++i) {
        EXPECT_TRUE(solver::playMove(game, host, Settings{}, {solver::Move::Kind::Deal, 0, 0, 0}));
    }
    return game;
}

std::string text(const Rect& r)
{
    std::ostringstream out;
    out << '(' << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ')';
    return out.str();
}

class HintTest : public test::ShellFixture {
protected:
    std::unique_ptr<HeadlessDevice> makeDevice() override
    {
        auto counting = std::make_unique<PostCountingDevice>();
        posting_ = counting.get();
        return counting;
    }

    // A command, a key or a click handled at once, ahead of a search's
    // result that waits to be taken.
    void commandNow(int id) { system->sendMessage(main, WM_COMMAND, static_cast<WParam>(id), 0); }
    void spaceNow()
    {
        system->sendMessage(main, WM_KEYDOWN, VK_SPACE, 0);
        system->sendMessage(main, WM_KEYUP, VK_SPACE, 0);
    }
    void clickNow(int x, int y)
    {
        system->sendMessage(main, WM_MOUSEMOVE, 0, makeLParam(x, y));
        system->sendMessage(main, WM_LBUTTONDOWN, MK_LBUTTON, makeLParam(x, y));
        system->sendMessage(main, WM_LBUTTONUP, 0, makeLParam(x, y));
    }

    // Runs `startSearch` and waits until the search it starts has posted
    // its result, leaving it for the window to take.
    void holdTheResultOf(const std::function<void()>& startSearch)
    {
        const int before = posting_->posts;
        startSearch();
        ASSERT_TRUE(shell->searching());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (posting_->posts == before && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(posting_->posts, before) << "the solver never reported";
    }

    void restore(const GameState& game)
    {
        const auto path = folder_.path() / "restored.kvn";
        testsupport::writeSavedGame(path, game, 0);
        startGame(kIni, path.string());
    }

    void pressH()
    {
        device->key(main, 'H');
        run();
    }


    // The frame of a mark shows: black outside, yellow inside.
    [[nodiscard]] bool marked(const Rect& cards) const
    {
        const Bitmap* frame = device->frame(main);
        const Point at = main->clientArea().topLeft();
        const Rect outline = markedArea(cards);
        return frame != nullptr && frame->pixel(at.x + outline.left, at.y + cards.top + 10) == toPixel(rgb(0, 0, 0))
            && frame->pixel(at.x + outline.left + 1, at.y + cards.top + 10) == toPixel(rgb(255, 230, 0))
            && frame->pixel(at.x + cards.left - 1, at.y + cards.top + 10) == toPixel(rgb(255, 230, 0));
    }

    void startDeal(std::uint32_t number, const std::string& ini = kIni)
    {
        startGame(ini, "", nullptr, [this, number] { shell->startWithDeal(number); });
    }

    // A key with Shift or Control held, as a keyboard sends it.
    void chord(unsigned vk, unsigned modifiers)
    {
        const unsigned held = (modifiers & modifier::Shift) != 0 ? VK_SHIFT : VK_CONTROL;
        device->keyDown(main, held, modifiers).key(main, vk, modifiers).keyUp(main, held, 0);
        run();
    }
    void backToWinnable() { chord(VK_BACK, modifier::Shift); }

    // A careless player: each try turns a face-down top up, carries a top
    // card or a part of a run onto another column, sends a top card home,
    // or deals, eagerly one try in `dealEvery` (and always when nothing has
    // moved for a while), until the watch says the game is lost or the
    // stock and `tries` are spent. True when the game was said lost.
    bool playCarelessly(std::uint32_t seed, unsigned dealEvery, int tries)
    {
        std::mt19937 random(seed);
        const auto frame = [this](int x, int y) { return Point{x, y} + main->clientArea().topLeft(); };
        int still = 0;
        for (int t = 0; t < tries && shell->note() != kLost; ++t) {
            const GameState& board = shell->state();
            const std::size_t steps = shell->historySteps();
            const int from = static_cast<int>(random() % kColumnCount);
            const int to = static_cast<int>(random() % kColumnCount);
            const Column& column = board.columns[from];
            if ((random() % dealEvery == 0 || still > 60) && board.stockEmpty == 0) {
                space();
            } else if (column.count == 0) {
                continue;
            } else if (isFaceDown(board.cards[column.top()].face)) {
                const CardRecord& card = board.cards[column.top()];
                device->click(main, frame(card.x + 20, card.y + 10));
            } else if (random() % 4 == 0) {
                const CardRecord& card = board.cards[column.top()];
                device->click(main, frame(card.x + 20, card.y + 10)).click(main, frame(card.x + 20, card.y + 10));
            } else {
                int faceUp = 0;
                while (faceUp < column.count && !isFaceDown(board.cards[column.slots[column.count - faceUp]].face)) {
                    ++faceUp;
                }
                const int slot = column.count - static_cast<int>(random() % static_cast<unsigned>(faceUp));
                const CardRecord& card = board.cards[column.slots[slot]];
                const Column& target = board.columns[to];
                const Point start = frame(card.x + 20, card.y + 5);
                const Point goal = target.count == 0 ? frame(columnXOf(to) + 20, 100)
                                                     : frame(board.cards[target.top()].x + 20,
                                                             board.cards[target.top()].y + 20);
                device->move(main, start).press(main, start).move(main, goal).release(main, goal);
            }
            run();
            device->advance(1000);  // no click is taken for half of a double-click
            waitForTheSolver();
            still = shell->historySteps() == steps ? still + 1 : 0;
        }
        return shell->note() == kLost;
    }

    // After Back to a Winnable Position went back `steps`: the board can be
    // won, the board one step later is not proved winnable within a board's
    // share of the budget, and the next move of a line is marked. Redo and
    // Undo leave the board where it was.
    void expectTheLatestWinnableBoard(std::size_t steps)
    {
        EXPECT_EQ(shell->note(), backInWords(steps));
        solver::Limits limits;
        limits.positions = Shell::kHintPositions / Advisor::kLookBackShares;
        EXPECT_EQ(solver::solve(shell->state(), limits).verdict, solver::Verdict::Winnable);
        ASSERT_TRUE(shell->shownHint().has_value());
        EXPECT_TRUE(shell->hintMarks().has_value());
        const solver::Move marked = *shell->shownHint();
        device->key(main, VK_LEFT);
        pressH();
        EXPECT_FALSE(shell->searching()) << "the line is known";
        EXPECT_EQ(shell->shownHint(), marked) << "H marks the same move";
        const GameState here = shell->state();
        chord('Y', modifier::Control);
        EXPECT_NE(solver::solve(shell->state(), limits).verdict, solver::Verdict::Winnable)
            << "one step later is winnable";
        chord('Z', modifier::Control);
        EXPECT_TRUE(shell->state().cards == here.cards);
    }

    test::TemporaryFolder folder_{"kovani-hint"};
    PostCountingDevice* posting_ = nullptr;
};

TEST_F(HintTest, AHintIsMarkedAndSaidUntilTheNextActionAndChangesNothing)
{
    startDeal(7);
    const solver::Result line = solver::solve(shell->state(), {});
    ASSERT_EQ(line.verdict, solver::Verdict::Winnable);
    const solver::Move first = line.moves.front();
    ASSERT_EQ(first.kind, solver::Move::Kind::Run);

    const GameState before = shell->state();
    pressH();
    if (shell->searching()) {
        EXPECT_EQ(shell->note(), kLooking) << "said at once while the solver looks";
    }
    waitForTheSolver();
    ASSERT_TRUE(shell->shownHint().has_value()) << "the hint came by itself";
    const solver::Move shown = *shell->shownHint();
    EXPECT_EQ(shell->note(), solver::hintWords(before, shown));
    EXPECT_TRUE(shell->state() == before) << "the hint changed the game";
    ASSERT_TRUE(shell->hintMarks().has_value());
    EXPECT_TRUE(marked(shell->hintMarks()->from));
    ASSERT_TRUE(shell->hintMarks()->to.has_value());
    EXPECT_TRUE(marked(*shell->hintMarks()->to));
    expectTheScreenOfAFullRepaint("the marks are part of the board");
    device->advance(2000);
    run();
    EXPECT_EQ(shell->note(), solver::hintWords(before, shown)) << "the clock's ticks leave the words";

    // The next action, a key, ends it: the marks go and the status line
    // shows the score and moves again.
    device->key(main, VK_LEFT);
    run();
    EXPECT_TRUE(shell->note().empty());
    EXPECT_FALSE(shell->hintMarks().has_value());
    EXPECT_FALSE(marked(Rect::ofSize(shell->state().columnX[shown.from], kTableauTop, kCardSize, kCardSize)));
    expectTheScreenOfAFullRepaint("the marks are gone");

    // Asked again on the same board: the line is kept, no search.
    pressH();
    EXPECT_FALSE(shell->searching());
    EXPECT_EQ(shell->shownHint(), shown);
}

// A player who follows the hints wins: from a deal, each hint's move is
// made with the mouse, a press on the stock, a click, a double-click or a
// drag, until the game congratulates. From deal 4 a fresh solve after every
// move sends a run back and forth between the two red jacks for ever; the
// hints keep to one line.
TEST_F(HintTest, FollowingTheHintsWithTheMouseWinsTheGame)
{
    for (const std::uint32_t deal : {1234u, 4u}) {
        SCOPED_TRACE("deal " + std::to_string(deal));
        startDeal(deal, "[Defaults]\nDeck=2\nBeep=0\nTimedGame=0\nKeepGame=0\n");
        const auto frame = [this](int x, int y) { return Point{x, y} + main->clientArea().topLeft(); };
        const auto onCard = [&](int column, int slot, int into) {
            const CardRecord& card = shell->state().cards[shell->state().columns[column].slots[slot]];
            return frame(card.x + 20, card.y + into);
        };
        int moves = 0;
        for (; moves < 400 && !columnsEmpty(shell->state()); ++moves) {
            pressH();
            waitForTheSolver();
            ASSERT_TRUE(shell->shownHint().has_value()) << "after " << moves << " moves: " << shell->note();
            const solver::Move move = *shell->shownHint();
            const Column& from = shell->state().columns[move.from];
            int inColumns = 0;
            for (const Column& column : shell->state().columns) {
                inColumns += column.count;
            }
            const bool lastCard = move.kind == solver::Move::Kind::Home && shell->state().stockEmpty == 1 && inColumns == 1;
            switch (move.kind) {
            case solver::Move::Kind::Deal:
                device->click(main, frame(kStockX + 20, kStockY + 20));
                break;
            case solver::Move::Kind::Turn:
                device->click(main, onCard(move.from, from.count, 10));
                break;
            case solver::Move::Kind::Home:
                device->click(main, onCard(move.from, from.count, 10)).click(main, onCard(move.from, from.count, 10));
                break;
            case solver::Move::Kind::Run: {
                const Point start = onCard(move.from, from.count - move.count + 1, 5);
                const Column& to = shell->state().columns[move.to];
                const Point goal = to.count == 0 ? frame(columnXOf(move.to) + 20, 100) : onCard(move.to, to.count, 20);
                device->move(main, start).press(main, start).move(main, goal).release(main, goal);
                break;
            }
            }
            if (lastCard) {
                // The last card home: the congratulation waits for Enter.
                device->call([this] { device->key(system->activeWindow(), VK_RETURN); });
            }
            run();
            EXPECT_FALSE(shell->hintMarks().has_value()) << "the move ended the hint";
            device->advance(1000);  // no click is taken for half of a double-click
        }
        EXPECT_TRUE(columnsEmpty(shell->state()));
        EXPECT_EQ(shell->state().stockEmpty, 1);
        EXPECT_GT(moves, 104) << "every card went home, one at a time";
        ASSERT_EQ(device->messageBoxes().size(), 1u) << "after " << moves << " moves";
        EXPECT_EQ(device->messageBoxes()[0].text, "Congratulations, you've won!!");
        EXPECT_EQ(shell->note(), "Won! Score " + std::to_string(shell->state().score) + " in "
                                     + std::to_string(shell->state().moveCount) + " moves.")
            << "a won game is said won, never lost or hinted at";
    }
}

// Deal 1 with its whole stock dealt at once cannot be won. Nothing is looked
// at while the stock lasts; the deal that empties it is said lost by the
// watch, once: after the next action the board is not looked at again, and
// H says it at once. Taken back and lost again, it is said again. A new
// deal starts afresh. The classic game says nothing.
TEST_F(HintTest, ALostGameIsSaidOnceByTheWatchAndByTheHint)
{
    startDeal(1);
    for (int i = 0; i < 7; ++i) {
        space();
        EXPECT_FALSE(shell->searching()) << "the stock is not out";
    }
    space();
    ASSERT_EQ(shell->state().stockEmpty, 1);
    waitForTheSolver();
    EXPECT_EQ(shell->note(), kLost) << "said by itself after the deal";
    EXPECT_EQ(offRepaint(), "") << "the line shows the note alone";
    device->key(main, VK_LEFT);
    run();
    EXPECT_TRUE(shell->note().empty());
    EXPECT_FALSE(shell->searching());
    pressH();
    EXPECT_FALSE(shell->searching()) << "known already";
    EXPECT_EQ(shell->note(), kLost);
    EXPECT_FALSE(shell->hintMarks().has_value());

    // Taken back and lost again: said again.
    device->key(main, VK_BACK).key(main, VK_BACK);
    run();
    EXPECT_TRUE(shell->note().empty());
    ASSERT_EQ(shell->state().stockEmpty, 0);
    space();
    space();
    waitForTheSolver();
    EXPECT_EQ(shell->note(), kLost) << "said again";

    device->key(main, VK_F2).call([this] { answerYes(); });
    run();
    EXPECT_TRUE(shell->note().empty());
    EXPECT_FALSE(shell->searching()) << "a new deal has its stock";

    // The classic game never says a game is lost: nothing is looked at.
    startDeal(1, "[Defaults]\nClassic=1\nDeck=2\n");
    for (int i = 0; i < 8; ++i) {
        space();
    }
    ASSERT_EQ(shell->state().stockEmpty, 1);
    EXPECT_FALSE(shell->searching());
    waitForTheSolver();
    EXPECT_TRUE(shell->note().empty()) << shell->note();
}

// With the stock out and the game still won by a line, the watch says
// nothing (a verdict is only given for a lost game); at start-up it looks
// at the game restored.
TEST_F(HintTest, AGameThatCanStillBeWonIsNotCommentedOn)
{
    GameState game;
    initColumnX(game);
    shuffleNumberedDeal(game, 4);
    dealOpening(game, Settings{}.backId());
    game.gameRunning = 1;
    const solver::Result line = solver::solve(game, {});
    ASSERT_EQ(line.verdict, solver::Verdict::Winnable);
    solver::QuietHost host;
    std::size_t played = 0;
    while (game.stockEmpty == 0) {
        ASSERT_LT(played, line.moves.size());
        ASSERT_TRUE(solver::playMove(game, host, Settings{}, line.moves[played++]));
    }
    const auto path = folder_.path() / "late.kvn";
    testsupport::writeSavedGame(path, game, 0);
    startGame(kIni, path.string());
    EXPECT_TRUE(shell->searching()) << "the restored game is looked at";
    waitForTheSolver();
    EXPECT_TRUE(shell->note().empty()) << shell->note();
}

// A search that uses its whole budget without a line says so, and the same
// board asks no second search.
TEST_F(HintTest, NoLineWithinTheBudgetIsSaidAndNotSearchedAgain)
{
    startDeal(59);  // won only after some 360,000 positions
    shell->setHintBudget(1000);
    pressH();
    waitForTheSolver();
    EXPECT_EQ(shell->note(), "No winning line found in 10 seconds.");
    EXPECT_FALSE(shell->hintMarks().has_value());
    device->key(main, VK_LEFT);
    run();
    pressH();
    EXPECT_FALSE(shell->searching());
    EXPECT_EQ(shell->note(), "No winning line found in 10 seconds.");
}

// Deal 3 with its whole stock dealt at once is lost, but the watch's small
// budget runs out before it can tell: the watch then says nothing, not
// even that it found no line, and leaves the board to the hint, whose
// larger budget proves the game lost.
TEST_F(HintTest, AGameTheWatchCannotDecideIsLeftToTheHint)
{
    startDeal(3);
    for (int i = 0; i < 8; ++i) {
        space();
    }
    ASSERT_EQ(shell->state().stockEmpty, 1);
    waitForTheSolver();
    EXPECT_TRUE(shell->note().empty()) << "no hint was asked for: " << shell->note();
    pressH();
    EXPECT_NE(shell->note(), kNotFound) << "the watch's budget taken for the hint's";
    waitForTheSolver();
    EXPECT_EQ(shell->note(), kLost);
}

// A search's result that comes after the board it was for has changed is
// dropped, whatever was asked for since: after a deal from the stock and a
// new hint (deal 2392 is not decided in seconds), and after a new game,
// which asks nothing when the game given up lives on in its file (deal 1
// after seven deals, lost).
TEST_F(HintTest, AResultForABoardThatHasChangedIsDropped)
{
    startDeal(2392);
    shell->setHintBudget(1);  // no line at once
    holdTheResultOf([this] { commandNow(command::Hint); });
    spaceNow();
    shell->setHintBudget(Shell::kHintPositions);
    commandNow(command::Hint);
    run();
    EXPECT_TRUE(shell->searching()) << "the new board's search goes on";
    EXPECT_EQ(shell->note(), kLooking) << "the board before's answer taken for the new board's";

    restore(dealtGame(1, 7));
    holdTheResultOf([this] { commandNow(command::Hint); });
    commandNow(command::Deal);
    ASSERT_EQ(shell->state().dealtCount, 30) << "a new deal, without a question";
    run();
    EXPECT_TRUE(shell->note().empty()) << "the game given up said of the new one: " << shell->note();
    pressH();
    EXPECT_NE(shell->note(), kLost);
}

// Turning a card up makes a new board: a hint found for the board before
// is not shown on it.
TEST_F(HintTest, ATurnUpMakesANewBoard)
{
    GameState game = dealtGame(7, 0);
    const solver::Result line = solver::solve(game, {});
    ASSERT_EQ(line.verdict, solver::Verdict::Winnable);
    solver::QuietHost host;
    std::size_t played = 0;
    for (; played < line.moves.size() && line.moves[played].kind != solver::Move::Kind::Turn; ++played) {
        ASSERT_TRUE(solver::playMove(game, host, Settings{}, line.moves[played]));
    }
    ASSERT_LT(played, line.moves.size()) << "the line turns no card up";
    restore(game);
    const GameState& board = shell->state();
    const CardRecord& card = board.cards[board.columns[line.moves[played].from].top()];
    ASSERT_TRUE(isFaceDown(card.face));

    holdTheResultOf([this] { commandNow(command::Hint); });
    clickNow(card.x + 20, card.y + 10);
    ASSERT_FALSE(isFaceDown(card.face)) << "the click turned the card up";
    run();
    EXPECT_FALSE(shell->shownHint().has_value()) << "the hint of the board before";
    EXPECT_FALSE(shell->hintMarks().has_value());
    EXPECT_TRUE(shell->note().empty()) << shell->note();
    EXPECT_FALSE(shell->searching());
}

// The frames of a hint, on the board as it lies before the move: around
// the stock for a deal; around the card for a turn-up; around the card and
// the pile it goes to for a card sent home; around the whole run and the
// card it goes onto, or the empty column, for a run. Checked along a whole
// winning line against where the cards lie before and after each move.
TEST_F(HintTest, TheMarksFrameTheCardsThatMoveAndWhereTheyGo)
{
    startDeal(7);
    GameState game = shell->state();
    const solver::Result line = solver::solve(game, {});
    ASSERT_EQ(line.verdict, solver::Verdict::Winnable);
    const auto place = [](const CardRecord& card) { return text(Rect::ofSize(card.x, card.y, kCardSize, kCardSize)); };
    solver::QuietHost host;
    std::array<int, 4> kinds{};
    int longRuns = 0;
    int intoEmpty = 0;
    for (const solver::Move& move : line.moves) {
        SCOPED_TRACE(solver::moveLine(move));
        const GameState before = game;
        const HintMarks marks = hintMarksFor(before, move);
        ASSERT_TRUE(solver::playMove(game, host, Settings{}, move));
        ++kinds[static_cast<std::size_t>(move.kind)];
        const std::uint16_t top = before.columns[move.from].top();
        switch (move.kind) {
        case solver::Move::Kind::Deal:
            EXPECT_EQ(text(marks.from), text(Rect::ofSize(kStockX, kStockY, kCardSize, kCardSize)));
            EXPECT_FALSE(marks.to.has_value());
            break;
        case solver::Move::Kind::Turn:
            EXPECT_EQ(text(marks.from), place(before.cards[top]));
            EXPECT_FALSE(marks.to.has_value());
            break;
        case solver::Move::Kind::Home:
            EXPECT_EQ(text(marks.from), place(before.cards[top]));
            ASSERT_TRUE(marks.to.has_value());
            EXPECT_EQ(text(*marks.to), place(game.cards[top])) << "the pile the card went to";
            break;
        case solver::Move::Kind::Run: {
            // The run's first card, found where the run went.
            const Column& landed = game.columns[move.to];
            const CardRecord& first = before.cards[landed.slots[landed.count - move.count + 1]];
            const CardRecord& last = before.cards[top];
            EXPECT_EQ(text(marks.from), text({first.x, first.y, first.x + kCardSize, last.y + kCardSize}));
            ASSERT_TRUE(marks.to.has_value());
            const Column& target = before.columns[move.to];
            if (target.count == 0) {
                EXPECT_EQ(text(*marks.to), place(game.cards[landed.slots[1]])) << "the empty column";
                ++intoEmpty;
            } else {
                EXPECT_EQ(text(*marks.to), place(before.cards[target.top()]));
            }
            longRuns += move.count > 1 ? 1 : 0;
            break;
        }
        }
    }
    EXPECT_TRUE(std::all_of(kinds.begin(), kinds.end(), [](int n) { return n > 0; })) << "every kind of move";
    EXPECT_GT(longRuns, 0);
    EXPECT_GT(intoEmpty, 0);
}

// A search may end while the question whether to give the game up is
// open, and say a hint, a lost game or no line found then; what it said
// goes with the game the player gives up.
TEST_F(HintTest, WhatTheSolverSaidOfAGameGivenUpGoesWithIt)
{
    struct Case {
        std::uint32_t number;
        int deals;
        std::uint64_t budget;
    };
    for (const Case& game : {Case{1, 7, Shell::kHintPositions}, Case{7, 1, Shell::kHintPositions}, Case{7, 1, 1}}) {
        SCOPED_TRACE("deal " + std::to_string(game.number) + ", budget " + std::to_string(game.budget));
        startDeal(game.number);
        for (int i = 0; i < game.deals; ++i) {
            space();
        }
        shell->setHintBudget(game.budget);
        holdTheResultOf([this] { commandNow(command::Hint); });
        std::string said;
        device->call([this, &said] {
            said = shell->note();
            answerYes();
        });
        commandNow(command::Deal);
        EXPECT_FALSE(said.empty()) << "nothing was said while the question was open";
        ASSERT_EQ(shell->state().dealtCount, 30) << "a new deal";
        run();
        EXPECT_TRUE(shell->note().empty()) << shell->note();
        EXPECT_FALSE(shell->hintMarks().has_value());
        EXPECT_FALSE(shell->shownHint().has_value());
        expectTheScreenOfAFullRepaint("the new deal");
    }
}

// The words of a hint fit the status line at the classic size, the longest
// a move can take too (a purple 12 carrying eleven cards from column 10
// onto the other purple 13 in column 9).
TEST_F(HintTest, TheWordsOfAHintFitTheClassicStatusLine)
{
    startDeal(7);
    GameState game = shell->state();
    Column& from = game.columns[9];
    Column& to = game.columns[8];
    from.count = 12;
    to.count = 1;
    for (int slot = 1; slot <= from.count; ++slot) {
        from.slots[slot] = static_cast<std::uint16_t>(slot);
        game.deckOrder[slot] = static_cast<std::uint16_t>(39 + 13 - slot);  // purple 12 down
    }
    to.slots[1] = 13;
    game.deckOrder[13] = 52;  // a purple 13
    const std::string longest = solver::hintWords(game, solver::Move{solver::Move::Kind::Run, 9, 12, 8});
    EXPECT_EQ(longest, "Move the purple 12 and the 11 cards on it from column 10 onto the purple 13 in column 9.");
    ASSERT_EQ(shell->statusWindow()->clientRect().width(), 675);
    const int room = 675 - 3;
    EXPECT_LE(DeviceContext::memory().textExtent(longest).width, room);
}

// H does nothing while paused, on an empty board, or in the classic game,
// which has no Hint.
TEST_F(HintTest, PausedEmptyOrClassicTheKeyHDoesNothing)
{
    startDeal(7, "[Defaults]\nDeck=2\nKeepGame=0\n");
    device->key(main, VK_F3);
    run();
    ASSERT_EQ(shell->state().paused, 1);
    pressH();
    EXPECT_FALSE(shell->searching());
    EXPECT_TRUE(shell->note().empty());

    startWith("[Defaults]\nAutoDeal=0\n");
    pressH();
    EXPECT_FALSE(shell->searching()) << "nothing to ask the solver about";
    EXPECT_TRUE(shell->note().empty());

    startDeal(7, "[Defaults]\nClassic=1\nDeck=2\n");
    const GameState before = shell->state();
    pressH();
    EXPECT_FALSE(shell->searching());
    EXPECT_TRUE(shell->note().empty());
    EXPECT_FALSE(shell->hintMarks().has_value());
    EXPECT_TRUE(shell->state() == before);
}

// Back to a Winnable Position on lost games: deal 1 dealt out at once, and
// games played carelessly until the watch said them lost, dealing only
// when stuck, now and then, and eagerly. Each is taken back to the latest
// board of its history that can be won, every step undone staying
// redoable; the score and moves are those of that board.
TEST_F(HintTest, BackToAWinnablePositionGoesToTheLatestBoardThatCanBeWon)
{
    startDeal(1);
    for (int i = 0; i < 8; ++i) {
        space();
    }
    waitForTheSolver();
    ASSERT_EQ(shell->note(), kLost);
    // The budget in positions decides, as it does on every machine; a slow
    // build is given the time.
    const auto unhurried = [this] { shell->setHintBudget(Shell::kHintPositions, 600); };
    unhurried();
    backToWinnable();
    EXPECT_EQ(shell->note(), "Looking for a winnable position...") << "said at once";
    waitForTheSolver();
    const std::size_t back = shell->historyStepsUndone();
    ASSERT_GT(back, 0u) << shell->note();
    EXPECT_EQ(shell->historySteps() + back, 8u);
    expectTheLatestWinnableBoard(back);
    expectTheScreenOfAFullRepaint("the board taken back");

    struct Case {
        std::uint32_t deal;
        std::uint32_t seed;
        unsigned dealEvery;
    };
    int lost = 0;
    // Deal 33's start is not decided within a board's share: the boards
    // between are looked at, halving towards it.
    for (const Case& game : {Case{12, 12, 1000}, Case{33, 33, 1000}, Case{13, 13, 40}, Case{11, 11, 8}}) {
        SCOPED_TRACE("deal " + std::to_string(game.deal) + ", seed " + std::to_string(game.seed));
        startDeal(game.deal);
        if (!playCarelessly(game.seed, game.dealEvery, 1500)) {
            continue;
        }
        ++lost;
        const std::size_t steps = shell->historySteps();
        const int score = shell->state().score;
        unhurried();
        backToWinnable();
        waitForTheSolver();
        const std::size_t undone = shell->historyStepsUndone();
        ASSERT_GT(undone, 0u) << shell->note();
        EXPECT_EQ(shell->historySteps() + undone, steps);
        EXPECT_LE(shell->state().score, score) << "the points of the steps undone went";
        expectTheLatestWinnableBoard(undone);
    }
    EXPECT_EQ(lost, 4) << "a careless game was not lost";
}

// What it says on a board that can still be won (the line marked, nothing
// undone), on a game lost from the start of its history, when nothing can
// be decided within the budget, and that a key stops the look.
TEST_F(HintTest, BackToAWinnablePositionSaysWhyItStays)
{
    startDeal(7);
    space();
    GameState before = shell->state();
    backToWinnable();
    waitForTheSolver();
    EXPECT_EQ(shell->note(), "The game can still be won from here.");
    EXPECT_TRUE(shell->shownHint().has_value());
    EXPECT_TRUE(shell->hintMarks().has_value());
    EXPECT_TRUE(shell->state() == before);
    EXPECT_EQ(shell->historyStepsUndone(), 0u);

    // Deal 1 after seven deals is lost, and so is it after the eighth: the
    // history holds no board that can be won.
    restore(dealtGame(1, 7));
    space();
    waitForTheSolver();
    before = shell->state();
    backToWinnable();
    waitForTheSolver();
    EXPECT_EQ(shell->note(), "This game cannot be won from its start.");
    EXPECT_TRUE(shell->state() == before);
    EXPECT_FALSE(shell->hintMarks().has_value());
    EXPECT_EQ(shell->historyStepsUndone(), 0u);

    startDeal(1);
    for (int i = 0; i < 8; ++i) {
        space();
    }
    waitForTheSolver();
    shell->setHintBudget(1);
    before = shell->state();
    backToWinnable();
    waitForTheSolver();
    EXPECT_EQ(shell->note(), "No winnable position found in 10 seconds.");
    EXPECT_TRUE(shell->state() == before);
    EXPECT_EQ(shell->historyStepsUndone(), 0u);

    // Deal 2392 is not decided in seconds: a key stops the look at once.
    startDeal(2392);
    space();
    before = shell->state();
    shell->setHintBudget(Shell::kHintPositions);
    backToWinnable();
    ASSERT_TRUE(shell->searching());
    EXPECT_EQ(shell->note(), "Looking for a winnable position...");
    device->key(main, VK_LEFT);
    run();
    EXPECT_FALSE(shell->searching());
    EXPECT_TRUE(shell->note().empty());
    EXPECT_TRUE(shell->state().cards == before.cards);
    EXPECT_EQ(shell->historyStepsUndone(), 0u);

    // The classic game has no such command.
    startDeal(1, "[Defaults]\nClassic=1\nDeck=2\n");
    for (int i = 0; i < 8; ++i) {
        space();
    }
    before = shell->state();
    backToWinnable();
    EXPECT_FALSE(shell->searching());
    EXPECT_TRUE(shell->note().empty());
    EXPECT_TRUE(shell->state().cards == before.cards);
}

}  // namespace
}  // namespace kovani
