// SPDX-License-Identifier: GPL-3.0-or-later
// The player's record of games, and no game lost to a slip: a game in play
// with moves is given up only after a question, and then counts as lost; a
// won game counts as won.

#include "shell/Shell.h"

#include "engine/Foundations.h"
#include "engine/Score.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ui/Controls.h"
#include "records/KeptGame.h"
#include "records/SavedGame.h"
#include "records/Statistics.h"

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

bool Shell::givingUpLosesGame() const
{
    if (!gameInPlay() || (state_.moveCount == 0 && state_.dealtCount <= kOpeningCards)) {
        return false;
    }
    // Deviation: the classic game asked nothing and counted nothing; here a
    // game saved and unchanged since lives on in its file, so giving it up
    // loses nothing: Save and Restore serve as a checkpoint.
    return !settings_.additions() || !savedGameHolds(state_.gameFilePath, state_, settings_);
}

bool Shell::mayGiveUpGame(bool restoring)
{
    // Deviation: the classic game gave up the game in play at once, and
    // Undo could not bring it back; a game with moves is given up here only
    // when the player says so, No being the answer of Enter and Esc.
    if (!settings_.additions() || !givingUpLosesGame()) {
        return true;
    }
    return messageBox(mainWindow_, restoring ? kRestoreQuestion : kDealQuestion, "Kovani",
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        == IDYES;
}

bool Shell::replaceGame(bool restoring, const std::function<bool()>& replace)
{
    if (!mayGiveUpGame(restoring)) {
        return false;
    }
    const bool givingUp = givingUpLosesGame();
    if (!replace()) {
        return false;
    }
    if (givingUp) {
        recordGame(std::nullopt);
    }
    return true;
}

void Shell::recordWin()
{
    WonGame won;
    won.moves = state_.moveCount;
    if (settings_.TimedGame != 0) {
        won.score = state_.finalScore;
        won.seconds = state_.elapsedTime;
    } else {
        won.score = state_.score;
    }
    recordGame(won);
}

void Shell::recordGame(const std::optional<WonGame>& won)
{
    // Deviation: the classic game kept only the Hall of Fame; the
    // statistics sit beside it.
    if (statistics_ == nullptr || !settings_.additions()) {
        return;
    }
    Statistics figures = statistics_->load();
    if (won) {
        countWin(figures, *won);
    } else {
        countLoss(figures);
    }
    (void)statistics_->save(figures);
    noteRecordTroubles();
}

void Shell::noteRecordTroubles()
{
    // Deviation: the classic game kept no record but the Hall of Fame, and
    // said nothing of it; a player who started the game from the desktop's
    // menu sees no standard error, so what cannot be read or kept is said
    // in the window.
    if (statistics_ != nullptr && settings_.additions()) {
        if (statistics_->unreadable() && !saidStatisticsUnreadable_) {
            saidStatisticsUnreadable_ = true;
            recordNotes_.push_back("Your statistics cannot be read: " + *statistics_->unreadable() + ".");
        }
        if (const std::optional<std::string> failure = statistics_->failureToTell()) {
            recordNotes_.push_back("Your statistics cannot be kept: " + *failure + ".");
        }
    }
    if (kept_ != nullptr && settings_.KeepGame != 0) {
        if (kept_->unreadable() && !saidKeptUnreadable_) {
            saidKeptUnreadable_ = true;
            recordNotes_.push_back("Your kept game cannot be read: " + *kept_->unreadable() + ".");
        }
        if (const std::optional<std::string> failure = kept_->failureToTell()) {
            recordNotes_.push_back("Your game cannot be kept: " + *failure + ".");
        }
    }
}

void Shell::showRecordNote()
{
    noteRecordTroubles();
    if (!recordNotes_.empty() && note_.empty() && !cardLifted()) {
        say(recordNotes_.front());
        recordNotes_.pop_front();
    }
}

}  // namespace kovani
