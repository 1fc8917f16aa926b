// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What each round of the save loop writes, so that a file found on the disk
// names its round and can be compared with that round's bytes in full: the
// saved game's score and move count, every points entry of the high-score
// table and the "Round" key of kovani.ini all hold the round.

#include "engine/GameState.h"
#include "records/HighScoreTable.h"
#include "tests/support/SavedGames.h"

#include <cstdint>
#include <string>

namespace kovani::test {

inline constexpr int kRoundLimit = 30'000;

// The saved game of round `round`.
inline GameState savedGameOfRound(int round)
{
    GameState game = testsupport::dealtGame(round % 9);
    game.score = static_cast<std::int16_t>(round % kRoundLimit);
    game.moveCount = static_cast<std::uint16_t>(round % kRoundLimit);
    return game;
}

// The table of round `round`: 1 to 10 entries, all alike.
inline HighScoreTable tableOfRound(int round, int& count)
{
    HighScoreTable table;
    count = 1 + round % HighScoreTable::kCapacity;
    for (int i = 0; i < count; ++i) {
        table.insertHighScore(makeHighScoreEntry("Round " + std::to_string(round % kRoundLimit),
                                                 static_cast<std::int16_t>(round % kRoundLimit)),
                              0);
    }
    return table;
}

// kovani.ini after round `round`.
inline std::string profileOfRound(int round)
{
    return "[Defaults]\nRound=" + std::to_string(round) + "\nDeck=" + std::to_string(round % 8) + "\n";
}

}  // namespace kovani::test
