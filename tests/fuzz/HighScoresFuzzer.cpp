// SPDX-License-Identifier: GPL-3.0-or-later
// kovani.scr as the game meets it at start-up, whatever its bytes: the table
// it reads, then what a win does with it (a place found, the winner's entry
// put in) and the table written to a file and read back.

#include "records/HighScoreTable.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

using namespace kovani;
using kovani::fuzz::check;

namespace {

// The counts are compared before any entry because the loop takes its bound from a alone and
// indexes both tables with it.
void checkSameTable(const HighScoreTable& a, const HighScoreTable& b, const char* rule)
{
    check(a.count() == b.count() && a.lowest() == b.lowest(), rule);
    for (int i = 0; i < a.count(); ++i) {
        check(a.entry(i) == b.entry(i), rule);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The folder is made once and shared by every input of the run, so each call rewrites
    // kovani.scr in it and has to clear away what it leaves there.
    static const fuzz::FuzzFolder folder("kovani-fuzz-scores");
    const std::span<const std::uint8_t> bytes(data, size);
    const std::filesystem::path file = folder.path() / "kovani.scr";
    fuzz::writeFile(file, bytes);

    HighScoreTable table;
    const int loaded = table.loadHighScores(file);
    check(loaded == 0 || loaded == 1, "loadHighScores gives 0 or 1");
    check(fuzz::readFile(file) == std::string(bytes.begin(), bytes.end()), "reading leaves the file as it was");
    const int count = table.count();
    check(count >= 0 && count <= HighScoreTable::kCapacity, "at most ten entries");
    check(loaded == 1 || count == 0, "a file refused gives an empty table");
    // An empty input is taken first, since size - 1 would wrap round to a huge number. The
    // division rounds down, so a part entry does not count: 64 bytes allow (64 - 1) / 32 = 1
    // entry, 65 bytes allow 2.
    check(size == 0 || static_cast<std::size_t>(count) <= (size - 1) / HighScoreEntry::kSize,
          "no entry comes from bytes the file does not hold");
    check(table.lowest() == (count > 0 ? table.entry(count - 1).points : 0), "lowest is the last entry's points");
    for (int i = 0; i < count; ++i) {
        // Entry i is the 32 bytes at 1 + 32i as they stand.
        const std::span<const std::uint8_t> at = bytes.subspan(1 + static_cast<std::size_t>(i) * HighScoreEntry::kSize,
                                                               HighScoreEntry::kSize);
        const HighScoreEntry& entry = table.entry(i);
        check(std::equal(entry.name.begin(), entry.name.end(), at.begin()), "a name is read as its 30 bytes");
        // The two bytes join as an int, and the cast brings back the sign: D8 FF gives 65496,
        // which becomes -40.
        check(entry.points == static_cast<std::int16_t>(at[30] | (at[31] << 8)), "points are read little-endian");
        check(winnerName(entry).size() <= HighScoreEntry::kNameSize, "a name never runs past its field");
    }

    // A win: the score and the name come from the last bytes of the input.
    const auto points = static_cast<std::int16_t>(size >= 2 ? data[size - 2] | (data[size - 1] << 8) : 0);
    // Up to 40 bytes are offered, more than the 30 of the name field, so makeHighScoreEntry also
    // meets names it has to shorten.
    const std::string_view typed(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 40));
    const HighScoreEntry winner = makeHighScoreEntry(typed, points);
    check(winnerName(winner).size() <= kLongestWinnerName, "a winner's name keeps its terminating zero");
    const int place = table.findHighScorePlace(points);
    check(place >= 0 && place <= count, "a place lies within the table or just after it");
    for (int i = 0; i < place; ++i) {
        // Equality is allowed: an entry with the same points may stand before the winner.
        check(table.entry(i).points >= points, "a score goes after every entry not lower");
    }

    // A second load of the same file serves as the picture of the table before the insertions. It
    // relies on the file still being as it was written, which the check after the first load
    // established.
    HighScoreTable unchanged;
    (void)unchanged.loadHighScores(file);
    // Valid places run from 0 to count, so these two calls try the nearest value on either side.
    table.insertHighScore(winner, -1);
    table.insertHighScore(winner, count + 1);
    checkSameTable(table, unchanged, "a place outside the table changes nothing");

    table.insertHighScore(winner, place);
    if (place < HighScoreTable::kCapacity) {
        // A table already full stays at ten, and its last entry drops out.
        check(table.count() == std::min(count + 1, HighScoreTable::kCapacity), "an entry put in counts once");
        check(table.entry(place) == winner, "the winner stands at its place");
        for (int i = 0; i < place; ++i) {
            check(table.entry(i) == unchanged.entry(i), "entries before the place stay");
        }
        // The bound is the new count, so the entry pushed out of a full table is not looked for.
        // With ten entries and place 3, entries 4 to 9 are held against the old 3 to 8, and the
        // old 9 is gone.
        for (int i = place + 1; i < table.count(); ++i) {
            check(table.entry(i) == unchanged.entry(i - 1), "entries after the place move down one");
        }
    } else {
        checkSameTable(table, unchanged, "a full table without a place for the score stays as it was");
    }

    // Written out and read back, the table is the same.
    const std::filesystem::path copy = folder.path() / "copy.scr";
    check(table.writeHighScores(copy, table.count()) == 1, "the table can be written");
    check(std::filesystem::file_size(copy) == 1 + static_cast<std::uintmax_t>(table.count()) * HighScoreEntry::kSize,
          "a written table is 1 + 32n bytes");
    HighScoreTable again;
    // This covers the empty table too: its file is a lone count byte and must still load with 1,
    // not be refused.
    check(again.loadHighScores(copy) == 1, "a written table reads back");
    checkSameTable(table, again, "a written table reads back as it was");

    // The table was last written to copy.scr, yet the file that has to go is the one it was loaded
    // from. The copy is therefore removed separately below.
    check(table.eraseHighScores() && table.count() == 0, "erase empties the table");
    check(!std::filesystem::exists(file), "erase deletes the file read at start-up");
    std::filesystem::remove(copy);
    return 0;
}
