// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SettingsStore.h"

#include "engine/NewGame.h"
#include "platform/files/PrintableText.h"
#include "platform/profile/ProfileFile.h"

#include <cstdio>
#include <string>

namespace kovani {

namespace {

void complain(const std::string& text) { std::fprintf(stderr, "kovani: %s\n", text.c_str()); }

std::string named(const std::filesystem::path& path) { return platform::printableText(path.string()); }

// The profile as it is on the disk; a file that cannot be used is said on
// standard error and reads as empty, so that the defaults apply.
// Deviation: the classic game read whatever stood under the name (a pipe
// there hung it at start-up, a device fed it without end); only a regular
// file of at most 1 MiB is read here, because anything else is not a
// profile and must not stop or swamp the game.
platform::ProfileFile readProfile()
{
    const std::optional<std::filesystem::path> path = platform::profilePath(kProfileName);
    if (!path) {
        complain("no home folder: the default settings are used and changes are not kept");
        return {};
    }
    platform::ProfileRead read = platform::readProfileFile(*path);
    if (!read.refusal.empty()) {
        complain("not reading the settings in " + named(*path) + " (" + read.refusal + "); the default settings are used");
    }
    return std::move(read.file);
}

}  // namespace

Settings loadSettings()
{
    const platform::ProfileFile profile = readProfile();
    const auto readKey = [&profile](std::string_view key, int defaultValue) {
        return profile.intValue(kProfileSection, key, defaultValue);
    };
    // A flag is on for any nonzero value.
    const auto readFlag = [&readKey](std::string_view key, int defaultValue) -> std::uint16_t {
        return readKey(key, defaultValue) != 0 ? 1 : 0;
    };

    Settings settings;
    // The background colour keeps the low 8 bits of what is read, as a signed
    // byte. Deviation: the classic game used any value unchecked as a palette
    // index; an index outside the 20 colours gives the default dark green here
    // because reading past the palette would give an arbitrary colour.
    const auto colour = static_cast<std::int8_t>(static_cast<std::uint8_t>(readKey("x", 2) & 0xFF));
    settings.backgroundColour = (colour >= 0 && colour < 20) ? colour : std::int8_t{2};
    settings.AutoDeal = readFlag("AutoDeal", 1);
    settings.TimedGame = readFlag("TimedGame", 1);
    settings.StatusBar = readFlag("StatusBar", 1);
    settings.Beep = readFlag("Beep", 1);
    // Deviation: the classic game indexed the table of backs with any Deck
    // value; one outside 0..7 gives deck 0 here because there is no back
    // beyond the eighth.
    const int deck = readKey("Deck", 0);
    settings.Deck = static_cast<std::uint16_t>(deck >= 0 && deck < static_cast<int>(deckBackIds.size()) ? deck : 0);
    settings.Classic = readFlag("Classic", 0);
    // The classic game kept nothing across a close.
    settings.KeepGame = settings.Classic != 0 ? 0 : readFlag("KeepGame", 1);
    settings.PixelArt = settings.Classic != 0 ? 0 : readFlag("PixelArt", 0);
    settings.ColourBlindFaces = settings.Classic != 0 ? 0 : readFlag("ColourBlindFaces", 0);
    const int speech = readKey("Speech", Settings::kSpeechAsDesktop);
    settings.Speech = settings.Classic != 0         ? std::uint16_t{0}
                    : speech == 0 || speech == 1 ? static_cast<std::uint16_t>(speech)
                                                 : Settings::kSpeechAsDesktop;
    return settings;
}

int readSettings(Settings& settings, GameState& state, Random& random, const Clock& clock)
{
    settings = loadSettings();
    initColumnX(state);
    resetGame(state, random, clock);
    return 1;
}

bool writeSettings(std::initializer_list<SettingValue> values)
{
    // The file is read again just before the write, so that what another
    // program or an editor put there since start-up is kept; a file that was
    // refused at reading is refused here too and left as it is.
    // Deviation: the classic game never said that a setting was not saved;
    // a failure is said on standard error here (the dialogs stay silent, as
    // their message table has no text for it), because a player who finds
    // a setting lost at the next start should be able to learn why.
    const std::optional<std::filesystem::path> path = platform::profilePath(kProfileName);
    if (!path) {
        return false;
    }
    platform::ProfileRead read = platform::readProfileFile(*path);
    if (!read.refusal.empty()) {
        complain("not saving the settings to " + named(*path) + " (" + read.refusal + ")");
        return false;
    }
    for (const SettingValue& setting : values) {
        read.file.setValue(kProfileSection, setting.key, std::to_string(setting.value));
    }
    if (const std::string failure = platform::writeProfileFile(*path, read.file); !failure.empty()) {
        complain("the settings could not be saved to " + named(*path) + " (" + failure + ")");
        return false;
    }
    return true;
}

bool writeSetting(std::string_view key, int value) { return writeSettings({{key, value}}); }

std::optional<WindowPlacement> loadWindowPlacement()
{
    const std::optional<std::filesystem::path> path = platform::profilePath(kProfileName);
    if (!path) {
        return std::nullopt;
    }
    const platform::ProfileFile profile = platform::readProfileFile(*path).file;
    WindowPlacement placement;
    placement.width = profile.intValue(kWindowSection, "Width", 0);
    placement.height = profile.intValue(kWindowSection, "Height", 0);
    placement.maximized = profile.intValue(kWindowSection, "Maximized", 0) != 0;
    constexpr int kLargest = 16384;
    if (placement.width <= 0 || placement.height <= 0 || placement.width > kLargest || placement.height > kLargest) {
        return std::nullopt;
    }
    return placement;
}

bool saveWindowPlacement(const WindowPlacement& placement)
{
    // Deviation: the classic game wrote kovani.ini only from its dialogs;
    // the window's size is written when the game ends, in a section of its
    // own, because the player expects the window back as they left it.
    const std::optional<std::filesystem::path> path = platform::profilePath(kProfileName);
    if (!path) {
        return false;
    }
    platform::ProfileRead read = platform::readProfileFile(*path);
    if (!read.refusal.empty()) {
        return false;
    }
    read.file.setValue(kWindowSection, "Width", std::to_string(placement.width));
    read.file.setValue(kWindowSection, "Height", std::to_string(placement.height));
    read.file.setValue(kWindowSection, "Maximized", placement.maximized ? "1" : "0");
    if (const std::string failure = platform::writeProfileFile(*path, read.file); !failure.empty()) {
        complain("the window's size could not be saved to " + named(*path) + " (" + failure + ")");
        return false;
    }
    return true;
}

}  // namespace kovani
