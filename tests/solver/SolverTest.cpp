// SPDX-License-Identifier: GPL-3.0-or-later
// The solver against positions of known answer, and every winning line it
// finds played in the game through the calls the mouse makes.

#include "solver/Solver.h"

#include "engine/NewGame.h"
#include "engine/Settings.h"
#include "solver/HintLine.h"
#include "solver/MoveText.h"
#include "solver/Replay.h"
#include "solver/SearchWorker.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kovani::solver {
namespace {

enum Colour { Red = 0, Blue = 1, Green = 2, Purple = 3 };

struct Card {
    std::uint16_t face;
    bool down = false;
};

constexpr std::uint16_t face(Colour colour, int value) { return static_cast<std::uint16_t>(colour * 13 + value); }
constexpr Card up(Colour colour, int value) { return {face(colour, value), false}; }
constexpr Card down(Colour colour, int value) { return {face(colour, value), true}; }

// A position laid out by hand: the columns from the bottom up, the height
// of each colour's two piles, and the stock in the order it is dealt
// (0, 4, 14, ... 74 cards). Card indices are given as the game gives them:
// face-down cards 1 to 20, the stock last.
struct Board {
    std::array<std::vector<Card>, kColumnCount> columns;
    std::array<std::array<int, 2>, 4> piles{};
    std::vector<std::uint16_t> stock;

    [[nodiscard]] GameState game() const
    {
        GameState s;
        initColumnX(s);
        s.stockX = kStockX;
        s.stockY = kStockY;
        s.dealtCount = static_cast<std::uint16_t>(kCardCount - stock.size());
        s.stockEmpty = stock.empty() ? 1 : 0;
        s.removeAvailable = s.stockEmpty;
        s.gameRunning = 1;
        int nextDown = 1;
        int nextUp = 21;
        for (std::size_t i = 0; i < stock.size(); ++i) {
            s.deckOrder[s.dealtCount + 1 + i] = stock[i];
        }
        for (int c = 0; c < kColumnCount; ++c) {
            Column& column = s.columns[c];
            int y = kTableauTop;
            for (std::size_t i = 0; i < columns[c].size(); ++i) {
                const Card card = columns[c][i];
                const int index = card.down ? nextDown++ : nextUp++;
                EXPECT_LE(nextDown, 21);
                EXPECT_LE(nextUp, s.dealtCount + 1);
                s.deckOrder[index] = card.face;
                const bool top = i + 1 == columns[c].size();
                s.cards[index] = {static_cast<std::uint16_t>(card.down ? 101 : card.face), s.columnX[c],
                                  static_cast<std::int16_t>(y),
                                  static_cast<std::uint16_t>(top ? 56 : card.down ? 5 : 15),
                                  static_cast<std::uint16_t>(top ? 0 : 1)};
                column.slots[++column.count] = static_cast<std::uint16_t>(index);
                s.topY[c] = static_cast<std::int16_t>(card.down ? y - 10 : y);
                y += card.down ? 5 : 15;
            }
            if (column.count == 0) {
                s.topY[c] = kEmptyTopY;
            }
        }
        int f = 0;
        for (int colour = 0; colour < 4; ++colour) {
            for (const int height : piles[colour]) {
                for (int v = 1; v <= height; ++v) {
                    s.foundations[f].cards[v] = face(static_cast<Colour>(colour), v);
                }
                s.foundations[f].cards[0] = kEmptyPileMarker;
                s.foundationCounts[f++] = static_cast<std::uint16_t>(height);
            }
        }
        return s;
    }
};

// Every card of values 5 to 13 in play, its colour's piles at 4, with ten
// tops that can never move: the eight kings (no column ever empties) and a
// red and a blue 7 (every card they fit on lies under a king, and no pile
// takes them). The cards left lie under the tops, none of them on a card
// it fits on.
Board deadBoard()
{
    Board board;
    for (auto& colour : board.piles) {
        colour = {4, 4};
    }
    const std::array<Card, kColumnCount> tops = {up(Red, 13),   up(Red, 13),    up(Blue, 13), up(Blue, 13),
                                                 up(Green, 13), up(Green, 13), up(Purple, 13), up(Purple, 13),
                                                 up(Red, 7),    up(Blue, 7)};
    std::vector<Card> rest;
    for (int colour = 0; colour < 4; ++colour) {
        for (int value = 5; value <= 13; ++value) {
            for (int copy = 0; copy < 2; ++copy) {
                rest.push_back(up(static_cast<Colour>(colour), value));
            }
        }
    }
    for (const Card& top : tops) {
        rest.erase(std::find_if(rest.begin(), rest.end(), [&](const Card& c) { return c.face == top.face; }));
    }
    // Reds and blues alternate in the columns under the 7s, so that no run
    // forms under a top; the other cards go under the kings.
    std::size_t c = 0;
    for (const Card& card : rest) {
        board.columns[c % 8].push_back(card);
        ++c;
    }
    board.columns[8] = {up(Blue, 9), tops[8]};
    board.columns[9] = {up(Red, 9), tops[9]};
    for (int i = 0; i < 8; ++i) {
        board.columns[i].push_back(tops[i]);
    }
    // The two 9s under the 7s come out of the kings' columns.
    for (const std::uint16_t nine : {face(Blue, 9), face(Red, 9)}) {
        for (auto& column : board.columns) {
            const auto found = std::find_if(column.begin(), column.end() - 1, [&](const Card& x) { return x.face == nine; });
            if (found != column.end() - 1 && &column != &board.columns[8] && &column != &board.columns[9]) {
                column.erase(found);
                break;
            }
        }
    }
    return board;
}

Result solved(const GameState& game, double seconds = 10)
{
    Limits limits;
    limits.seconds = seconds;
    limits.memoryBytes = std::size_t{256} << 20;
    return solve(game, limits);
}

// The line wins in the game itself, played as the mouse plays it.
void expectLineWins(const GameState& start, const Result& result, const std::string& what)
{
    ASSERT_EQ(result.verdict, Verdict::Winnable) << what;
    GameState game = start;
    const std::optional<std::size_t> refused = playLine(game, Settings{}, result.moves);
    ASSERT_FALSE(refused.has_value()) << what << ": the game refuses move " << *refused + 1 << ", "
                                      << moveLine(result.moves[*refused]);
    EXPECT_TRUE(gameWon(game)) << what << ": the line ends before the game is won";
}

TEST(Solver, PositionsThatCannotBeWonAreProvedLost)
{
    struct Case {
        const char* what;
        Board board;
    };
    std::vector<Case> cases;
    cases.push_back({"nothing can move", deadBoard()});
    {
        // A red queen that can wander between the four red and green kings,
        // and a red 8 under it that has nowhere to go.
        Board board = deadBoard();
        auto& column = board.columns[8];
        column.insert(column.end() - 1, up(Red, 8));
        column.back() = up(Red, 12);
        for (auto& other : board.columns) {
            const auto found = std::find_if(other.begin(), other.end() - 1, [](const Card& x) {
                return x.face == face(Red, 8) || x.face == face(Red, 12);
            });
            if (&other != &column && found != other.end() - 1) {
                other.erase(found);
            }
        }
        // The red 7 that stood there goes under a king instead.
        board.columns[0].insert(board.columns[0].begin(), up(Red, 7));
        cases.push_back({"a queen that moves but frees nothing", board});
    }
    {
        // Both red 5s lie face down under kings that have nowhere to go.
        Board board = deadBoard();
        board.columns[0].insert(board.columns[0].begin(), down(Red, 5));
        board.columns[1].insert(board.columns[1].begin(), down(Red, 5));
        board.piles[Red] = {4, 4};
        for (auto& column : board.columns) {
            for (auto it = column.begin(); it != column.end() - 1; ++it) {
                if (it->face == face(Red, 13) && &column != &board.columns[0] && &column != &board.columns[1]) {
                    column.erase(it);
                    break;
                }
            }
        }
        cases.push_back({"the cards a colour needs next face down under kings", board});
    }
    for (const Case& c : cases) {
        const Result result = solved(c.board.game());
        EXPECT_EQ(result.verdict, Verdict::NotWinnable) << c.what << ": " << result.reason;
        EXPECT_TRUE(result.moves.empty()) << c.what;
    }
}

TEST(Solver, HandBuiltPositionsThatCanBeWonAreWonInTheGame)
{
    struct Case {
        const char* what;
        Board board;
    };
    std::vector<Case> cases;
    {
        // Red waits for its jacks, both face down under a king and a queen;
        // the king must go to an empty column first.
        Board board;
        board.piles = {{{10, 10}, {13, 13}, {13, 13}, {13, 13}}};
        board.columns[0] = {down(Red, 11), up(Red, 13)};
        board.columns[1] = {down(Red, 11), up(Red, 12)};
        board.columns[2] = {up(Red, 13)};
        board.columns[3] = {up(Red, 12)};
        cases.push_back({"face-down cards under a king", board});
    }
    {
        // Only the stock holds the last kings, and the last deal covers a
        // queen that must go home first.
        Board board;
        board.piles = {{{12, 11}, {12, 12}, {12, 12}, {12, 12}}};
        board.columns[0] = {up(Red, 12)};
        board.stock = {face(Red, 13), face(Blue, 13), face(Green, 13), face(Purple, 13)};
        // The other king of each colour lies in a column.
        board.columns[4] = {up(Red, 13)};
        board.columns[5] = {up(Blue, 13)};
        board.columns[6] = {up(Green, 13)};
        board.columns[7] = {up(Purple, 13)};
        cases.push_back({"the stock holds what is needed", board});
    }
    {
        // A red queen with a green jack on it must move onto a green king
        // to free the green 10 it lies on.
        Board board;
        board.piles = {{{11, 13}, {13, 13}, {9, 13}, {13, 13}}};
        board.columns[0] = {up(Green, 10), up(Red, 12), up(Green, 11)};
        board.columns[1] = {up(Green, 12), up(Red, 13)};
        board.columns[2] = {up(Green, 13)};
        cases.push_back({"a run moved onto a partner card", board});
    }
    for (const Case& c : cases) {
        const GameState game = c.board.game();
        expectLineWins(game, solved(game), c.what);
    }
}

// Positions with one winning line, which a step the search takes without
// branching would lose if it were taken too freely: a card sent home while
// its twin or a card of its partner colour still needs it, a card put on
// the wrong one of its colour's two piles, or two positions taken as one
// while the stock still deals to each column its own card.
TEST(Solver, PositionsWhoseOnlyWinningLineIsEasyToMissAreWon)
{
    struct Case {
        const char* what;
        Board board;
    };
    std::vector<Case> cases;
    {
        // The red queen of column 2 must go home before the other one: it
        // covers the red jack that the lower red pile waits for. Sent home
        // first, the queen of column 1 takes the only pile that takes a
        // queen, and the other queen never finds one.
        Board board;
        board.piles = {{{11, 10}, {13, 13}, {13, 13}, {13, 13}}};
        board.columns[0] = {up(Red, 13), up(Red, 12)};
        board.columns[1] = {up(Red, 13), up(Red, 11), up(Red, 12)};
        cases.push_back({"a queen whose twin still needs its pile", board});
    }
    {
        // The green queen must go onto a red king to free the green jack
        // under it; the red kings, which both red piles take, must wait.
        Board board;
        board.piles = {{{12, 12}, {13, 13}, {12, 10}, {13, 13}}};
        board.columns[0] = {up(Red, 13)};
        board.columns[1] = {up(Green, 13), up(Green, 11), up(Green, 12)};
        board.columns[2] = {up(Red, 13)};
        cases.push_back({"kings that a queen of the partner colour still needs", board});
    }
    {
        // Red waits at 10 and at 11. The queen on the jack goes on the pile
        // at 11, the jack on the one at 10; a queen put on the pile at 10
        // would leave the jack without a pile.
        Board board;
        board.piles = {{{10, 11}, {13, 13}, {13, 13}, {13, 13}}};
        board.columns[0] = {up(Red, 13), up(Red, 13), up(Red, 11), up(Red, 12)};
        board.columns[1] = {up(Red, 12)};
        cases.push_back({"a queen that belongs on the second of its piles", board});
    }
    {
        // The last deal covers columns 1 to 4. The red king alone in column
        // 1 must first move to another column: under the red queen the deal
        // brings, it is lost to the green queen dealt onto the red jacks,
        // which only a red king takes, and the red queen waits for those
        // jacks. The king's column moved elsewhere holds the same cards, but
        // the deal makes the two positions differ.
        Board board;
        board.piles = {{{9, 9}, {13, 13}, {13, 10}, {13, 13}}};
        board.columns[0] = {up(Red, 13)};
        board.columns[1] = {up(Red, 12), up(Green, 13), up(Red, 13), up(Green, 11), up(Red, 11), up(Red, 11)};
        board.stock = {face(Red, 12), face(Green, 12), face(Red, 10), face(Red, 10)};
        cases.push_back({"a king that must leave the columns the last deal covers", board});
    }
    for (const Case& c : cases) {
        const GameState game = c.board.game();
        expectLineWins(game, solved(game), c.what);
    }
}

// A line is a win only when the game takes every move and the game is won
// at its end: a line the game takes but that stops short of the win is no
// win, and the first move the game refuses is named.
TEST(Solver, ALineIsAWinOnlyWhenTheGameEndsWon)
{
    Board board;
    board.piles = {{{12, 12}, {13, 13}, {13, 13}, {13, 12}}};
    board.columns[0] = {up(Purple, 13)};
    board.columns[1] = {up(Red, 13)};
    board.columns[2] = {up(Red, 13)};
    const GameState game = board.game();
    const Move home1{Move::Kind::Home, 0, 0, 0};
    const Move home2{Move::Kind::Home, 1, 0, 0};
    const Move home3{Move::Kind::Home, 2, 0, 0};
    struct Case {
        std::vector<Move> line;
        std::optional<std::string> fault;
    };
    const Case cases[] = {
        {{home1, home2, home3}, std::nullopt},
        {{home1, home2}, "not won at its end"},
        {{}, "not won at its end"},
        {{home1, home1, home2, home3}, "move 2 refused"},
        {{home1, home2, home3, {Move::Kind::Deal, 0, 0, 0}}, "move 4 refused"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const Move& move : c.line) {
            shown += moveLine(move) + "; ";
        }
        EXPECT_EQ(lineFault(game, Settings{}, c.line), c.fault) << shown;
    }
}

GameState numberedDeal(std::uint32_t number)
{
    GameState game;
    initColumnX(game);
    shuffleNumberedDeal(game, number);
    dealOpening(game, Settings{}.backId());
    game.gameRunning = 1;
    return game;
}

TEST(Solver, NumberedDealsAreWonInTheGameAsTheLinesSay)
{
    int won = 0;
    for (std::uint32_t number = 1; number <= 12; ++number) {
        const GameState game = numberedDeal(number);
        const Result result = solved(game, 2);
        if (result.verdict == Verdict::Winnable) {
            expectLineWins(game, result, "deal " + std::to_string(number));
            ++won;
        }
    }
    // These deals are all won within a few milliseconds today.
    EXPECT_GE(won, 10);
}

// Deals 131 and 134 are won only after the quick look, by passes that each
// start with a fresh table of positions and a fresh count, and well within
// a budget of positions; deal 258 is won at once. Their lines, shortened
// where a move leads from a position of the line to a later one, still win
// in the game: two positions with the same columns in other places are
// not the same place on the line.
TEST(Solver, DealsWonInLaterPassesAndShortenedLinesStillWinInTheGame)
{
    Limits limits;
    limits.seconds = 60;
    limits.memoryBytes = std::size_t{256} << 20;
    limits.positions = 60000;
    for (const std::uint32_t number : {131u, 134u, 258u}) {
        const GameState game = numberedDeal(number);
        const Result result = solve(game, limits);
        expectLineWins(game, result, "deal " + std::to_string(number) + " (" + result.reason + ")");
        EXPECT_LE(result.positions, limits.positions) << number;
    }
}

// After the quick look, three schedules of passes take turns, the one that
// has made the fewest positions going next, each going its own way through
// moves of like promise (the fourfold one from its second pass on, so that
// it does not repeat its first steps with a larger allowance). In that
// order deals 47, 89, 295 and 352 are each won within 100,000 positions;
// with the fourfold schedule never shaken, or taking every turn, not all.
TEST(Solver, TheOrderOfPassesWinsDealsWithinABudget)
{
    Limits limits;
    limits.seconds = 60;
    limits.memoryBytes = std::size_t{256} << 20;
    limits.positions = 100000;
    for (const std::uint32_t number : {47u, 89u, 295u, 352u}) {
        const GameState game = numberedDeal(number);
        const Result result = solve(game, limits);
        expectLineWins(game, result, "deal " + std::to_string(number) + " (" + result.reason + ")");
    }
}

// With more threads the schedules run side by side, and within a budget the
// answer is still the one thread's, move for move and position for
// position: a pass's result is taken only once every pass that starts
// before it has been, and the budget is counted in that order. Deal 89 is
// won after 87,807 positions on one thread, deal 131 after 47,878; a budget
// one position smaller is a position limit on every number of threads.
TEST(Solver, WithinABudgetEveryNumberOfThreadsGivesTheSameAnswer)
{
    struct Case {
        std::uint32_t deal;
        std::uint64_t positions;
        Verdict verdict;
    };
    const Case cases[] = {
        {89, 87807, Verdict::Winnable},
        {89, 87806, Verdict::Unknown},
        {131, 47878, Verdict::Winnable},
        {131, 47877, Verdict::Unknown},
        {134, 60000, Verdict::Winnable},
    };
    for (const Case& c : cases) {
        const GameState game = numberedDeal(c.deal);
        Limits limits;
        limits.seconds = 60;
        limits.positions = c.positions;
        limits.threads = 1;
        const Result one = solve(game, limits);
        const std::string what = "deal " + std::to_string(c.deal) + " within " + std::to_string(c.positions);
        ASSERT_EQ(one.verdict, c.verdict) << what << ": " << one.reason;
        if (c.verdict == Verdict::Unknown) {
            EXPECT_EQ(one.reason, "position limit") << what;
        }
        for (const int threads : {2, 2, 3}) {
            limits.threads = threads;
            const Result many = solve(game, limits);
            EXPECT_EQ(many.verdict, one.verdict) << what << " on " << threads << " threads";
            EXPECT_EQ(many.moves, one.moves) << what << " on " << threads << " threads";
            EXPECT_EQ(many.reason, one.reason) << what << " on " << threads << " threads";
            EXPECT_EQ(many.positions, one.positions) << what << " on " << threads << " threads";
        }
    }
}

// On two threads the limits and the stop flag still end the search, its
// threads with it: time, memory (over both threads together) and a stop
// asked from elsewhere. Deal 2392 is not decided in minutes.
TEST(Solver, LimitsAndTheStopFlagEndASearchOnTwoThreads)
{
    const GameState game = numberedDeal(2392);
    Limits limits;
    limits.threads = 2;

    limits.seconds = 0.2;
    auto begun = std::chrono::steady_clock::now();
    const Result timed = solve(game, limits);
    EXPECT_EQ(timed.verdict, Verdict::Unknown);
    EXPECT_EQ(timed.reason, "time limit");
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));

    // The memory limit is deterministic: each thread's passes hold half.
    limits.seconds = 60;
    limits.memoryBytes = std::size_t{4} << 20;
    const Result small = solve(game, limits);
    EXPECT_EQ(small.verdict, Verdict::Unknown);
    EXPECT_EQ(small.reason, "memory limit");
    EXPECT_LE(small.peakBytes, limits.memoryBytes + (std::size_t{1} << 20));
    EXPECT_EQ(solve(game, limits).positions, small.positions);

    limits.memoryBytes = std::size_t{256} << 20;
    std::atomic<bool> stop{false};
    limits.stop = &stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
    });
    begun = std::chrono::steady_clock::now();
    const Result stopped = solve(game, limits);
    stopper.join();
    EXPECT_EQ(stopped.verdict, Verdict::Unknown);
    EXPECT_EQ(stopped.reason, "stopped");
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
}

// The hints keep to the line of the first: while the board stands on it,
// even back at its start, the next move comes from the line; a board off
// the line has no move there. A board given up stays given up until the
// hints are cleared.
TEST(Solver, HintsKeepToOneLineWhileTheBoardStandsOnIt)
{
    const GameState start = numberedDeal(4);
    const Result solved = solve(start, {});
    ASSERT_EQ(solved.verdict, Verdict::Winnable);

    HintLine hints;
    EXPECT_FALSE(hints.onLine(start).has_value()) << "no line kept yet";
    hints.keep(start, solved.moves);
    const std::optional<Move> first = hints.onLine(start);
    ASSERT_TRUE(first.has_value());
    GameState game = start;
    QuietHost host;
    ASSERT_TRUE(playMove(game, host, Settings{}, *first));
    const std::optional<Move> second = hints.onLine(game);
    ASSERT_TRUE(second.has_value()) << "the board stands on the line";
    EXPECT_EQ(*second, solved.moves[1]);
    EXPECT_EQ(hints.onLine(start), first) << "taken back to the line's start";
    EXPECT_FALSE(hints.onLine(numberedDeal(5)).has_value()) << "another deal is off the line";

    EXPECT_FALSE(hints.givenUp(game));
    hints.giveUp(game);
    EXPECT_TRUE(hints.givenUp(game));
    EXPECT_FALSE(hints.givenUp(start));
    hints.clear();
    EXPECT_FALSE(hints.givenUp(game));
    EXPECT_FALSE(hints.onLine(start).has_value());
}

// The worker's searches: a newer search stops the one going on, which then
// reports nothing, and the newer one reports with its own ticket. A search
// still going on stops at once when the worker goes.
TEST(Solver, ANewSearchOnTheWorkerStopsTheOneGoingOn)
{
    std::mutex mutex;
    std::condition_variable reported;
    std::vector<std::pair<std::uint64_t, Verdict>> results;
    Limits long_;
    long_.seconds = 120;
    const auto before = std::chrono::steady_clock::now();
    {
        SearchWorker worker([&](std::uint64_t ticket, Result result) {
            const std::lock_guard lock(mutex);
            results.emplace_back(ticket, result.verdict);
            reported.notify_all();
        });
        // Deal 2392 is not decided in minutes; deal 4 in milliseconds.
        const std::uint64_t stale = worker.start(numberedDeal(2392), long_);
        const std::uint64_t fresh = worker.start(numberedDeal(4), long_);
        EXPECT_GT(fresh, stale);
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(reported.wait_for(lock, std::chrono::seconds(30), [&] { return !results.empty(); }));
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results.front(), std::make_pair(fresh, Verdict::Winnable));
        }
        (void)worker.start(numberedDeal(2392), long_);
    }
    EXPECT_EQ(results.size(), 1u) << "the search stopped by the worker's end reported";
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
}

// A kept line answers for its own deck only: the same board with another
// stock to come (two of its cards change places) is off the line, and the
// board given up is not given up with the other stock.
TEST(Solver, HintsOfOneDeckDoNotAnswerForAnother)
{
    const GameState start = numberedDeal(4);
    const Result solved = solve(start, {});
    ASSERT_EQ(solved.verdict, Verdict::Winnable);
    GameState other = start;
    int swapped = kCardCount - 1;
    while (other.deckOrder[swapped] == other.deckOrder[kCardCount]) {
        --swapped;
    }
    ASSERT_GT(swapped, start.dealtCount) << "both cards in the stock";
    std::swap(other.deckOrder[swapped], other.deckOrder[kCardCount]);
    ASSERT_EQ(Position::fromGame(other)->exactFingerprint(), Position::fromGame(start)->exactFingerprint())
        << "the two boards show the same";

    HintLine hints;
    hints.keep(start, solved.moves);
    ASSERT_TRUE(hints.onLine(start).has_value());
    EXPECT_FALSE(hints.onLine(other).has_value());
    hints.giveUp(start);
    ASSERT_TRUE(hints.givenUp(start));
    EXPECT_FALSE(hints.givenUp(other));
}

// A search cancelled while it goes on, or while it waits for the one before
// to stop, reports nothing; the same search left alone reports.
TEST(Solver, ACancelledSearchOnTheWorkerReportsNothing)
{
    std::mutex mutex;
    std::condition_variable reported;
    std::vector<std::uint64_t> tickets;
    SearchWorker worker([&](std::uint64_t ticket, Result) {
        const std::lock_guard lock(mutex);
        tickets.push_back(ticket);
        reported.notify_all();
    });
    const auto reportWithin = [&](std::chrono::milliseconds time) {
        std::unique_lock lock(mutex);
        return reported.wait_for(lock, time, [&] { return !tickets.empty(); });
    };
    // Deal 2392 uses up this budget in about a tenth of a second.
    const GameState game = numberedDeal(2392);
    Limits budget;
    budget.seconds = 60;
    budget.positions = 100000;

    const auto begun = std::chrono::steady_clock::now();
    const std::uint64_t alone = worker.start(game, budget);
    ASSERT_TRUE(reportWithin(std::chrono::seconds(60)));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
    {
        const std::lock_guard lock(mutex);
        EXPECT_EQ(tickets, std::vector<std::uint64_t>{alone});
        tickets.clear();
    }
    const auto longEnough = 2 * took + std::chrono::milliseconds(200);

    (void)worker.start(game, budget);
    std::this_thread::sleep_for(took / 4);
    worker.cancel();
    EXPECT_FALSE(reportWithin(longEnough)) << "cancelled while going on";

    (void)worker.start(game, budget);
    (void)worker.start(game, budget);
    worker.cancel();
    EXPECT_FALSE(reportWithin(longEnough)) << "cancelled while waiting";
}

TEST(Solver, LimitsEndTheSearchWithUnknownAndSayWhich)
{
    // Deal 33 takes the search far longer than a millisecond.
    const GameState game = numberedDeal(33);
    Limits limits;
    limits.seconds = 0.001;
    const Result result = solve(game, limits);
    EXPECT_EQ(result.verdict, Verdict::Unknown);
    EXPECT_EQ(result.reason, "time limit");

    limits.seconds = 60;
    limits.memoryBytes = std::size_t{2} << 20;
    const Result small = solve(game, limits);
    EXPECT_EQ(small.verdict, Verdict::Unknown);
    EXPECT_EQ(small.reason, "memory limit");
    EXPECT_LE(small.peakBytes, limits.memoryBytes + (std::size_t{1} << 20));

    // A budget in positions stops at the same place on every run, however
    // long the machine takes.
    limits.memoryBytes = std::size_t{256} << 20;
    limits.positions = 5000;
    const Result budgeted = solve(game, limits);
    EXPECT_EQ(budgeted.verdict, Verdict::Unknown);
    EXPECT_EQ(budgeted.reason, "position limit");
    EXPECT_EQ(budgeted.positions, limits.positions + 1);
    EXPECT_EQ(solve(game, limits).positions, budgeted.positions);

    // A time longer than the clock can count is no limit at all, never a
    // deadline run over into the past.
    limits.seconds = 1e12;
    EXPECT_EQ(solve(game, limits).reason, "position limit");
}

// Positions no game can reach are refused, not searched: a stock that would
// deal past the deck, three piles of one colour.
TEST(Solver, APositionTheRulesCannotMakeIsRefused)
{
    GameState pastTheDeck = Board{}.game();
    pastTheDeck.stockEmpty = 0;
    pastTheDeck.dealtCount = 101;
    Board threeReds;
    threeReds.piles = {{{1, 1}, {0, 0}, {0, 0}, {0, 0}}};
    GameState tooManyPiles = threeReds.game();
    tooManyPiles.foundations[7].cards[1] = face(Red, 1);
    tooManyPiles.foundationCounts[7] = 1;
    for (const GameState& game : {pastTheDeck, tooManyPiles}) {
        const Result result = solved(game);
        EXPECT_EQ(result.verdict, Verdict::Unknown);
        EXPECT_EQ(result.reason, "the position is not one the rules can make");
    }
}

TEST(Solver, MovesAreWrittenInTheToolsWordsAndInAPlayersWords)
{
    Board board;
    board.piles = {{{6, 13}, {13, 13}, {13, 13}, {13, 13}}};
    board.columns[2] = {up(Red, 13), up(Red, 9), up(Green, 7)};
    board.columns[4] = {up(Green, 8), up(Red, 7)};
    const GameState game = board.game();
    EXPECT_EQ(moveLine({Move::Kind::Run, 4, 1, 2}), "move 5 1 3");
    EXPECT_EQ(moveLine({Move::Kind::Deal, 0, 0, 0}), "deal");
    EXPECT_EQ(moveLine({Move::Kind::Turn, 9, 0, 0}), "turn 10");
    EXPECT_EQ(moveLine({Move::Kind::Home, 0, 0, 0}), "home 1");
    EXPECT_EQ(moveInWords(game, {Move::Kind::Run, 2, 1, 4}),
              "move the green 7 from column 3 onto the red 7 in column 5");
    EXPECT_EQ(moveInWords(game, {Move::Kind::Run, 4, 2, 0}),
              "move the green 8 and the card on it from column 5 into the empty column 1");
    EXPECT_EQ(moveInWords(game, {Move::Kind::Home, 4, 0, 0}), "send the red 7 from column 5 to a foundation");
    EXPECT_EQ(cardName(face(Purple, 1)), "the purple 1");
    EXPECT_EQ(cardName(face(Blue, 12)), "the blue 12");
    EXPECT_EQ(cardName(face(Green, 13)), "the green 13");

    // Every deal but the last covers the ten columns; the last, four.
    const Move deal{Move::Kind::Deal, 0, 0, 0};
    EXPECT_EQ(moveInWords(numberedDeal(1), deal), "deal ten cards from the stock");
    Board lastDeal = board;
    lastDeal.piles = {{{6, 13}, {13, 13}, {13, 13}, {13, 9}}};
    lastDeal.stock = {face(Purple, 10), face(Purple, 11), face(Purple, 12), face(Purple, 13)};
    EXPECT_EQ(moveInWords(lastDeal.game(), deal), "deal the last four cards from the stock");
}

}  // namespace
}  // namespace kovani::solver
