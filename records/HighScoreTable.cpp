// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/HighScoreTable.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

namespace kovani {

namespace {

void moveBytes(std::span<std::uint8_t> name, int by)
{
    for (std::uint8_t& byte : name) {
        if (byte == 0) {
            break;
        }
        byte = static_cast<std::uint8_t>(byte + by);
    }
}

// Whether the table may replace or remove what stands under the name:
// nothing, a regular file, or a symbolic link, which is replaced itself and
// never followed.
// Deviation: the classic game wrote and deleted through the name, wherever
// it led; only a regular file or a symbolic link is replaced or removed
// here (the link itself, never the file it names), and anything else under
// the name is left alone with the table kept in memory, because a link
// planted in a shared folder must not lead a write to another file.
bool replaceable(const std::filesystem::path& file)
{
    struct stat found {};
    if (::lstat(file.c_str(), &found) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(found.st_mode) || S_ISLNK(found.st_mode);
}

// Deviation: the classic game wrote kovani.scr in place, so a stop half-way
// left a table cut short; the bytes go to a temporary file renamed over the
// name here, because a table must be whole or not changed at all.
bool replaceFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    if (!replaceable(file)) {
        return false;
    }
    std::error_code error;
    std::optional<platform::AtomicFile> written = platform::AtomicFile::create(file, error);
    return written && !written->write(std::as_bytes(std::span(bytes))) && !written->commit();
}

}  // namespace

void scrambleName(std::span<std::uint8_t> name) { moveBytes(name, kNameScramble); }

void unscrambleName(std::span<std::uint8_t> name) { moveBytes(name, -kNameScramble); }

HighScoreEntry makeHighScoreEntry(std::string_view name, std::int16_t points)
{
    HighScoreEntry entry;
    const std::size_t length = std::min(name.size(), kLongestWinnerName);
    std::copy_n(name.begin(), length, entry.name.begin());
    scrambleName(entry.name);
    entry.points = points;
    return entry;
}

std::string winnerName(const HighScoreEntry& entry)
{
    std::array<std::uint8_t, HighScoreEntry::kNameSize> name = entry.name;
    unscrambleName(name);
    const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
    return {name.begin(), end};
}

int HighScoreTable::loadHighScores(const std::filesystem::path& file)
{
    // Deviation: the classic game named kovani.scr relative to the current
    // folder at every use, so after the game file dialog had moved to
    // another folder a win wrote a new table there; the folder of the start
    // is kept here, because the table is one for the player.
    std::error_code error;
    file_ = std::filesystem::absolute(file, error);
    if (error) {
        file_ = file;
    }
    clear();
    // Deviation: the classic game opened whatever stood under the name; only
    // a regular file is read here, and no more of it than a full table,
    // because on this host a pipe or a device may stand there and must not
    // hold the start.
    const platform::RegularFileRead read = platform::readRegularFile(file_, kLongestFile);
    if (!read.read) {
        if (read.missing) {
            (void)replaceFile(file_, {});
        }
        return 0;
    }
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(read.bytes.data()), read.bytes.size());
    // Deviation: the classic game trusted the count byte: 128 to 255 got
    // past its check, and a file shorter than its count was read past its
    // end. Any count above 10 is an empty table here, and a file cut short
    // gives the entries that are whole, because bytes the file does not hold
    // must never become entries, nor more than ten of them.
    if (bytes.empty() || bytes[0] > kCapacity) {
        return 0;
    }
    const std::size_t whole = std::min<std::size_t>(bytes[0], (bytes.size() - 1) / HighScoreEntry::kSize);
    for (std::size_t i = 0; i < whole; ++i) {
        const std::span<const std::uint8_t> at = bytes.subspan(1 + i * HighScoreEntry::kSize, HighScoreEntry::kSize);
        HighScoreEntry& entry = highScores_[i];
        std::copy_n(at.begin(), HighScoreEntry::kNameSize, entry.name.begin());  // offset 0, 30 bytes
        entry.points = static_cast<std::int16_t>(at[30] | (at[31] << 8));       // offset 30, 2 bytes
    }
    highScoreCount_ = static_cast<int>(whole);
    recomputeLowest();
    return 1;
}

int HighScoreTable::findHighScorePlace(std::int16_t finalScore) const
{
    for (int i = 0; i < highScoreCount_; ++i) {
        if (highScores_[static_cast<std::size_t>(i)].points < finalScore) {
            return i;
        }
    }
    return highScoreCount_;
}

void HighScoreTable::insertHighScore(const HighScoreEntry& entry, int place)
{
    if (place < 0 || place > highScoreCount_ || place >= kCapacity) {
        return;
    }
    const auto at = highScores_.begin() + place;
    std::move_backward(at, highScores_.end() - 1, highScores_.end());
    *at = entry;
    highScoreCount_ = std::min(highScoreCount_ + 1, kCapacity);
    recomputeLowest();
}

int HighScoreTable::writeHighScores(const std::filesystem::path& file, int count) const
{
    count = std::clamp(count, 0, kCapacity);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(1 + static_cast<std::size_t>(count) * HighScoreEntry::kSize);
    bytes.push_back(static_cast<std::uint8_t>(count));  // offset 0, 1 byte: the count
    for (int i = 0; i < count; ++i) {
        // Offset 1 + 32i, one entry.
        const HighScoreEntry& entry = highScores_[static_cast<std::size_t>(i)];
        bytes.insert(bytes.end(), entry.name.begin(), entry.name.end());  // +0, 30 bytes: the name
        const auto points = static_cast<std::uint16_t>(entry.points);
        bytes.push_back(static_cast<std::uint8_t>(points & 0xFF));  // +30, 2 bytes: the points
        bytes.push_back(static_cast<std::uint8_t>(points >> 8));
    }
    return replaceFile(file, bytes) ? 1 : 0;
}

bool HighScoreTable::eraseHighScores()
{
    clear();
    if (!replaceable(file_)) {
        return false;
    }
    return ::unlink(file_.c_str()) == 0 || errno == ENOENT;
}

void HighScoreTable::freeHighScores() { clear(); }

void HighScoreTable::clear()
{
    highScores_ = {};
    highScoreCount_ = 0;
    lowestHighScore_ = 0;
}

void HighScoreTable::recomputeLowest()
{
    lowestHighScore_ = highScoreCount_ > 0 ? highScores_[static_cast<std::size_t>(highScoreCount_ - 1)].points : 0;
}

}  // namespace kovani
