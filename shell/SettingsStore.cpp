#include "shell/SettingsStore.h"

#include "engine/NewGame.h"
#include "platform/profile/ProfileFile.h"

#include <string>

namespace kovani {

namespace {

int readKey(std::string_view key, int defaultValue)
{
    return platform::getProfileInt(kProfileSection, key, defaultValue, kProfileName);
}

// A flag is on for any nonzero value.
std::uint16_t readFlag(std::string_view key, int defaultValue)
{
    return readKey(key, defaultValue) != 0 ? 1 : 0;
}

}  // namespace

Settings loadSettings()
{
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
    return settings;
}

int readSettings(Settings& settings, GameState& state, Random& random, const Clock& clock)
{
    settings = loadSettings();
    initColumnX(state);
    resetGame(state, random, clock);
    return 1;
}

bool writeSetting(std::string_view key, int value)
{
    return platform::writeProfileString(kProfileSection, key, std::to_string(value), kProfileName);
}

}  // namespace kovani
