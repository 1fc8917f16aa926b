// SPDX-License-Identifier: GPL-3.0-or-later
// The solver on the positions a careless player leaves in the middle of a
// game, as the hint meets them: numbered deals played by random legal moves
// in the game itself up to a point mid-game, then solved within the hint's
// budget (or the lost-game watch's). Two seeds of play, three habits of
// dealing: only when stuck, now and then, and eagerly. For each it reports
// the share decided, the median, 99th percentile and slowest time, and the
// peak memory of the search.
//
// Every move is one the game takes: the candidates come from the solver's
// compact copy of the board (whose every rule is the engine's), and each is
// played through the calls the mouse makes (solver/Replay.cpp); a move the
// game refuses stops the benchmark with status 4, as does a winning line
// that does not win in the game.
//
// Usage: careless_bench [--threads N] [--count N] [--watch] [--first-seed N]
//                       [--positions N] [--verbose] [--save-undecided FOLDER]
//
// --positions gives the search another budget in positions than the game's.
// --save-undecided writes each position the budget leaves undecided into
// FOLDER as a saved game, for kvnsolve to look at with other limits.

#include "engine/NewGame.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "records/SavedGame.h"
#include "solver/Replay.h"
#include "solver/Solver.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

using namespace kovani;
using solver::Move;
using solver::Position;
using solver::Verdict;

constexpr int kFault = 4;

// The same numbers on every machine: std::uniform_int_distribution is not.
class PlayRandom {
public:
    explicit PlayRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        state_ += 0x9e3779b97f4a7c15ULL;
        std::uint64_t x = state_;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(int inEvery) { return inEvery > 0 && below(inEvery) == 0; }

private:
    std::uint64_t state_;
};

// How a careless player deals: dealInEvery 0 deals only when no move leads
// anywhere new (or after kBoredAfter moves since the last deal); otherwise a
// deal comes at each move with a chance of one in dealInEvery.
struct Habit {
    const char* name;
    const char* file;  // in the names of saved positions
    int dealInEvery;
};

constexpr Habit kHabits[] = {
    {"deals when stuck", "stuck", 0}, {"deals now and then", "between", 12}, {"deals eagerly", "eager", 3}};
// A player who finds nothing new to do for this long deals anyway.
constexpr int kBoredAfter = 150;

struct FingerprintHash {
    std::size_t operator()(const solver::Fingerprint& f) const { return static_cast<std::size_t>(f.a); }
};

// A clock that always reads the same: the play must not depend on the day.
class FixedClock final : public Clock {
public:
    [[nodiscard]] std::int64_t secondsNow() const override { return 0; }
};

// Deal N as the game deals it at a new game, with its default settings.
GameState numberedDeal(std::uint32_t number)
{
    GameRandom random;
    const FixedClock clock;
    return numberedGame(number, Settings{}.backId(), random, clock);
}

// Plays random legal moves from the deal's start until the player has made
// `deals` deals from the stock and then `after` more moves, or until nothing
// is left to do. Face-down tops are turned as soon as they show, as any
// player does. A move the game refuses is a fault: nothing is returned.
std::optional<GameState> playCarelessly(std::uint32_t number, const Habit& habit, PlayRandom& random)
{
    GameState game = numberedDeal(number);
    const Settings settings;
    solver::QuietHost host;
    const int deals = 1 + random.below(7);  // of the eight the stock holds
    const int after = random.below(41);
    int dealsMade = 0;
    int movesSinceDeal = 0;
    std::unordered_set<solver::Fingerprint, FingerprintHash> seen;
    for (int played = 0; played < 20000; ++played) {
        const std::optional<Position> position = Position::fromGame(game);
        if (!position || position->won()) {
            return game;
        }
        seen.insert(position->exactFingerprint());
        const std::vector<Move> moves = solver::everyMove(*position);
        std::optional<Move> chosen;
        for (const Move& move : moves) {
            if (move.kind == Move::Kind::Turn) {
                chosen = move;
                break;
            }
        }
        if (!chosen) {
            if (dealsMade == deals && movesSinceDeal >= after) {
                return game;
            }
            // The moves that lead somewhere this game has not been.
            std::vector<Move> fresh;
            for (const Move& move : moves) {
                if (move.kind == Move::Kind::Deal) {
                    continue;
                }
                Position next = *position;
                next.apply(move, solver::deckFaces(game));
                if (!seen.contains(next.exactFingerprint())) {
                    fresh.push_back(move);
                }
            }
            const bool canDeal = position->stockLeft() && dealsMade < deals;
            const bool stuck = fresh.empty() || movesSinceDeal >= kBoredAfter;
            if (canDeal && (stuck || random.chance(habit.dealInEvery))) {
                chosen = Move{Move::Kind::Deal, 0, 0, 0};
            } else if (!fresh.empty()) {
                chosen = fresh[static_cast<std::size_t>(random.below(static_cast<int>(fresh.size())))];
            } else {
                return game;  // nothing new to do, and no deal wanted
            }
        }
        if (!solver::playMove(game, host, settings, *chosen)) {
            return std::nullopt;
        }
        if (chosen->kind == Move::Kind::Deal) {
            ++dealsMade;
            movesSinceDeal = 0;
        } else if (chosen->kind != Move::Kind::Turn) {
            ++movesSinceDeal;
        }
    }
    return game;
}

struct Tally {
    std::vector<double> seconds;
    std::size_t won = 0;
    std::size_t lost = 0;
    std::size_t unknown = 0;
    std::size_t stockOut = 0;
    std::size_t peakBytes = 0;
    double slowest = -1.0;
    std::string slowestName;

    void add(const Tally& other)
    {
        seconds.insert(seconds.end(), other.seconds.begin(), other.seconds.end());
        won += other.won;
        lost += other.lost;
        unknown += other.unknown;
        stockOut += other.stockOut;
        peakBytes = std::max(peakBytes, other.peakBytes);
        if (other.slowest > slowest) {
            slowest = other.slowest;
            slowestName = other.slowestName;
        }
    }

    void print(const char* what) const
    {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t total = sorted.size();
        if (total == 0) {
            return;
        }
        const auto at = [&](double p) {
            return sorted[std::min(total - 1, static_cast<std::size_t>(p * static_cast<double>(total - 1) + 0.5))] * 1000.0;
        };
        const auto share = [&](std::size_t n) { return 100.0 * static_cast<double>(n) / static_cast<double>(total); };
        std::printf("%-28s %4zu positions (%zu with the stock out): won %zu, lost %zu, undecided %zu (%.1f %%); "
                    "median %.1f ms, 99th percentile %.1f ms, slowest %.1f ms (%s); search memory at most %.1f MiB\n",
                    what, total, stockOut, won, lost, unknown, share(unknown), at(0.5), at(0.99), slowest * 1000.0,
                    slowestName.c_str(), static_cast<double>(peakBytes) / (1 << 20));
    }
};

struct Options {
    int threads = 2;
    int count = 100;
    bool watch = false;
    bool verbose = false;
    int firstSeed = 1;
    int positions = 0;  // 0: the game's budget
    std::string saveFolder;
};

std::optional<int> wholeNumber(const char* text, int least, int most)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < least || value > most) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--threads" || arg == "--count" || arg == "--first-seed" || arg == "--positions") {
            const std::optional<int> n =
                wholeNumber(value, 1, arg == "--threads" ? 64 : arg == "--positions" ? 1'000'000'000 : 1'000'000);
            if (!n) {
                std::fprintf(stderr, "careless_bench: %s needs a whole number\n", argv[i]);
                return 3;
            }
            (arg == "--threads"      ? options.threads
             : arg == "--count"      ? options.count
             : arg == "--positions" ? options.positions
                                     : options.firstSeed) = *n;
            ++i;
        } else if (arg == "--watch") {
            options.watch = true;
        } else if (arg == "--save-undecided" && i + 1 < argc) {
            options.saveFolder = argv[++i];
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            std::fprintf(stderr, "usage: careless_bench [--threads N] [--count N] [--watch] [--first-seed N] [--verbose]"
                                 " [--positions N] [--save-undecided FOLDER]\n");
            return 3;
        }
    }

    // The game's own budgets: the hint's, and the lost-game watch's (which
    // looks only once the stock is out).
    solver::Limits limits;
    limits.threads = options.threads;
    if (options.watch) {
        limits.positions = 30'000;
        limits.seconds = 10;
        limits.memoryBytes = std::size_t{16} << 20;
    } else {
        limits.positions = 3'000'000;
        limits.seconds = 10;
        limits.memoryBytes = std::size_t{512} << 20;
    }
    if (options.positions != 0) {
        limits.positions = static_cast<std::uint64_t>(options.positions);
    }
    std::printf("%s budget: %llu positions, %g s, %zu MiB; %d thread%s; %d positions for each seed and habit\n",
                options.watch ? "the watch's" : "the hint's", static_cast<unsigned long long>(limits.positions),
                limits.seconds, limits.memoryBytes >> 20, limits.threads, limits.threads == 1 ? "" : "s", options.count);

    Tally all;
    for (int seed = options.firstSeed; seed < options.firstSeed + 2; ++seed) {
        for (std::size_t h = 0; h < std::size(kHabits); ++h) {
            const Habit& habit = kHabits[h];
            Tally tally;
            PlayRandom random(static_cast<std::uint64_t>(seed) * 1000003 + h);
            for (int k = 0; k < options.count;) {
                const auto number = static_cast<std::uint32_t>(1 + random.below(2147483647));
                const std::optional<GameState> game = playCarelessly(number, habit, random);
                if (!game) {
                    std::fprintf(stderr, "careless_bench: fault: the game refused a move it offered (deal %u)\n", number);
                    return kFault;
                }
                if (options.watch && game->stockEmpty == 0) {
                    continue;  // the watch looks only once the stock is out
                }
                ++k;
                const auto start = std::chrono::steady_clock::now();
                const solver::Result result = solver::solve(*game, limits);
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (result.verdict == Verdict::Winnable) {
                    if (const std::optional<std::string> fault = solver::lineFault(*game, Settings{}, result.moves)) {
                        std::fprintf(stderr, "careless_bench: fault: the line found for deal %u does not win (%s)\n",
                                     number, fault->c_str());
                        return kFault;
                    }
                    ++tally.won;
                } else if (result.verdict == Verdict::NotWinnable) {
                    ++tally.lost;
                } else {
                    ++tally.unknown;
                    const std::string path = options.saveFolder + "/seed" + std::to_string(seed) + "-" + habit.file + "-"
                                           + std::to_string(number) + ".kvn";
                    if (!options.saveFolder.empty() && !saveGameExactly(*game, Settings{}.TimedGame, path)) {
                        std::fprintf(stderr, "careless_bench: cannot write %s\n", path.c_str());
                        return 3;
                    }
                }
                tally.stockOut += game->stockEmpty != 0 ? 1 : 0;
                tally.seconds.push_back(seconds);
                tally.peakBytes = std::max(tally.peakBytes, result.peakBytes);
                const std::string name = "deal " + std::to_string(number) + " seed " + std::to_string(seed);
                if (seconds > tally.slowest) {
                    tally.slowest = seconds;
                    tally.slowestName = name;
                }
                if (options.verbose) {
                    std::printf("  %s %s: %s %s, %.1f ms, %llu positions, %d dealt\n", name.c_str(), habit.name,
                                result.verdict == Verdict::Winnable      ? "won"
                                : result.verdict == Verdict::NotWinnable ? "lost"
                                                                         : "undecided",
                                result.reason.c_str(), seconds * 1000.0,
                                static_cast<unsigned long long>(result.positions), game->dealtCount);
                }
                std::fflush(stdout);
            }
            const std::string what = "seed " + std::to_string(seed) + ", " + habit.name;
            tally.print(what.c_str());
            all.add(tally);
        }
    }
    all.print("all");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the process: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
