// SPDX-License-Identifier: GPL-3.0-or-later
// The kept game whatever its bytes, as the start reads it: a game read is
// one the game can save and restore again, and the history that comes with
// it walks back to the deal and on again through boards the reader of saved
// games takes, and written again reads back the same.

#include "engine/History.h"
#include "engine/NewGame.h"
#include "records/KeptGame.h"
#include "records/SavedGameFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

using namespace kovani;
using kovani::fuzz::check;

namespace {

constexpr std::uint16_t kBack = deckBackIds[0];

bool restorable(const GameState& state, std::uint16_t timedGame)
{
    GameState read = state;
    return decodeSavedGame(encodeSavedGame(state, timedGame), kBack, read).has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GameState state;
    initColumnX(state);
    const std::optional<KeptGameRead> read = decodeKeptGame(std::span(data, size), kBack, state);
    if (!read) {
        return 0;
    }
    check(restorable(state, read->timedGame), "a kept game read is one the game restores");
    if (!read->history) {
        return 0;
    }
    const std::vector<std::uint8_t> bytes = read->history->encode();
    GameState again = state;
    const std::optional<KeptGameRead> reread =
        decodeKeptGame(encodeKeptGame(encodeSavedGame(state, read->timedGame), read->extras, bytes), kBack, again);
    check(reread && reread->history && *reread->history == *read->history, "the history written reads back the same");
    History walk = *read->history;
    GameState board = state;
    while (walk.undo(board, kBack) != nullptr) {
        check(restorable(board, read->timedGame), "every board back to the deal is one the game restores");
    }
    while (walk.redo(board, kBack) != nullptr) {
        check(restorable(board, read->timedGame), "every board played again is one the game restores");
    }
    return 0;
}
