// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Hall of Fame: the ten best final scores of timed games with the
// players' names, best first, kept in memory for the run and in the file
// kovani.scr.
//
// The file, little-endian:
//   offset 0, 1 byte: the count n (0 to 10);
//   offset 1, 32 bytes each: n entries, best first (HighScoreEntry).
// A file of n entries is 1 + 32n bytes long; a file of 0 bytes is an empty
// table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kovani {

inline constexpr std::string_view kHighScoreFileName = "kovani.scr";
inline constexpr std::string_view kDefaultWinnerName = "No Name";

// One entry, 32 bytes in memory as in the file.
struct HighScoreEntry {
    static constexpr std::size_t kNameSize = 30;
    static constexpr std::size_t kSize = 32;

    std::array<std::uint8_t, kNameSize> name{};  // offset 0, 30 bytes: scrambled, then a zero byte
    std::int16_t points = 0;                    // offset 30, 2 bytes: signed 16-bit

    bool operator==(const HighScoreEntry&) const = default;
};

static_assert(sizeof(HighScoreEntry) == HighScoreEntry::kSize);
static_assert(offsetof(HighScoreEntry, points) == HighScoreEntry::kNameSize);

// The longest name an entry keeps: the rest of the 30 bytes is its
// terminating zero.
inline constexpr std::size_t kLongestWinnerName = HighScoreEntry::kNameSize - 1;

// Names are stored scrambled, so that the file does not show them to a
// plain look: each byte before the terminating zero is moved on by
// kNameScramble, modulo 256. 0x6B takes only 0x95 to zero, a C1 control
// that no name can hold (the name field refuses 0x80 to 0x9F), so no
// character of a Latin-1 name (0x20 to 0x7E, 0xA0 to 0xFF) ends a scrambled
// name early.
inline constexpr std::uint8_t kNameScramble = 0x6B;

// Scramble or unscramble, in place, the bytes before the first zero byte.
void scrambleName(std::span<std::uint8_t> name);
void unscrambleName(std::span<std::uint8_t> name);

// A zero-filled entry holding `name` (cut to kLongestWinnerName bytes)
// scrambled, its terminating zero, and `points`.
[[nodiscard]] HighScoreEntry makeHighScoreEntry(std::string_view name, std::int16_t points);

// The entry's name unscrambled: its bytes up to the first zero, all 30 when
// a damaged file left none.
[[nodiscard]] std::string winnerName(const HighScoreEntry& entry);

class HighScoreTable {
public:
    static constexpr int kCapacity = 10;
    // A full table's file; a longer one is read only this far.
    static constexpr std::size_t kLongestFile = 1 + kCapacity * HighScoreEntry::kSize;

    // Reads the table at start-up, once. `file` is made absolute against the
    // current folder now and kept: every later write and the erase use that
    // file, whatever folder the game file dialog moves to meanwhile.
    // Nothing under the name: an empty file is made there. Then 1 when the
    // file held a count (0 to 10); 0 when it was empty, could not be read or
    // its count is above 10, and the table is then empty.
    [[nodiscard]] int loadHighScores(const std::filesystem::path& file);

    // Where an entry of `finalScore` goes: before the first entry of lower
    // points, so an equal score comes after the ones already there. count()
    // when no entry is lower.
    [[nodiscard]] int findHighScorePlace(std::int16_t finalScore) const;

    // Puts `entry` at `place` (0 to count()); the entries from there move
    // down one and, in a full table, the last drops out. A place outside
    // the table changes nothing.
    void insertHighScore(const HighScoreEntry& entry, int place);

    // Writes the count and the first `count` entries to `file`: 1 when the
    // whole table took the name, 0 when nothing changed on the disk.
    [[nodiscard]] int writeHighScores(const std::filesystem::path& file, int count) const;

    // Empties the table and deletes its file. False when a file stayed.
    [[nodiscard]] bool eraseHighScores();

    // Forgets the table, at Exit.
    void freeHighScores();

    [[nodiscard]] int count() const { return highScoreCount_; }
    // The points of the last entry; 0 while the table is empty.
    [[nodiscard]] std::int16_t lowest() const { return lowestHighScore_; }
    [[nodiscard]] const HighScoreEntry& entry(int index) const { return highScores_.at(static_cast<std::size_t>(index)); }
    // The file chosen at start-up.
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    void clear();
    void recomputeLowest();

    std::array<HighScoreEntry, kCapacity> highScores_{};
    int highScoreCount_ = 0;
    std::int16_t lowestHighScore_ = 0;
    std::filesystem::path file_{kHighScoreFileName};
};

}  // namespace kovani
