// SPDX-License-Identifier: GPL-3.0-or-later
// kovani.ini whatever its text: the profile parser, the keys the game reads
// from it, keys set and the text written and parsed again, and the settings
// loaded from the file on the disk and written back to it.

#include "platform/profile/ProfileFile.h"
#include "shell/SettingsStore.h"
#include "tests/fuzz/FuzzSupport.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace kovani;
using kovani::fuzz::check;

namespace {

// The game's keys, in the order of Settings.
constexpr std::array<std::string_view, 6> kKeys = {"x", "AutoDeal", "TimedGame", "StatusBar", "Beep", "Deck"};

// A value each key keeps as it is when read back: the colour 0 to 19, a
// flag 0 or 1, the deck 0 to 7.
int valueFor(std::size_t key, std::uint32_t draw)
{
    switch (key) {
    case 0:
        return static_cast<int>(draw % 20);
    case 5:
        return static_cast<int>(draw % 8);
    default:
        return static_cast<int>(draw % 2);
    }
}

std::array<int, 6> fields(const Settings& s)
{
    return {s.backgroundColour, s.AutoDeal, s.TimedGame, s.StatusBar, s.Beep, s.Deck};
}

std::array<std::optional<std::string>, 6> gameValues(const platform::ProfileFile& profile)
{
    std::array<std::optional<std::string>, 6> values;
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        values[k] = profile.value(kProfileSection, kKeys[k]);
    }
    return values;
}

std::uint32_t hashOf(std::string_view text)
{
    std::uint32_t h = 2166136261u;
    for (const char c : text) {
        h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return h;
}

void checkRanges(const Settings& s)
{
    check(s.backgroundColour >= 0 && s.backgroundColour < 20, "the colour indexes the palette");
    for (const std::uint16_t flag : {s.AutoDeal, s.TimedGame, s.StatusBar, s.Beep}) {
        check(flag == 0 || flag == 1, "a flag is 0 or 1");
    }
    check(s.Deck < deckBackIds.size(), "the deck indexes the backs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::FuzzFolder folder("kovani-fuzz-profile");
    static const bool environment = [] {
        ::setenv("HOME", folder.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
        return true;
    }();
    (void)environment;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The parser and the keys the game reads.
    platform::ProfileFile profile = platform::ProfileFile::parse(text);
    const auto before = gameValues(profile);
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        const int number = profile.intValue(kProfileSection, kKeys[k], 12345);
        check(before[k].has_value() || number == 12345, "a missing key gives the default");
    }
    check(gameValues(platform::ProfileFile::parse(profile.text())) == before, "the text written reads back the same");

    // Three keys set; the others keep their values.
    std::uint32_t draw = hashOf(text);
    std::array<std::optional<std::string>, 6> expected = before;
    for (int n = 0; n < 3; ++n) {
        const std::size_t k = draw % kKeys.size();
        draw = draw * 1103515245u + 12345u;
        expected[k] = std::to_string(valueFor(k, draw >> 8));
        profile.setValue(kProfileSection, kKeys[k], *expected[k]);
    }
    check(gameValues(profile) == expected, "a key set reads back and no other key changes");
    check(gameValues(platform::ProfileFile::parse(profile.text())) == expected, "the text written reads back the same");

    // The same through the file on the disk, as the game reads and writes it,
    // for one input in eight: each read of the profile takes a buffer of its
    // largest size, which would set the pace for the parser's fuzzing.
    if (draw % 8 != 0) {
        return 0;
    }
    draw /= 8;
    const std::optional<std::filesystem::path> path = platform::profilePath(kProfileName);
    check(path.has_value(), "the profile has a place");
    std::filesystem::create_directories(path->parent_path());
    fuzz::writeFile(*path, std::span(data, size));
    const Settings loaded = loadSettings();
    checkRanges(loaded);
    std::array<int, 6> written = fields(loaded);
    const std::size_t first = draw % kKeys.size();
    const std::size_t second = (first + 1 + (draw >> 8) % 5) % kKeys.size();
    written[first] = valueFor(first, draw >> 12);
    written[second] = valueFor(second, draw >> 20);
    check(writeSettings({{kKeys[first], written[first]}, {kKeys[second], written[second]}}), "the settings are written");
    const Settings reloaded = loadSettings();
    checkRanges(reloaded);
    check(fields(reloaded) == written, "the settings written read back and the others stay");
    return 0;
}
