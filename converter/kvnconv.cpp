// SPDX-License-Identifier: GPL-3.0-or-later
// kvnconv: turns a saved game written by version 1.00 of the game into the
// version 1.10 format, the only one the game reads. With one name it converts
// the file in place and keeps the old contents under the extension ".OLD";
// with two it writes the converted game under the second name. Every text
// goes to standard output; the exit status is 0 after a conversion and 1
// otherwise.
//
// The player's files are never put at risk: the converted game is written to
// a temporary file and renamed into place only when complete, renames never
// replace a file, and names typed for a case-insensitive disk find their file
// whatever its letter case here.

#include "platform/files/AtomicFile.h"
#include "platform/files/CaseInsensitiveLookup.h"
#include "platform/files/Path.h"
#include "platform/files/PrintableText.h"
#include "platform/files/RenameNoReplace.h"
#include "platform/files/UniqueFd.h"
#include "records/SavedGameLayout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kovani::SavedGameLayout;
using Layout100 = kovani::SavedGameLayout::V100;

constexpr int kSuccess = 0;
constexpr int kFailure = 1;

constexpr std::string_view kUsage =
    "Game File Conversion Program for KOVANI v1.10\n"
    "Converts KOVANI game files from v1.00 to v1.10\n"
    "\n"
    "Syntax: KVNCONV <old filename> [<new filename>]\n\n"
    "- old filename    Old file saved with KOVANI v1.00\n"
    "- new filename    Optional filename to save conversion to.\n"
    "                  If a filename is not supplied, the old\n"
    "                  file is renamed to .OLD and the new\n"
    "                  filename becomes .KVN\n";

constexpr std::string_view kCannotOpen = "Unable to open file specified. Aborting!!\n";
constexpr std::string_view kCannotCreate = "Unable to create new file. Aborting!!\n";
constexpr std::string_view kConvertedAlready = "\nFile appears to be converted already!!\n";
constexpr std::string_view kDone = "\nDone converting!!\n";
constexpr std::string_view kTooLong = "File name too long for this system. Aborting!!\n";

// Through printf rather than fwrite so that a fortified C library checks the
// call; a message is far shorter than INT_MAX and holds no zero byte.
void say(std::string_view text)
{
    std::printf("%.*s", static_cast<int>(text.size()), text.data());
}

// A file name as it can be shown on a terminal: control characters and
// bytes that are not text are escaped, so that a name cannot set the
// terminal's title or clear its screen.
std::string shown(const fs::path& path) { return platform::printableText(path.string()); }

std::string reasonText(std::error_code error)
{
    if (error == std::errc::file_exists) {
        return "a file of that name already exists";
    }
    return error.message();
}

int failRename(const fs::path& from, const fs::path& to, std::error_code error)
{
    say("Unable to rename " + shown(from) + " to " + shown(to) + ": " + reasonText(error) + ". Aborting!!\n");
    return kFailure;
}

int failSeveral(const fs::path& asked, const std::vector<std::string>& candidates)
{
    std::string list;
    for (const std::string& name : candidates) {
        list += (list.empty() ? "" : ", ") + platform::printableText(name);
    }
    say("Several files match " + shown(asked) + " apart from letter case: " + list + ". Aborting!!\n");
    return kFailure;
}

// The argument with its extension forced to ".KVN", the name cut to the old
// disks' 8 characters.
// Deviation: the classic program also cut the drive to 2 characters, the
// directory to 65 and the whole name to 79; we keep directories and paths
// whole, up to this host's own limits, because cutting them would name
// another file.
std::string gameFileName(std::string_view argument)
{
    platform::PathParts parts = platform::withDosLengths(platform::splitPath(argument));
    parts.extension = ".KVN";
    return platform::joinPath(parts);
}

// NAME.OLD beside NAME.KVN, spelt like the file actually found on the disk.
fs::path backupFileName(const fs::path& gameFile)
{
    platform::PathParts parts = platform::splitPath(gameFile.string());
    parts.extension = ".OLD";
    return platform::joinPath(parts);
}

// Holds back the usual stop signals while files are being moved, so that an
// interrupt cannot fall between renaming NAME.KVN away and putting the new
// one in its place. A pending signal takes effect when the block ends.
class SignalHold {
public:
    SignalHold()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            sigaddset(&held, signal);
        }
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;
    ~SignalHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_{};
};

// Reads until `into` is full or the file ends; the count read, or an error.
std::error_code readUpTo(int fd, std::span<std::byte> into, std::size_t& count)
{
    count = 0;
    while (count < into.size()) {
        const ssize_t got = ::read(fd, into.data() + count, into.size() - count);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {errno, std::generic_category()};
        }
        if (got == 0) {
            break;
        }
        count += static_cast<std::size_t>(got);
    }
    return {};
}

// A file that begins with the magic and the version byte of 1.10.
bool isConvertedAlready(int fd)
{
    std::array<char, 4> start{};
    const ssize_t got = ::pread(fd, start.data(), start.size(), 0);
    return got == static_cast<ssize_t>(start.size())
        && std::memcmp(start.data(), SavedGameLayout::magic.data(), SavedGameLayout::magic.size()) == 0
        && static_cast<std::uint8_t>(start[3]) == SavedGameLayout::version;
}

// The one step that differs from the file's plain copy: the version 1.00
// fields before DeckOrder, rearranged into the version 1.10 header.
std::array<std::byte, SavedGameLayout::deckOrder.offset> convertedHeader(
    const std::array<std::byte, Layout100::deckOrder.offset>& old)
{
    std::array<std::byte, SavedGameLayout::deckOrder.offset> header{};  // reserved bytes zero
    std::memcpy(header.data(), SavedGameLayout::magic.data(), SavedGameLayout::magic.size());
    header[SavedGameLayout::versionField.offset] = std::byte{SavedGameLayout::version};
    header[SavedGameLayout::timedGame.offset] = std::byte{1};
    // dealtCount, stockEmpty, removeAvailable and undoAvailable, unchanged.
    std::memcpy(&header[SavedGameLayout::dealtCount.offset], &old[Layout100::dealtCount.offset],
                Layout100::undoAvailable.end() - Layout100::dealtCount.offset);
    header[SavedGameLayout::gameRunning.offset] = std::byte{1};
    // elapsedTime, moveCount and score, unchanged; the dropped flag is skipped.
    std::memcpy(&header[SavedGameLayout::elapsedTime.offset], &old[Layout100::elapsedTime.offset],
                Layout100::score.end() - Layout100::elapsedTime.offset);
    return header;
}

// Writes the converted game: the new header, then the old file from its
// DeckOrder to its last byte. Reports its own failure and returns false.
bool writeConversion(int oldFd, const fs::path& oldFile, platform::AtomicFile& newFile)
{
    std::array<std::byte, Layout100::deckOrder.offset> oldHeader{};
    std::size_t count = 0;
    std::error_code error = readUpTo(oldFd, oldHeader, count);
    if (!error && count < oldHeader.size()) {
        say("Error reading " + shown(oldFile) + ": the file is too short to be a saved game. Aborting!!\n");
        return false;
    }
    const auto header = convertedHeader(oldHeader);
    if (!error) {
        if (const std::error_code writeError = newFile.write(header)) {
            say("Error writing " + shown(newFile.target()) + ": " + writeError.message() + ". Aborting!!\n");
            return false;
        }
    }
    std::vector<std::byte> buffer(64 * 1024);
    while (!error) {
        error = readUpTo(oldFd, buffer, count);
        if (error || count == 0) {
            break;
        }
        if (const std::error_code writeError = newFile.write(std::span(buffer).first(count))) {
            say("Error writing " + shown(newFile.target()) + ": " + writeError.message() + ". Aborting!!\n");
            return false;
        }
    }
    if (error) {
        say("Error reading " + shown(oldFile) + ": " + error.message() + ". Aborting!!\n");
        return false;
    }
    if (const std::error_code finishError = newFile.finish()) {
        say("Error writing " + shown(newFile.target()) + ": " + finishError.message() + ". Aborting!!\n");
        return false;
    }
    return true;
}

// Opens a regular file for reading; anything else (a directory, a device, a
// pipe that would wait for ever) counts as a file that cannot be opened.
platform::UniqueFd openRegularFile(const fs::path& path)
{
    platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return platform::UniqueFd();
    }
    return fd;
}

bool sameFile(int fd, const fs::path& path)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

// The already-converted case. One name: nothing was touched, so the file
// stays exactly as it was. Two names: the old file moves to the new name, as
// it always has.
int leaveConvertedFile(const fs::path& oldFile, const std::optional<fs::path>& newName)
{
    say(kConvertedAlready);
    if (newName) {
        const platform::LookupResult existing = platform::findIgnoringCase(*newName);
        // Deviation: the classic program destroyed a file already under the
        // new name; we leave both files as they are because moving the old
        // one there would replace the player's file.
        const std::error_code error = existing.match != platform::NameMatch::None
            ? std::make_error_code(std::errc::file_exists)
            : platform::renameNoReplace(oldFile, *newName);
        if (error) {
            say("Unable to rename " + shown(oldFile) + " to " + shown(*newName) + ": " + reasonText(error) + ".\n");
        }
    }
    return kFailure;
}

int run(std::string_view firstArgument, std::optional<std::string_view> secondArgument)
{
    const fs::path typedOld = gameFileName(firstArgument);
    std::optional<fs::path> typedNew;
    if (secondArgument && *secondArgument != firstArgument) {
        typedNew = gameFileName(*secondArgument);
    }
    if (!platform::fitsHostLimits(typedOld.string()) || !platform::fitsHostLimits(backupFileName(typedOld).string())
        || (typedNew && !platform::fitsHostLimits(typedNew->string()))) {
        say(kTooLong);
        return kFailure;
    }

    const platform::LookupResult oldLookup = platform::findIgnoringCase(typedOld);
    if (oldLookup.match == platform::NameMatch::Several) {
        return failSeveral(typedOld, oldLookup.candidates);
    }
    const fs::path oldFile = oldLookup.path;
    const platform::UniqueFd oldFd = openRegularFile(oldFile);
    if (!oldFd.valid()) {
        say(kCannotOpen);
        return kFailure;
    }

    fs::path newFile = oldFile;
    bool oneName = true;
    bool newNameTaken = false;
    if (typedNew) {
        const platform::LookupResult newLookup = platform::findIgnoringCase(*typedNew);
        if (newLookup.match == platform::NameMatch::Several) {
            return failSeveral(*typedNew, newLookup.candidates);
        }
        // Two spellings of one file take the one-name route, so that the old
        // file is never replaced before it has been read.
        oneName = newLookup.exists() && sameFile(oldFd.get(), newLookup.path);
        newFile = oneName ? oldFile : newLookup.path;
        // Deviation: the classic program replaced a file already under the
        // new name (in any letter case, a link or a folder included); we
        // refuse and leave it as it is because it is the player's file, as
        // the one-name route never replaces one either.
        newNameTaken = !oneName && newLookup.match != platform::NameMatch::None;
    }

    // Deviation: the classic program renamed NAME.KVN to NAME.OLD and created
    // the new file before this test, then put the names back; we test first
    // and touch nothing because an already converted file then needs no
    // renaming that could fail half-way.
    if (isConvertedAlready(oldFd.get())) {
        return leaveConvertedFile(oldFile, oneName ? std::nullopt : typedNew);
    }

    if (newNameTaken) {
        say("Unable to create " + shown(newFile) + ": " + reasonText(std::make_error_code(std::errc::file_exists))
            + ". Aborting!!\n");
        return kFailure;
    }

    const fs::path backup = backupFileName(oldFile);
    if (oneName && platform::findIgnoringCase(backup).match != platform::NameMatch::None) {
        // Deviation: the classic program went on and converted a stale
        // NAME.OLD when the renaming failed; we convert nothing because that
        // would overwrite NAME.KVN with an older game.
        return failRename(oldFile, backup, std::make_error_code(std::errc::file_exists));
    }

    const SignalHold holdSignals;
    std::error_code error;
    std::optional<platform::AtomicFile> converted = platform::AtomicFile::create(newFile, error);
    if (!converted) {
        say(kCannotCreate);
        return kFailure;
    }
    if (!writeConversion(oldFd.get(), oldFile, *converted)) {
        return kFailure;
    }
    if (oneName) {
        if (const std::error_code renameError = platform::renameNoReplace(oldFile, backup)) {
            return failRename(oldFile, backup, renameError);
        }
    }
    // The name is taken only while nothing is there: something that came
    // under the new name meanwhile is left as it is.
    if (converted->commit(platform::AtomicFile::Replace::No)) {
        say(kCannotCreate);
        if (oneName && platform::renameNoReplace(backup, oldFile)) {
            say("The old contents are kept in " + shown(backup) + ".\n");
        }
        return kFailure;
    }
    say(kDone);
    return kSuccess;
}

}  // namespace

int main(int argc, char** argv)
{
    // The conversion decides the exit status: a reader of our output that
    // has gone away (a closed pipe) must not end the program by a signal,
    // least of all after the files have been converted.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 2) {
        say(kUsage);
        return kFailure;
    }
    // Further arguments are ignored, as they always were.
    const std::optional<std::string_view> second = argc > 2 ? std::optional<std::string_view>(argv[2]) : std::nullopt;
    return run(argv[1], second);
}
