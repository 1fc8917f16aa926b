// SPDX-License-Identifier: GPL-3.0-or-later
// kvnsolve: says whether a game of Kovani can still be won, and how. It reads
// a saved game (with the game's own reader) or makes a numbered deal, and
// prints "winnable" with a line of moves that wins, "not winnable" when the
// search has proved that no line of play wins, or "unknown" when a limit
// was reached first. It also writes numbered deals as saved games, gives a
// hint (the first move of a winning line) and runs a benchmark over a range
// of numbered deals.
//
// Exit status: 0 winnable, 1 not winnable, 2 unknown, 3 bad input (or an
// answer that could not be written).

#include "engine/NewGame.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "platform/files/PrintableText.h"
#include "records/SavedGame.h"
#include "solver/MoveText.h"
#include "solver/Replay.h"
#include "solver/Solver.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kovani;
using solver::Verdict;

// These statuses are what report() returns and what the usage text promises to scripts, so a
// changed number needs the same change in kUsage. kBadInput also stands for output that failed,
// through written().
constexpr int kWinnable = 0;
constexpr int kNotWinnable = 1;
constexpr int kUnknown = 2;
constexpr int kBadInput = 3;
// --bench: a winning line found did not win in the game.
constexpr int kFault = 4;

// 24 times 3600 is 86400 seconds. The same number is spelled out in kUsage and in the error text
// for --limit, so the three change together.
constexpr double kLongestLimit = 24.0 * 3600.0;
// Both bounds count mebibytes, not bytes. parseArguments shifts the accepted value left by 20, so
// the largest, 2^20, becomes 2^40 bytes and needs a 64-bit size_t.
constexpr std::size_t kSmallestMemory = 16;
constexpr std::size_t kLargestMemory = std::size_t{1} << 20;  // MiB: a tebibyte
// A trillion positions: more than a day of searching on any machine today.
constexpr std::uint64_t kMostPositions = 1'000'000'000'000;
// The search runs at most three threads today; more are allowed, so that a
// script written for a larger machine keeps working.
constexpr int kMostThreads = 64;

// The ranges and defaults in this text are written by hand and do not follow the constants above.
// The text ends with its own newline, because it is printed exactly as it stands.
constexpr std::string_view kUsage =
    "Usage: kvnsolve [LIMITS] [--hint] FILE.kvn\n"
    "       kvnsolve [LIMITS] [--hint] --deal N\n"
    "       kvnsolve --write-deal N FILE.kvn\n"
    "       kvnsolve [LIMITS] --bench FIRST LAST\n"
    "LIMITS: [--limit SECONDS] [--memory MIB] [--positions N] [--threads N]\n"
    "\n"
    "Says whether a game of Kovani can still be won. The first line is\n"
    "\"winnable\", \"not winnable\" (proved: no line of play wins) or \"unknown\"\n"
    "(a limit was reached, named on the same line). After \"winnable\" come the\n"
    "moves that win, one a line, columns numbered 1 to 10 from the left:\n"
    "  deal        deal from the stock\n"
    "  turn C      turn up the face-down card on top of column C\n"
    "  move C K D  move the top K cards of column C onto column D\n"
    "  home C      send the top card of column C to the first foundation that takes it\n"
    "\n"
    "  FILE.kvn         a saved game, from the position it holds\n"
    "  --deal N         numbered deal N (1 to 2147483647), from its start\n"
    "  --limit SECONDS  give up after this long, at most 86400 (default 10, or\n"
    "                   86400 with --positions); the answer then depends on the\n"
    "                   machine and its load\n"
    "  --memory MIB     bound the search memory to this many mebibytes (default\n"
    "                   1024); the whole program takes a few MiB more\n"
    "  --positions N    give up after searching this many positions, at most\n"
    "                   1000000000000: the same answer on every machine\n"
    "  --threads N      search on this many threads, 1 to 64 (default 2); the\n"
    "                   search uses at most 3, and within --positions the answer\n"
    "                   is the same for every number of threads\n"
    "  --hint           print only the first move of a winning line, then the\n"
    "                   same move in words\n"
    "  --write-deal N FILE.kvn\n"
    "                   write deal N as a saved game, as the game saves it right\n"
    "                   after the deal\n"
    "  --bench FIRST LAST\n"
    "                   solve deals FIRST to LAST and report the shares decided,\n"
    "                   the times and the peak memory\n"
    "  --help           show this text\n"
    "\n"
    "Exit status: 0 winnable, 1 not winnable, 2 unknown, 3 bad input or an\n"
    "answer that could not be written; --bench gives 0, or 4 when a winning line\n"
    "found did not win in the game.\n";

class SystemClock final : public Clock {
public:
    [[nodiscard]] std::int64_t secondsNow() const override { return static_cast<std::int64_t>(std::time(nullptr)); }
};

// Remembers the message the game's file code would show.
class ToolHost final : public GameHost {
public:
    // There is no screen here. The drawing, menu and sprite calls do nothing, so loadGame can run
    // with this host and no window.
    void drawCardNow(std::uint16_t, int, int) override {}
    void drawBitmapNow(int, int, int) override {}
    void setMenuItemEnabled(int, bool) override {}
    // Answers Ok at once, so nothing waits for a click. A later message replaces an earlier one,
    // and main looks at the last one to choose its error text.
    MessageAnswer showMessage(Message message, MessageIcon, MessageButtons, bool) override
    {
        said = message;
        return MessageAnswer::Ok;
    }
    void createSprite(int) override {}
    void glideSprite(int, int) override {}
    void releaseSprite() override {}
    void releaseCapture() override {}

    // Stays empty until showMessage is called, and an empty value compares unequal to every
    // Message.
    std::optional<Message> said;
};

// Returns the status so that a caller can print and leave in one statement. The text goes to
// standard error, which keeps standard output for answers alone.
int badInput(const std::string& text)
{
    std::fprintf(stderr, "kvnsolve: %s\n", text.c_str());
    return kBadInput;
}

// The status of an answer that reached standard output; one that did not
// (a full disk, a closed output) is no answer, and is said as bad input.
int written(int status)
{
    // Standard output is buffered, so a full disk may show only when the buffer is written out.
    // The flush therefore comes before the check.
    const bool flushed = std::fflush(stdout) == 0;
    // Saved straight after the flush, because later library calls may overwrite errno.
    const int error = errno;
    // ferror also catches a write that failed earlier, even where this last flush succeeded. In
    // that case errno does not belong to the failure, so the message leaves the reason out.
    if (!flushed || std::ferror(stdout) != 0) {
        return badInput(std::string("cannot write the answer to standard output")
                        + (flushed ? "" : " (" + std::string(std::strerror(error)) + ")"));
    }
    return status;
}

std::string inQuotes(std::string_view text) { return "\"" + platform::printableText(text) + "\""; }

// Accepts "10", "0.5" and ".5". "-1", "1e3" and "1.2.3" fail the check of the characters, while
// "0" and "86401" pass it and fail the range check.
std::optional<double> parseSeconds(std::string_view text)
{
    // Digits with at most one decimal point: no signs, exponents or names.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789.") != std::string_view::npos
        || std::count(text.begin(), text.end(), '.') > 1 || text == ".") {
        return std::nullopt;
    }
    // A string_view need not end in a null character and strtod needs one, hence the copy into a
    // string.
    const double value = std::strtod(std::string(text).c_str(), nullptr);
    if (!(value > 0.0) || value > kLongestLimit) {
        return std::nullopt;
    }
    return value;
}

// Thirteen digits is the length of 1000000000000 itself. The longest text let through,
// 9999999999999, still fits in 64 bits, so stoull cannot throw and the range check turns it down.
// Leading zeros count towards the length.
std::optional<std::uint64_t> parsePositions(std::string_view text)
{
    if (text.empty() || text.size() > 13 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::uint64_t value = std::stoull(std::string(text));
    if (value < 1 || value > kMostPositions) {
        return std::nullopt;
    }
    return value;
}

// Two digits reach at most 99, so stoi cannot overflow. "00" and "65" get as far as the range
// check and are refused there.
std::optional<int> parseThreads(std::string_view text)
{
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const int value = std::stoi(std::string(text));
    if (value < 1 || value > kMostThreads) {
        return std::nullopt;
    }
    return value;
}

// The result is still in mebibytes; the caller turns it into bytes. The cap of eight digits keeps
// stoull from throwing, and the range check then allows 16 to 1048576.
std::optional<std::size_t> parseMebibytes(std::string_view text)
{
    if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t value = std::stoull(std::string(text));
    if (value < kSmallestMemory || value > kLargestMemory) {
        return std::nullopt;
    }
    return value;
}

// Deal N as the game deals it at a new game, with its default settings.
GameState numberedGame(std::uint32_t number)
{
    // The random source and the clock are made anew on each call, so neither carries state from
    // one deal of a --bench run to the next.
    GameRandom random;
    const SystemClock clock;
    // The qualified name picks the engine's function, which has the same name as this wrapper.
    return kovani::numberedGame(number, Settings{}.backId(), random, clock);
}

struct Options {
    // Keeps the defaults of solver::Limits for whatever the command line does not set.
    solver::Limits limits;
    // An empty optional means the option was not given. After parseArguments succeeds without
    // --help, exactly one of deal, writeDeal, bench and a saved game to read is set.
    std::optional<std::uint32_t> deal;
    std::optional<std::uint32_t> writeDeal;
    // Both ends belong to the range, and the first is not above the last.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> bench;
    // The saved game to read, or with writeDeal the file to write.
    std::string file;
    bool hint = false;
    bool help = false;
};

// Reads the arguments; the error for the player, or nothing.
std::optional<std::string> parseArguments(std::span<char*> arguments, Options& options)
{
    // Set by "--". From then on each argument is taken as a file name, even one that starts with
    // "-".
    bool optionsEnded = false;
    // Kept apart from options.file, because an empty argument also counts as a name given and
    // leaves the string empty.
    bool haveFile = false;
    // Needed because a limit of 10 typed by the player could not be told from a default of the
    // same value.
    bool timeGiven = false;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option. It takes whatever comes next: in "--limit --hint" the text is "--hint", which
        // parseSeconds refuses, so the error is about --limit. With no argument left, i stays
        // where it is.
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= arguments.size()) {
                return std::nullopt;
            }
            return std::string_view(arguments[++i]);
        };
        // An option given twice would leave the player to guess which one
        // counts.
        if (!optionsEnded && arg.starts_with("--") && arg.size() > 2 && !seen.insert(std::string(arg)).second) {
            // Values never reach this check, since value() has already stepped over them. The
            // separator "--" is too short to be counted here.
            return inQuotes(arg) + " is given twice: give each option once";
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            // Stops reading at once. Later arguments are not looked at, and the checks on the
            // number of tasks below do not run, so --help works alone. A mistake in front of it is
            // still reported first.
            options.help = true;
            return std::nullopt;
        } else if (!optionsEnded && arg == "--limit") {
            const std::optional<std::string_view> text = value();
            const std::optional<double> seconds = text ? parseSeconds(*text) : std::nullopt;
            if (!seconds) {
                return "--limit needs a number of seconds above 0 and at most 86400, such as 10 or 0.5";
            }
            options.limits.seconds = *seconds;
            timeGiven = true;
        } else if (!optionsEnded && arg == "--memory") {
            const std::optional<std::string_view> text = value();
            const std::optional<std::size_t> mib = text ? parseMebibytes(*text) : std::nullopt;
            if (!mib) {
                return "--memory needs a whole number of mebibytes from 16 to 1048576";
            }
            // Mebibytes become bytes: 1024 shifted by 20 is 1073741824. describeUnknown shifts
            // back to print the number the player gave.
            options.limits.memoryBytes = *mib << 20;
        } else if (!optionsEnded && arg == "--positions") {
            const std::optional<std::string_view> text = value();
            const std::optional<std::uint64_t> positions = text ? parsePositions(*text) : std::nullopt;
            if (!positions) {
                return "--positions needs a whole number of positions from 1 to 1000000000000";
            }
            options.limits.positions = *positions;
        } else if (!optionsEnded && arg == "--threads") {
            const std::optional<std::string_view> text = value();
            const std::optional<int> threads = text ? parseThreads(*text) : std::nullopt;
            if (!threads) {
                return "--threads needs a whole number of threads from 1 to 64";
            }
            options.limits.threads = *threads;
        } else if (!optionsEnded && (arg == "--deal" || arg == "--write-deal")) {
            const std::optional<std::string_view> text = value();
            const std::optional<std::uint32_t> number = text ? parseDealNumber(*text) : std::nullopt;
            if (!number) {
                return std::string(arg) + " needs a deal number from 1 to 2147483647";
            }
            (arg == "--deal" ? options.deal : options.writeDeal) = *number;
        } else if (!optionsEnded && arg == "--bench") {
            // The order of these two calls matters, since each moves i by one: "--bench 1 100"
            // gives 1 and then 100. With one argument left, the second is empty and the error
            // below follows.
            const std::optional<std::string_view> first = value();
            const std::optional<std::string_view> last = value();
            std::optional<std::uint32_t> from;
            std::optional<std::uint32_t> to;
            if (first && last) {
                from = parseDealNumber(*first);
                to = parseDealNumber(*last);
            }
            // Equal numbers are allowed and solve a single deal. Refusing a reversed range also
            // guarantees runBench at least one deal, which its percentiles and shares need.
            if (!from || !to || *to < *from) {
                return "--bench needs two deal numbers FIRST and LAST, from 1 to 2147483647, FIRST not above LAST";
            }
            options.bench = std::pair{*from, *to};
        } else if (!optionsEnded && arg == "--hint") {
            options.hint = true;
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            // A lone "-" does not come here, because the condition asks for more than one
            // character. It is taken as a file name.
            return "unknown option " + inQuotes(arg) + " (try --help; a file whose name starts with \"-\" goes after --)";
        } else {
            if (haveFile) {
                return "one saved game at a time: " + inQuotes(options.file) + " and " + inQuotes(arg);
            }
            options.file = arg;
            haveFile = true;
        }
    }
    // A budget in positions is meant to give the same answer everywhere: the
    // default time limit gives way to it, and only a limit asked for stays.
    if (options.limits.positions != 0 && !timeGiven) {
        // Zero means no budget was given, as parsePositions refuses 0. "--positions 5000" alone
        // runs with 86400 seconds, and with "--limit 10" it keeps 10. This comes after the loop,
        // so the order of the two options does not matter.
        options.limits.seconds = kLongestLimit;
    }
    // A file name counts as a task only when it is to be read. "--write-deal 7 A.kvn" counts as
    // one task, while "--deal 7 A.kvn" counts as two and is refused below.
    const int tasks = (options.deal ? 1 : 0) + (options.writeDeal ? 1 : 0) + (options.bench ? 1 : 0)
                    + (haveFile && !options.writeDeal ? 1 : 0);
    // Needs its own check: "--write-deal 7" without a name counts as one task and would pass both
    // tests on the count.
    if (options.writeDeal && !haveFile) {
        return "--write-deal needs the name of the file to write (try --help)";
    }
    if (tasks == 0) {
        return "nothing to solve: name a saved game or give --deal N (try --help)";
    }
    if (tasks > 1) {
        return "give one of a saved game, --deal, --write-deal and --bench (try --help)";
    }
    if (options.hint && (options.writeDeal || options.bench)) {
        return "--hint goes with a saved game or --deal";
    }
    return std::nullopt;
}

// Picks the wording by the exact text of the solver's reason. A reason not listed here is printed
// as it is, so a changed text in the solver loses only the figure.
std::string describeUnknown(const solver::Result& result, const solver::Limits& limits)
{
    if (result.reason == "time limit") {
        char text[64];
        // %g drops needless zeros, so 10 prints as "10" and half a second as "0.5".
        std::snprintf(text, sizeof text, "(time limit of %g s reached)", limits.seconds);
        return text;
    }
    if (result.reason == "memory limit") {
        return "(memory limit of " + std::to_string(limits.memoryBytes >> 20) + " MiB reached)";
    }
    if (result.reason == "position limit") {
        return "(position limit of " + std::to_string(limits.positions) + " positions reached)";
    }
    return "(" + result.reason + ")";
}

// Solves and checks a winning line in the game itself: a line the game
// would refuse is the solver's fault and is never printed as a win.
solver::Result solveChecked(const GameState& game, const solver::Limits& limits)
{
    solver::Result result = solver::solve(game, limits);
    if (result.verdict == Verdict::Winnable) {
        // The line is replayed under default settings, starting from the same position the solver
        // was given. An empty answer from lineFault means that the line wins.
        if (const std::optional<std::string> fault = solver::lineFault(game, Settings{}, result.moves)) {
            std::fprintf(stderr, "kvnsolve: fault: the winning line found does not win in the game (%s)\n",
                         fault->c_str());
            result.verdict = Verdict::Unknown;
            // runBench recognises this case by the word "fault" in the reason, so the word has to
            // stay in the text.
            result.reason = "the line found did not replay; a fault of the solver";
            // Cleared so that no caller can print moves that belong to a refused line.
            result.moves.clear();
        }
    }
    return result;
}

int report(const GameState& game, const solver::Result& result, const solver::Limits& limits, bool hint)
{
    switch (result.verdict) {
    case Verdict::Winnable:
        // A hint is the move alone, then the same move in words.
        if (!hint) {
            std::puts("winnable");
        }
        if (hint) {
            // A game that is won already has a winning line without moves, and front() must not be
            // called on an empty vector. Without --hint such a game prints "winnable" and nothing
            // more.
            if (result.moves.empty()) {
                std::puts("(the game is won already)");
            } else {
                std::puts(solver::moveLine(result.moves.front()).c_str());
                std::puts(solver::hintWords(game, result.moves.front()).c_str());
            }
        } else {
            for (const solver::Move& move : result.moves) {
                std::puts(solver::moveLine(move).c_str());
            }
        }
        return kWinnable;
    case Verdict::NotWinnable:
        std::puts("not winnable");
        return kNotWinnable;
    case Verdict::Unknown:
        std::printf("unknown %s\n", describeUnknown(result, limits).c_str());
        return kUnknown;
    }
    // The cases above all return. This gives a defined status should verdict ever hold another
    // value.
    return kUnknown;
}

// The figure is the highest reached by the whole process since it started, so in a benchmark it
// covers all deals together and not one of them.
std::size_t peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // kibibytes on Linux
}

// Solves the deals one after another, printing a line for each, and then sums up. Each deal gets
// the full limits afresh, so the run may take up to the time limit times the number of deals, and
// somewhat more.
int runBench(std::uint32_t first, std::uint32_t last, const solver::Limits& limits)
{
    std::vector<double> times;
    std::size_t winnable = 0;
    std::size_t lost = 0;
    std::size_t unknown = 0;
    std::size_t faults = 0;
    // Below any possible time, so the first deal always replaces it.
    double slowest = -1.0;
    std::uint32_t slowestDeal = first;
    // The counter is wider than the deal number so that it can pass any value of last. A 32-bit
    // counter would wrap to 0 after 4294967295 and never end the loop.
    for (std::uint64_t n = first; n <= last; ++n) {
        const GameState game = numberedGame(static_cast<std::uint32_t>(n));
        // Started after the deal is made. The time covers the search and the replay of the line
        // found.
        const auto start = std::chrono::steady_clock::now();
        const solver::Result result = solveChecked(game, limits);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        times.push_back(seconds);
        // The strict comparison keeps the earlier of two deals that took equally long.
        if (seconds > slowest) {
            slowest = seconds;
            slowestDeal = static_cast<std::uint32_t>(n);
        }
        const char* verdict = "winnable";
        if (result.verdict == Verdict::Winnable) {
            ++winnable;
        } else if (result.verdict == Verdict::NotWinnable) {
            ++lost;
            verdict = "not winnable";
        } else {
            ++unknown;
            verdict = "unknown";
            // A line that failed its replay is counted twice, as unknown and as a fault.
            faults += result.reason.find("fault") != std::string::npos ? 1 : 0;
        }
        // The string with the number of moves is a temporary. It lives until the end of this whole
        // statement, so its c_str() stays valid while printf reads it.
        std::printf("deal %llu: %s, %.1f ms, %llu positions%s\n", static_cast<unsigned long long>(n), verdict,
                    seconds * 1000.0, static_cast<unsigned long long>(result.positions),
                    result.verdict == Verdict::Winnable ? (", " + std::to_string(result.moves.size()) + " moves").c_str()
                                                        : "");
        // Shows each deal as soon as it is solved, also when the output goes to a pipe or a file,
        // where it would otherwise wait in the buffer.
        std::fflush(stdout);
    }
    const std::size_t total = times.size();
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const auto percentile = [&](double p) {
        // Takes the nearest entry by adding a half and cutting off the fraction. With 10 deals the
        // median is at 0.5 * 9 + 0.5 = 5, and the 99th percentile at 8.91 + 0.5 = 9.41, so at 9.
        // The minimum keeps the index inside the vector.
        const std::size_t at = std::min(total - 1, static_cast<std::size_t>(p * static_cast<double>(total - 1) + 0.5));
        return sorted[at];
    };
    const auto share = [&](std::size_t part) { return 100.0 * static_cast<double>(part) / static_cast<double>(total); };
    std::printf("\ndeals %u to %u: %zu\n", first, last, total);
    // The counts of winnable, not winnable and unknown add up to the total. "Decided" is the first
    // two together.
    std::printf("winnable %zu (%.1f %%), not winnable %zu (%.1f %%), unknown %zu (%.1f %%); decided %.1f %%\n", winnable,
                share(winnable), lost, share(lost), unknown, share(unknown), share(winnable + lost));
    std::printf("time per deal: median %.1f ms, 99th percentile %.1f ms, slowest %.1f ms (deal %u)\n",
                percentile(0.5) * 1000.0, percentile(0.99) * 1000.0, slowest * 1000.0, slowestDeal);
    std::printf("peak memory: %.1f MiB\n", static_cast<double>(peakResidentBytes()) / (1 << 20));
    if (faults > 0) {
        std::printf("FAULT: %zu winning lines did not win in the game\n", faults);
        return kFault;
    }
    // Deals that are lost or unknown do not change the status: a benchmark reports them and still
    // succeeds.
    return 0;
}

// The file takes the name as given: a saved game whose name differs only in
// letter case is another file, and stays.
int writeDeal(std::uint32_t number, const std::string& path)
{
    // The same function serves --deal, so the file written for deal N holds the position that
    // "--deal N" solves.
    const GameState game = numberedGame(number);
    if (!saveGameExactly(game, Settings{}.TimedGame, path)) {
        return badInput("cannot write " + inQuotes(path) + " (Unable to create game file specified)");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    // Skips the program name. With argc at 0 the span is empty, and the error is that there is
    // nothing to solve.
    if (const std::optional<std::string> error =
            parseArguments(std::span<char*>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)), options)) {
        return badInput(*error);
    }
    // Comes first because parseArguments returns early for --help, without having checked that
    // there is a task.
    if (options.help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return written(0);
    }
    if (options.writeDeal) {
        return writeDeal(*options.writeDeal, options.file);
    }
    if (options.bench) {
        // If the report cannot be written, the status becomes 3, even where the benchmark itself
        // gave 0 or 4.
        return written(runBench(options.bench->first, options.bench->second, options.limits));
    }

    GameState game;
    if (options.deal) {
        game = numberedGame(*options.deal);
    } else {
        ToolHost host;
        Settings settings;
        initColumnX(game);
        if (!loadGame(host, game, settings, options.file)) {
            // The host remembers which message loadGame showed. Any other message, or none, leads
            // to the text about an incompatible file.
            const bool unopened = host.said == Message::CannotOpenGameFile;
            return badInput(inQuotes(options.file) + ": "
                            + (unopened ? "Unable to open game file specified (no such file, or not readable)"
                                        : "Incompatible or not a KOVANI file (not a saved game of this version, or damaged)"));
        }
        // A file may load without trouble and still hold no dealt cards. It is refused here,
        // before the solver sees it.
        if (game.dealtCount == 0) {
            return badInput(inQuotes(options.file) + ": the saved game holds no deal");
        }
    }
    // The search ends before anything is printed, and the flush in written() comes last, so the
    // exit status covers the whole answer.
    return written(report(game, solveChecked(game, options.limits), options.limits, options.hint));
}
