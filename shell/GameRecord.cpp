// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/GameRecord.h"

#include "engine/Foundations.h"
#include "engine/Score.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ui/Controls.h"
#include "records/KeptGame.h"
#include "records/SavedGame.h"
#include "records/Statistics.h"
#include "shell/Shell.h"

namespace kovani {

using namespace platform;

namespace {

// The opening deal lays 30 cards; every deal from the stock adds more.
constexpr std::uint16_t kOpeningCards = 30;

}  // namespace

std::string wonInWords(const GameState& state, bool timed)
{
    if (!timed) {
        return "Won! Score " + std::to_string(state.score) + " in " + std::to_string(state.moveCount) + " moves.";
    }
    return "Won! Final score " + std::to_string(state.finalScore) + ": score " + std::to_string(state.score)
         + ", moves bonus " + std::to_string(moveBonus(state.moveCount)) + ", time bonus "
         + std::to_string(timeBonus(state.elapsedTime)) + ".";
}

bool gameInPlay(const GameState& state)
{
    return state.dealtCount != 0 && !(state.stockEmpty != 0 && columnsEmpty(state));
}

void GameRecord::lookAtStart()
{
    if (statistics_ != nullptr && settings_.additions()) {
        (void)statistics_->load();
    }
}

bool GameRecord::givingUpLoses() const
{
    if (!gameInPlay(state_) || (state_.moveCount == 0 && state_.dealtCount <= kOpeningCards)) {
        return false;
    }
    // Deviation: the classic game asked nothing and counted nothing; here a
    // game saved and unchanged since lives on in its file, so giving it up
    // loses nothing: Save and Restore serve as a checkpoint.
    return !settings_.additions() || !savedGameHolds(state_.gameFilePath, state_, settings_);
}

bool GameRecord::mayGiveUp(Window* owner, bool restoring) const
{
    // Deviation: the classic game gave up the game in play at once, and
    // Undo could not bring it back; a game with moves is given up here only
    // when the player says so, No being the answer of Enter and Esc.
    if (!settings_.additions() || !givingUpLoses()) {
        return true;
    }
    return messageBox(owner, restoring ? kRestoreQuestion : kDealQuestion, "Kovani",
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        == IDYES;
}

void GameRecord::countWin()
{
    WonGame won;
    won.moves = state_.moveCount;
    if (settings_.TimedGame != 0) {
        won.score = state_.finalScore;
        won.seconds = state_.elapsedTime;
    } else {
        won.score = state_.score;
    }
    count(won);
}

void GameRecord::countLoss() { count(std::nullopt); }

void GameRecord::count(const std::optional<WonGame>& won)
{
    // Deviation: the classic game kept only the Hall of Fame; the
    // statistics sit beside it.
    if (statistics_ == nullptr || !settings_.additions()) {
        return;
    }
    Statistics figures = statistics_->load();
    if (won) {
        kovani::countWin(figures, *won);
    } else {
        kovani::countLoss(figures);
    }
    (void)statistics_->save(figures);
    gatherTroubles();
}

void GameRecord::gatherTroubles()
{
    // Deviation: the classic game kept no record but the Hall of Fame, and
    // said nothing of it; a player who started the game from the desktop's
    // menu sees no standard error, so what cannot be read or kept is said
    // in the window.
    if (statistics_ != nullptr && settings_.additions()) {
        if (statistics_->unreadable() && !saidStatisticsUnreadable_) {
            saidStatisticsUnreadable_ = true;
            notes_.push_back("Your statistics cannot be read: " + *statistics_->unreadable() + ".");
        }
        if (const std::optional<std::string> failure = statistics_->failureToTell()) {
            notes_.push_back("Your statistics cannot be kept: " + *failure + ".");
        }
    }
    if (kept_ != nullptr && settings_.KeepGame != 0) {
        if (kept_->unreadable() && !saidKeptUnreadable_) {
            saidKeptUnreadable_ = true;
            notes_.push_back("Your kept game cannot be read: " + *kept_->unreadable() + ".");
        }
        if (const std::optional<std::string> failure = kept_->failureToTell()) {
            notes_.push_back("Your game cannot be kept: " + *failure + ".");
        }
    }
}

std::optional<std::string> GameRecord::nextNote(bool lineFree)
{
    gatherTroubles();
    if (notes_.empty() || !lineFree) {
        return std::nullopt;
    }
    std::string note = std::move(notes_.front());
    notes_.pop_front();
    return note;
}

}  // namespace kovani
