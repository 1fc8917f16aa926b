// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/Statistics.h"

#include "platform/files/PrintableText.h"
#include "platform/files/RegularFile.h"
#include "platform/files/RenameNoReplace.h"
#include "platform/profile/ProfileFile.h"
#include "records/RecordFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <span>

namespace kovani {

namespace {

// No player plays more games than this; the counts stop there.
constexpr std::int64_t kMostGames = 2147483647;

// The key names are shared by statisticsText(), which writes them, and parseStatistics(), which
// looks them up. Changing one makes files already on the disk lose that figure; changing kPlayed
// makes every such file be refused as a whole.
constexpr std::string_view kPlayed = "Played";
constexpr std::string_view kWon = "Won";
constexpr std::string_view kCurrentStreak = "CurrentStreak";
constexpr std::string_view kLongestWinStreak = "LongestWinStreak";
constexpr std::string_view kLongestLossStreak = "LongestLossStreak";
constexpr std::string_view kBestScore = "BestScore";
constexpr std::string_view kBestTime = "BestTime";
constexpr std::string_view kFewestMoves = "FewestMoves";

void complain(const std::string& text) { std::fprintf(stderr, "kovani: %s\n", text.c_str()); }

std::string named(const std::filesystem::path& path) { return platform::printableText(path.string()); }

// The sum is made in 64 bits before it is capped, so it cannot overflow: 2147483646 gives
// 2147483647, and so does 2147483647 itself.
std::int64_t oneMore(std::int64_t count) { return std::min(count + 1, kMostGames); }

// A decimal number as the file holds it: digits, a minus sign first where a
// value may be negative, within the counts' range.
std::optional<std::int64_t> number(const std::optional<std::string>& text, bool signedValue)
{
    // Eleven characters are enough for the longest value in range, "-2147483647".
    if (!text || text->empty() || text->size() > 11) {
        return std::nullopt;
    }
    const char* first = text->data();
    const char* last = first + text->size();
    if (*first == '-' && !signedValue) {
        return std::nullopt;
    }
    if (*first == '+' || (*first == '-' && text->size() == 1)) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    // from_chars stops at the first character that is no digit, so "12x" parses as 12 with `end`
    // short of `last` and is refused here. The range is the same on both sides of zero, so a
    // streak can be negated freely.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || value > kMostGames || value < -kMostGames) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Keeps the rules parseStatistics() checks: a win raises both played and won, and leaves a best
// score and a fewest-moves figure behind. Only the best time may stay without a value, after
// untimed wins.
void countWin(Statistics& s, const WonGame& game)
{
    s.played = oneMore(s.played);
    s.won = oneMore(s.won);
    // A win ends a run of losses at once: -3 becomes 1, while 3 becomes 4. This comes before the
    // longest streak is updated, so that the new win is counted in it.
    s.currentStreak = s.currentStreak > 0 ? oneMore(s.currentStreak) : 1;
    s.longestWinStreak = std::max(s.longestWinStreak, s.currentStreak);
    s.bestScore = s.bestScore ? std::max(*s.bestScore, game.score) : game.score;
    if (game.seconds) {
        s.bestTime = s.bestTime ? std::min(*s.bestTime, *game.seconds) : *game.seconds;
    }
    s.fewestMoves = s.fewestMoves ? std::min(*s.fewestMoves, game.moves) : game.moves;
}

void countLoss(Statistics& s)
{
    s.played = oneMore(s.played);
    // Losses are counted below zero, so the streak is turned positive for oneMore() and back
    // again: -3 goes to 3, 4, then -4. After wins, such as 5, it starts at -1.
    s.currentStreak = s.currentStreak < 0 ? -oneMore(-s.currentStreak) : -1;
    s.longestLossStreak = std::max(s.longestLossStreak, -s.currentStreak);
}

std::string statisticsText(const Statistics& s)
{
    platform::ProfileFile file;
    const auto put = [&file](std::string_view key, std::int64_t value) {
        file.setValue(kStatisticsSection, key, std::to_string(value));
    };
    put(kPlayed, s.played);
    put(kWon, s.won);
    put(kCurrentStreak, s.currentStreak);
    put(kLongestWinStreak, s.longestWinStreak);
    put(kLongestLossStreak, s.longestLossStreak);
    // A best figure without a value writes no key at all. A 0 in its place would be read back as a
    // real best.
    for (const auto& [key, value] : {std::pair{kBestScore, s.bestScore}, std::pair{kBestTime, s.bestTime},
                                     std::pair{kFewestMoves, s.fewestMoves}}) {
        if (value) {
            put(key, *value);
        }
    }
    return file.text();
}

std::optional<Statistics> parseStatistics(std::string_view text)
{
    const platform::ProfileFile file = platform::ProfileFile::parse(text);
    // A missing key leaves `sound` alone, and the caller chooses between 0 and no value. A key
    // that is there but does not parse clears `sound`, and later good values cannot set it again.
    const auto read = [&file](std::string_view key, bool signedValue, bool& sound) -> std::optional<std::int64_t> {
        const std::optional<std::string> value = file.value(kStatisticsSection, key);
        if (!value) {
            return std::nullopt;
        }
        const std::optional<std::int64_t> parsed = number(value, signedValue);
        sound = sound && parsed.has_value();
        return parsed;
    };
    // Every file the game writes names the games played; a text with
    // anything in it but not that is no record of games.
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    bool sound = blank || file.value(kStatisticsSection, kPlayed).has_value();
    Statistics s;
    s.played = read(kPlayed, false, sound).value_or(0);
    s.won = read(kWon, false, sound).value_or(0);
    s.currentStreak = read(kCurrentStreak, true, sound).value_or(0);
    s.longestWinStreak = read(kLongestWinStreak, false, sound).value_or(0);
    s.longestLossStreak = read(kLongestLossStreak, false, sound).value_or(0);
    s.bestScore = read(kBestScore, true, sound);
    s.bestTime = read(kBestTime, false, sound);
    s.fewestMoves = read(kFewestMoves, false, sound);
    const bool bests = s.bestScore.has_value() || s.bestTime.has_value() || s.fewestMoves.has_value();
    // The figures must fit each other. With 5 played and 3 won, the longest winning streak is at
    // most 3 and the longest losing streak at most 2; a current streak of -2 then needs a longest
    // losing streak of 2. Best figures exist only with a win, and any win brings a score and a
    // move count.
    sound = sound && s.won <= s.played && s.longestWinStreak <= s.won && s.longestLossStreak <= s.played - s.won
         && s.currentStreak <= s.longestWinStreak && -s.currentStreak <= s.longestLossStreak
         && (s.won > 0 || !bests) && (s.won == 0 || (s.bestScore && s.fewestMoves));
    if (!sound) {
        return std::nullopt;
    }
    return s;
}

std::optional<std::filesystem::path> StatisticsFile::defaultPath()
{
    if (auto folder = platform::stateFolderPath("kovani")) {
        return *folder / "statistics.ini";
    }
    return std::nullopt;
}

Statistics StatisticsFile::load()
{
    if (unreadable_) {
        return {};
    }
    const platform::RegularFileRead read = platform::readRegularFile(file_, platform::kMaxProfileSize);
    if (read.missing) {
        return {};
    }
    if (!read.read) {
        // Setting this makes later calls of load() return no figures and save() refuse, so the
        // file's real contents are not replaced by figures that began at zero.
        unreadable_ = readFailureInWords(file_, read);
        complain("the statistics in " + named(file_) + " cannot be read: " + *unreadable_ + " (" + read.why
                 + "); the file is left as it is, and no game counts in it this run");
        return {};
    }
    // This reason stands only when the read was cut short at the size limit; the text is then not
    // parsed at all.
    std::string why = "it is larger than any record of games";
    if (!read.cutShort) {
        if (const std::optional<Statistics> statistics = parseStatistics(read.bytes)) {
            return *statistics;
        }
        why = "its figures cannot come from any games";
    }
    std::filesystem::path aside;
    // Whether or not the file could be moved, `unreadable_` stays unset, so a later save() still
    // tries to write to this path.
    if (const std::error_code error = platform::setAsideDamaged(file_, aside)) {
        complain("the statistics in " + named(file_) + " cannot be read (" + why + ") nor set aside ("
                 + error.message() + "); they start again");
    } else {
        complain("the statistics in " + named(file_) + " cannot be read (" + why + "); the file is now "
                 + named(aside) + ", and they start again");
    }
    return {};
}

bool StatisticsFile::save(const Statistics& statistics)
{
    if (unreadable_) {
        return false;
    }
    const std::string text = statisticsText(statistics);
    if (const std::error_code error = writeRecordFile(file_, std::as_bytes(std::span(text.data(), text.size())))) {
        // Only the first of several failures in a row is reported. With writes that fail, fail,
        // succeed and fail, the first and the last are told.
        if (!failing_) {
            complain("cannot keep the statistics in " + named(file_) + ": " + error.message());
            failureToTell_ = writeFailureInWords(error);
        }
        failing_ = true;
        return false;
    }
    failing_ = false;
    // A message nobody has fetched yet is dropped, since the figures are on the disk now.
    failureToTell_.reset();
    return true;
}

}  // namespace kovani
