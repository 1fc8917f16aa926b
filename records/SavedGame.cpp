// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/SavedGame.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/CaseInsensitiveLookup.h"
#include "platform/files/Path.h"
#include "platform/files/RegularFile.h"
#include "records/SavedGameFile.h"
#include "records/SavedGameLayout.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace kovani {

namespace {

constexpr std::string_view kCaptionPrefix = "Kovani - ";

// Writes the bytes under the name, following its links; a name that is
// something other than a regular file is left alone.
bool writeGameFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    const std::optional<std::filesystem::path> target = platform::followLinks(path);
    struct stat existing {};
    if (!target || (::stat(target->c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))) {
        return false;
    }
    std::error_code error;
    std::optional<platform::AtomicFile> file = platform::AtomicFile::create(*target, error);
    return file && !file->write(std::as_bytes(std::span(bytes))) && !file->commit();
}

}  // namespace

bool saveGame(GameHost& host, const GameState& state, const Settings& settings, const std::filesystem::path& path)
{
    // Deviation: the classic game wrote in place, reported only a file that
    // could not be created and left a cut file after a failed write; a save
    // here is complete on the disk before it takes the name, and any failure
    // is reported, because the old save must never be lost to a new one.
    // An existing file in another letter case is the one replaced; among
    // several such files none is guessed at, and the name as typed is made.
    const platform::LookupResult found = platform::findIgnoringCase(path);
    if (!writeGameFile(found.exists() ? found.path : path, encodeSavedGame(state, settings.TimedGame))) {
        host.showMessage(Message::CannotCreateGameFile, MessageIcon::Stop, MessageButtons::Ok, settings.Beep != 0);
        return false;
    }
    return true;
}

bool saveGameExactly(const GameState& state, std::uint16_t timedGame, const std::filesystem::path& path)
{
    return writeGameFile(path, encodeSavedGame(state, timedGame));
}

bool savedGameHolds(const std::filesystem::path& path, const GameState& state, const Settings& settings)
{
    const platform::LookupResult found = platform::findIgnoringCase(path);
    if (path.empty() || !found.exists()) {
        return false;
    }
    const platform::RegularFileRead read = platform::readRegularFile(found.path, kLongestSavedGame);
    GameState saved = state;
    if (!read.read
        || !decodeSavedGame(std::span(reinterpret_cast<const std::uint8_t*>(read.bytes.data()), read.bytes.size()),
                            settings.backId(), saved)) {
        return false;
    }
    // Both through the writer, so that the backs of face-down cards and
    // everything the file does not hold compare alike.
    std::vector<std::uint8_t> inFile = encodeSavedGame(saved, settings.TimedGame);
    std::vector<std::uint8_t> inPlay = encodeSavedGame(state, settings.TimedGame);
    if (inFile.size() != inPlay.size()) {
        return false;
    }
    for (const SavedGameLayout::Field field : {SavedGameLayout::elapsedTime, SavedGameLayout::score,
                                               SavedGameLayout::undoAvailable, SavedGameLayout::gameRunning}) {
        std::fill_n(inFile.begin() + static_cast<std::ptrdiff_t>(field.offset), field.size, 0);
        std::fill_n(inPlay.begin() + static_cast<std::ptrdiff_t>(field.offset), field.size, 0);
    }
    const bool timedInFile = read.bytes[SavedGameLayout::timedGame.offset] != 0;
    return inFile == inPlay && timedInFile == (settings.TimedGame != 0);
}

bool loadGame(GameHost& host, GameState& state, Settings& settings, const std::filesystem::path& path)
{
    const platform::LookupResult found = platform::findIgnoringCase(path);
    // Only a regular file is opened: a pipe under the name is not waited on.
    // A file longer than any saved game is read only as far as a game goes:
    // the rest is not looked at, as it never was.
    const platform::RegularFileRead read =
        found.exists() ? platform::readRegularFile(found.path, kLongestSavedGame) : platform::RegularFileRead{};
    if (!read.read) {
        host.showMessage(Message::CannotOpenGameFile, MessageIcon::Stop, MessageButtons::Ok, settings.Beep != 0);
        return false;
    }
    // Deviation: the classic game checked only the header and read the rest
    // as it came; a file cut short or whose contents reach outside the
    // game's tables or would lose a card is refused here, with the game in
    // play untouched.
    const std::optional<std::uint16_t> timedGame = decodeSavedGame(
        std::span(reinterpret_cast<const std::uint8_t*>(read.bytes.data()), read.bytes.size()), settings.backId(), state);
    if (!timedGame) {
        host.showMessage(Message::NotAGameFile, MessageIcon::Exclamation, MessageButtons::Ok, settings.Beep != 0);
        return false;
    }
    settings.TimedGame = *timedGame;
    host.setMenuItemEnabled(command::Remove, state.removeAvailable != 0);
    host.setMenuItemEnabled(command::Undo, false);
    return true;
}

void makeWindowTitle(GameState& state, std::string_view path)
{
    // At most 8 characters of the name, and never more bytes than the
    // buffer holds behind the prefix (letters outside ASCII take several).
    const std::string full = platform::splitPath(path).name;
    const std::size_t room = state.windowTitle.size() - 1 - kCaptionPrefix.size();
    std::string name;
    for (std::size_t characters = platform::kDosNameLength;; --characters) {
        name = platform::cutToCharacters(full, characters);
        if (name.size() <= room || characters == 0) {
            break;
        }
    }
    state.windowTitle = {};
    std::copy(kCaptionPrefix.begin(), kCaptionPrefix.end(), state.windowTitle.begin());
    std::copy(name.begin(), name.end(), state.windowTitle.begin() + static_cast<std::ptrdiff_t>(kCaptionPrefix.size()));
}

}  // namespace kovani
