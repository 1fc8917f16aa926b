// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's record of games beside the Hall of Fame: games played and
// won, the streaks, the best score and time and the fewest moves of a win.
// Kept in statistics.ini, section [Statistics], one decimal value a key; a
// figure without a value yet (no game won) has no key.
//
// A game counts once: when it is won, or when it is given up after at least
// one move (a new deal or another game restored in its place). A game kept
// across the end of the program counts when it ends one of those ways later;
// ending the program is not giving up.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kovani {

struct Statistics {
    std::int64_t played = 0;
    std::int64_t won = 0;
    // Wins in a row (positive) or losses in a row (negative); 0 before the
    // first game.
    std::int64_t currentStreak = 0;
    std::int64_t longestWinStreak = 0;
    std::int64_t longestLossStreak = 0;
    std::optional<std::int64_t> bestScore;    // the final score of a won game
    std::optional<std::int64_t> bestTime;     // seconds of a won timed game
    std::optional<std::int64_t> fewestMoves;  // moves of a won game

    friend bool operator==(const Statistics&, const Statistics&) = default;
};

struct WonGame {
    std::int64_t score = 0;
    std::optional<std::int64_t> seconds;  // a timed game's time
    std::int64_t moves = 0;
};

void countWin(Statistics& statistics, const WonGame& game);
void countLoss(Statistics& statistics);

// The file's text and back. Nothing for a text that no count of games can
// give: a value not a decimal number, a negative count, more games won than
// played, a streak longer than the games it counts, a best figure without a
// win, a text that is not blank and names no games played.
[[nodiscard]] std::string statisticsText(const Statistics& statistics);
[[nodiscard]] std::optional<Statistics> parseStatistics(std::string_view text);

inline constexpr std::string_view kStatisticsSection = "Statistics";

class StatisticsFile {
public:
    explicit StatisticsFile(std::filesystem::path file) : file_(std::move(file)) {}

    // $XDG_STATE_HOME/kovani/statistics.ini; nothing without a home folder.
    [[nodiscard]] static std::optional<std::filesystem::path> defaultPath();

    // The figures on the disk; a missing file is no games yet. A file whose
    // content no count of games can give is set aside as NAME.damaged
    // (said on standard error) and the figures start again. A file that
    // cannot be read for any other reason (permission, the disk, a folder
    // in its place) is left as it is: the figures are none, and the file
    // is not written to for the rest of the run (see unreadable()).
    [[nodiscard]] Statistics load();
    // Writes the figures whole or not at all; false (said on standard
    // error) when they cannot be written, or the file was unreadable.
    bool save(const Statistics& statistics);

    // Why the file could not be read, in the player's words, once it was
    // found so; the file is then left alone.
    [[nodiscard]] const std::optional<std::string>& unreadable() const { return unreadable_; }
    // Why the last write failed, in the player's words, the first time it
    // failed after a write that did not: a failure is told once until a
    // write succeeds again.
    [[nodiscard]] std::optional<std::string> failureToTell() { return std::exchange(failureToTell_, std::nullopt); }

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::optional<std::string> unreadable_;
    std::optional<std::string> failureToTell_;
    bool failing_ = false;
};

}  // namespace kovani
