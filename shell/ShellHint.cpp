// SPDX-License-Identifier: GPL-3.0-or-later
// The solver at the player's side as the window shows it: the advisor's
// answers carried out (a note, the marks of a move, steps undone), and the
// board told to it after every message that may have changed it.

#include "shell/Shell.h"

#include "platform/ui/WindowSystem.h"

namespace kovani {

using namespace platform;

void Shell::hintCommand()
{
    if (state_.paused != 0 || !gameInPlay()) {
        return;
    }
    carryOut(advisor_.hint(state_));
}

void Shell::backToWinnableCommand()
{
    if (state_.paused != 0 || !gameInPlay()) {
        return;
    }
    endLift();
    carryOut(advisor_.backToWinnable(state_, history_.history(), settings_.backId()));
}

void Shell::carryOut(const Advisor::Answer& answer)
{
    switch (answer.kind) {
    case Advisor::Answer::Kind::Nothing:
        return;
    case Advisor::Answer::Kind::Say:
        say(answer.words);
        return;
    case Advisor::Answer::Kind::Undo:
        for (std::size_t i = 0; i < answer.steps; ++i) {
            (void)history_.undo(state_, settings_.backId());
        }
        showStepTakenBack();
        break;
    case Advisor::Answer::Kind::Mark:
        break;
    }
    advisor_.show(state_, answer.move);
    say(answer.words);
    system_.invalidateRect(mainWindow_, nullptr, false);
    system_.updateWindow(mainWindow_);
}

void Shell::say(std::string_view note)
{
    note_ = note;
    StatusLine::showNote(statusWindow_, note, settings_);
    speak(note);
}

void Shell::endNote()
{
    advisor_.playerActed();
    if (advisor_.clearMarks()) {
        system_.invalidateRect(mainWindow_, nullptr, true);
    }
    if (!note_.empty()) {
        note_.clear();
        system_.invalidateRect(statusWindow_, nullptr, true);
        system_.updateWindow(statusWindow_);
        StatusLine::drawStatusText(statusWindow_, settings_.TimedGame != 0, state_, settings_);
    }
}

void Shell::newGameBegun()
{
    // What the solver said of the game before goes with it: a search may
    // end while the question whether to give that game up is open.
    if (advisor_.shownMove() || note_ == kGameLost || note_ == kNoLineFound || note_ == kLookingBack) {
        endNote();
    }
    advisor_.newGame();
    history_.newGame();
    setHistoryItems();
}

void Shell::boardTakenBack() { advisor_.boardTakenBack(); }

void Shell::watchBoard()
{
    if (!settings_.additions() || mainWindow_ == nullptr) {
        return;
    }
    advisor_.watch(state_, state_.stockEmpty != 0 && gameInPlay() && !cardLifted());
}

void Shell::searchFinished() { system_.postMessageFromAnyThread(mainWindow_, kSearchFinished); }

void Shell::onSearchFinished() { carryOut(advisor_.finished(state_)); }

}  // namespace kovani
