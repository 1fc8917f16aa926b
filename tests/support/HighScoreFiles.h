// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// kovani.scr files made byte by byte, apart from the game's own writer, so
// that a test pins the layout: a count byte, then 32-byte entries of a name
// scrambled by adding 0x6B to each byte, its zero and zero padding to 30
// bytes, and the points as a signed 16-bit little-endian number.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

struct Winner {
    std::string name;
    int points = 0;
};

inline Bytes highScoreEntryBytes(const Winner& winner)
{
    Bytes entry(32, 0);
    for (std::size_t i = 0; i < winner.name.size() && i < 29; ++i) {
        entry[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(winner.name[i]) + 0x6B);
    }
    const auto points = static_cast<std::uint16_t>(static_cast<std::int16_t>(winner.points));
    entry[30] = static_cast<std::uint8_t>(points & 0xFF);
    entry[31] = static_cast<std::uint8_t>(points >> 8);
    return entry;
}

// The file of `winners`, best first; the count byte says `count` when it is
// given, else how many winners there are.
inline Bytes highScoreFile(const std::vector<Winner>& winners, int count = -1)
{
    Bytes file{static_cast<std::uint8_t>(count >= 0 ? count : static_cast<int>(winners.size()))};
    for (const Winner& winner : winners) {
        const Bytes entry = highScoreEntryBytes(winner);
        file.insert(file.end(), entry.begin(), entry.end());
    }
    return file;
}

// The ten-entry table of "P1" 1000, "P2" 900, ... "P10" 100.
inline std::vector<Winner> fullTable()
{
    std::vector<Winner> winners;
    for (int i = 1; i <= 10; ++i) {
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'P');
        winners.push_back({std::move(name), 1100 - 100 * i});
    }
    return winners;
}

}  // namespace testsupport
