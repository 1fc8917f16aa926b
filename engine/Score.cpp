// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Score.h"

#include "engine/Foundations.h"

#include <algorithm>

namespace kovani {

void clockTick(GameState& state)
{
    if (++state.penaltyTicks >= 10) {
        // From the highest tier down, so exactly one applies.
        int penalty = 0;
        if (state.moveCount > 150) {
            penalty = 10;
        } else if (state.moveCount > 100) {
            penalty = 5;
        } else if (state.moveCount > 50) {
            penalty = 1;
        }
        // Deviation: the classic game's 16-bit score turned round to
        // +32767 after some four and a half hours of a slow game left
        // running; it stays at -32768 here, because time alone must never
        // earn points (nor a place among the high scores).
        state.score = static_cast<std::int16_t>(std::max(state.score - penalty, -32768));
        state.penaltyTicks = 0;
    }
    if (++state.secondTicks >= 2) {
        if (state.elapsedTime < 32767) {
            ++state.elapsedTime;
        }
        state.secondTicks = 0;
    }
}

int moveBonus(std::uint16_t moveCount)
{
    if (moveCount <= 50) {
        return 1000;
    }
    if (moveCount <= 100) {
        return 100;
    }
    return moveCount <= 150 ? 50 : 10;
}

int timeBonus(std::int16_t elapsedTime)
{
    if (elapsedTime <= 300) {
        return 1000;
    }
    if (elapsedTime <= 400) {
        return 750;
    }
    if (elapsedTime <= 500) {
        return 500;
    }
    if (elapsedTime <= 600) {
        return 250;
    }
    return elapsedTime <= 700 ? 125 : 50;
}

GameEnd checkGameEnd(GameState& state, const Settings& settings, GameHost& host, int tableCount,
                     std::int16_t tableLowest)
{
    // Deviation: the classic game took a stopped clock with the stock dealt
    // out for a win, so a game stopped another way (an old save made during
    // a pause) could be won with cards still on the board; a win here also
    // needs the columns empty.
    if (state.stockEmpty == 0 || state.gameRunning == 1 || !columnsEmpty(state)) {
        return GameEnd::NotOver;
    }
    host.setMenuItemEnabled(command::Pause, false);
    host.setMenuItemEnabled(command::Save, false);
    state.removeAvailable = 0;
    host.setMenuItemEnabled(command::Remove, false);
    if (settings.TimedGame == 0) {
        host.showMessage(Message::Won, MessageIcon::Exclamation, MessageButtons::Ok, true);
        return GameEnd::Congratulated;
    }
    state.finalScore =
        static_cast<std::int16_t>(state.score + moveBonus(state.moveCount) + timeBonus(state.elapsedTime));
    const bool placed = tableCount < 10 || state.finalScore > tableLowest;
    return placed ? GameEnd::EarnsAPlace : GameEnd::EarnsNoPlace;
}

}  // namespace kovani
