// SPDX-License-Identifier: GPL-3.0-or-later
// The kept file byte by byte: a saved game followed by its trailer (the
// caption and the saved game's path), what it reads back as, and what is no
// kept file at all.

#include "records/KeptGame.h"
#include "records/SavedGameFile.h"
#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kovani {
namespace {

using testsupport::Bytes;

// A saved game put there by hand, without a trailer, comes back with the
// plain caption and no path; a trailer cut short, one with bytes after it
// or one whose caption holds a zero byte makes the whole file no kept game,
// and the game in play stays as it was.
TEST(KeptGameFile, TheTrailerComesBackWholeOrTheFileIsRefused)
{
    const Bytes saved = encodeSavedGame(testsupport::dealtGame(2), 1);
    const Bytes kept = encodeKeptGame(saved, {"Kovani - FRIDAY", "/games/FRIDAY.KVN"});
    const auto plus = [](Bytes bytes, std::initializer_list<std::uint8_t> more) {
        bytes.insert(bytes.end(), more);
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        std::optional<KeptGameExtras> extras;
    };
    const Case cases[] = {
        {"a saved game and its trailer", kept, KeptGameExtras{"Kovani - FRIDAY", "/games/FRIDAY.KVN"}},
        {"a saved game without a trailer", saved, KeptGameExtras{"Kovani", ""}},
        {"a byte after the trailer", plus(kept, {0}), std::nullopt},
        {"another kept file after the trailer", plus(kept, {'K', 'V', 'N', 'K', 'E', 'P', 'T', '1', 0, 0, 0, 0}),
         std::nullopt},
        {"a trailer cut by a byte", Bytes(kept.begin(), kept.end() - 1), std::nullopt},
        {"only the trailer's mark", plus(saved, {'K', 'V', 'N', 'K', 'E', 'P', 'T', '1'}), std::nullopt},
        {"a zero byte in the caption", encodeKeptGame(saved, {std::string("Kovani\0x", 8), ""}), std::nullopt},
    };
    const GameState before = testsupport::dealtGame(0, 99);
    for (const Case& c : cases) {
        GameState state = before;
        const std::optional<KeptGameRead> read = decodeKeptGame(c.bytes, 101, state);
        EXPECT_EQ(read.has_value(), c.extras.has_value()) << c.what;
        if (read && c.extras) {
            EXPECT_EQ(read->extras.caption, c.extras->caption) << c.what;
            EXPECT_EQ(read->extras.gameFilePath, c.extras->gameFilePath) << c.what;
            EXPECT_EQ(read->timedGame, 1) << c.what;
            EXPECT_EQ(state.columns, testsupport::dealtGame(2).columns) << c.what;
        } else if (!read) {
            EXPECT_EQ(state, before) << c.what;
        }
    }
}

}  // namespace
}  // namespace kovani
