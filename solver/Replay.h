// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plays the solver's moves in the game itself, through the calls the mouse
// makes: a press on the stock, a press on a column and a release over
// another, the double-click that sends a card home. A line the game refuses
// anywhere is a fault of the solver, never something to print.

#include "engine/GameHost.h"
#include "engine/GameState.h"
#include "engine/Settings.h"
#include "solver/Position.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace kovani::solver {

// A host without a window: draws nothing, grays nothing, answers every
// message with Ok.
class QuietHost final : public GameHost {
public:
    void drawCardNow(std::uint16_t, int, int) override {}
    void drawBitmapNow(int, int, int) override {}
    void setMenuItemEnabled(int, bool) override {}
    MessageAnswer showMessage(Message, MessageIcon, MessageButtons, bool) override { return MessageAnswer::Ok; }
    void createSprite(int) override {}
    void glideSprite(int, int) override {}
    void releaseSprite() override {}
    void releaseCapture() override {}
};

// Plays one move; false when the game refuses it (then the state may hold
// the press that was made, as after a drag the rules refuse).
bool playMove(GameState& state, GameHost& host, const Settings& settings, const Move& move);

// Plays a line of moves; the index of the first one refused, or nothing
// when the game took them all.
std::optional<std::size_t> playLine(GameState& state, const Settings& settings, std::span<const Move> moves);

// The game is won: the stock dealt out and every card home.
[[nodiscard]] bool gameWon(const GameState& state);

// Why the line does not win the game from `start`, played as the mouse plays
// it ("move 12 refused", "not won at its end"), or nothing when it wins. A
// line the game takes to the end without a win is no win either.
[[nodiscard]] std::optional<std::string> lineFault(const GameState& start, const Settings& settings,
                                                   std::span<const Move> moves);

}  // namespace kovani::solver
