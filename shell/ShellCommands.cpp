// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's input, its commands, and the services the rules call
// upward.

#include "shell/Shell.h"

#include "display/Board.h"
#include "engine/HitTest.h"
#include "engine/Moves.h"
#include "engine/Score.h"
#include "engine/NewGame.h"
#include "engine/Stock.h"
#include "platform/dialogs/Dialog.h"
#include "platform/helpviewer/WinHelp.h"
#include "platform/menus/MenuFunctions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"
#include "shell/Narration.h"
#include "records/SavedGame.h"
#include "shell/GameFileDialog.h"
#include "shell/MessageServices.h"

#include <cctype>
#include <algorithm>

namespace kovani {

using namespace platform;

// --- Commands ---------------------------------------------------------------

void Shell::onCommand(WParam wParam, LParam lParam)
{
    if (lParam != 0) {
        return;
    }
    // Deviation: the classic game ran a command (a deal, an undo, a new
    // game) with cards still lifted by a drag or by the keyboard's Enter, and
    // the release then acted on a board that had changed under them; the
    // lifted cards go home first here, so no command lands on them.
    endLift();
    switch (static_cast<int>(wParam)) {
    case command::Deal:
        deal();
        break;
    case command::DealNumber:
        if (settings_.additions()) {
            dealNumberCommand();
        }
        break;
    case command::Hint:
        if (settings_.additions()) {
            hintCommand();
        }
        break;
    case command::BackToWinnable:
        if (settings_.additions()) {
            backToWinnableCommand();
        }
        break;
    case command::HighScores:
        showHighScoresDialog();
        break;
    case command::Exit:
        exitGame();
        break;
    case command::Pause:
        togglePause(true);
        break;
    case command::Undo:
        undoCommand();
        break;
    case command::Redo:
        if (settings_.additions()) {
            redoCommand();
        }
        break;
    case command::Restart:
        if (settings_.additions()) {
            restartCommand();
        }
        break;
    case command::Remove:
        autoRemove();
        break;
    case command::Restore:
        restoreCommand();
        break;
    case command::Save:
        saveCommand();
        break;
    case command::HelpIndex:
        openHelp("Index");
        break;
    case command::HelpHowToPlay:
        openHelp("How to play Kovani");
        break;
    case command::HelpCommands:
        openHelp("Keyboard commands");
        break;
    case command::HelpUsingHelp:
        usingHelp();
        break;
    case command::Deck:
        if (showDeckDialog(mainWindow_) != 0) {
            repaintAll(mainWindow_);  // the stock and the face-down cards show the new back
        }
        break;
    case command::Preference:
        applyPreferences(preferenceDialog_.showPreferenceDialog(mainWindow_));
        break;
    case command::About:
        showAboutBox();
        break;
    case command::Statistics:
        if (settings_.additions()) {
            statisticsCommand();
        }
        break;
    case command::Speech:
        speechCommand();
        break;
    default:
        break;
    }
}

void Shell::undoCommand()
{
    if (state_.paused != 0) {
        return;
    }
    if (!settings_.additions()) {
        if (state_.undoAvailable != 0) {
            undoMove(state_, *this);
        }
        return;
    }
    // Deviation: the classic Undo took back only the last move of one card
    // onto another; here every step goes back in turn to the deal, its own
    // points and moves with it, the clock's points staying taken.
    const GameState before = state_;
    if (history_.undo(state_, settings_.backId(), {mainWindow_, settings_, images_, before})) {
        showStepTakenBack();
        speak(undoneWords(before, state_));
    } else {
        speak("Nothing to undo.");
    }
}

void Shell::redoCommand()
{
    if (state_.paused != 0) {
        return;
    }
    const GameState before = state_;
    if (history_.redo(state_, settings_.backId(), {mainWindow_, settings_, images_, before})) {
        showStepTakenBack();
        std::string words = stepWords(before, state_);
        if (!words.empty()) {
            words.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(words.front())));
        }
        speak("Redone: " + words);
    } else {
        speak("Nothing to redo.");
    }
}

void Shell::restartCommand()
{
    // Not a new game: the same deal from its start, which Redo brings back.
    if (state_.paused == 0 && history_.restart(state_, settings_.backId())) {
        showStepTakenBack();
        speak("Back at the start of the deal.");
    }
}

void Shell::showStepTakenBack()
{
    state_.dragCard = 0;
    state_.undoAvailable = 0;
    setHistoryItems();
    boardTakenBack();
    repaintAll(mainWindow_);
}

void Shell::setHistoryItems()
{
    if (!settings_.additions()) {
        return;
    }
    kovani::setMenuItemEnabled(mainWindow_, command::Undo, history_.canUndo() ? 1 : 0);
    kovani::setMenuItemEnabled(mainWindow_, command::Redo, history_.canRedo() ? 1 : 0);
    kovani::setMenuItemEnabled(mainWindow_, command::Restart, history_.canUndo() ? 1 : 0);
    kovani::setMenuItemEnabled(mainWindow_, command::Remove, state_.removeAvailable);
}

void Shell::deal()
{
    // Deviation: the classic game dealt from its shuffle seeded with the
    // time and could not deal that game again; every deal has a number
    // here, named in the caption, so that a player can deal it again (Deal
    // Number, --deal N) and the solver can name it.
    if (!settings_.additions()) {
        dealGame(0);
        return;
    }
    (void)replaceGame(false, [this] {
        dealGame(drawDealNumber());
        return true;
    });
}

bool Shell::restoreGame()
{
    if (!loadGame(*this, state_, settings_, state_.gameFilePath)) {
        return false;
    }
    system_.setWindowText(mainWindow_, state_.windowTitle.data());
    system_.updateWindow(statusWindow_);
    repaintAll(mainWindow_);
    dealNumber_ = 0;
    newGameBegun();
    speak("Game restored.");
    if (state_.paused != 0) {
        // The restored game's caption is the one the resume shows.
        state_.pausedCaption = state_.windowTitle;
        togglePause(true);
    }
    setPauseAndSaveForNewGame();
    return true;
}

void Shell::restoreCommand()
{
    const std::string path = state_.gameFilePath;
    const auto title = state_.windowTitle;
    if (showGameFileDialog(mainWindow_, kRestoreMode, state_, settings_) == 0) {
        return;
    }
    // The game in play is asked about with its own file, which it may live
    // on in unchanged, until the other one is read.
    const std::string chosen = state_.gameFilePath;
    const auto chosenTitle = state_.windowTitle;
    state_.gameFilePath = path;
    state_.windowTitle = title;
    if (!record_.mayGiveUp(mainWindow_, true)) {
        return;
    }
    // The game in play is given up only when the other one is read.
    const bool givingUp = record_.givingUpLoses();
    state_.gameFilePath = chosen;
    state_.windowTitle = chosenTitle;
    if (!restoreGame()) {
        return;
    }
    if (givingUp) {
        record_.countLoss();
    }
}

void Shell::saveCommand()
{
    if (showGameFileDialog(mainWindow_, kSaveMode, state_, settings_) != 0) {
        (void)saveGame(*this, state_, settings_, state_.gameFilePath);
    }
}

void Shell::endOfGame()
{
    // A timed win that earns a place: the Winner dialog takes the name, and
    // the High Scores dialog follows however the Winner dialog ended.
    const GameEnd end = checkGameEnd(state_, settings_, *this, highScores_.count(), highScores_.lowest());
    if (end != GameEnd::NotOver) {
        record_.countWin();
        // A won game is over: nothing of it is taken back.
        history_.newGame();
        setHistoryItems();
        // Deviation: after a timed win the classic status line went on
        // showing the score before the bonuses, beside High Scores showing
        // the final score; the line says the final score and its parts here
        // until the next action.
        if (settings_.additions()) {
            say(wonInWords(state_, settings_.TimedGame != 0));
        }
    }
    if (end == GameEnd::EarnsAPlace) {
        (void)showWinnerDialog();
        (void)showHighScoresDialog();
    }
}

int Shell::togglePause(bool repaint)
{
    state_.paused = static_cast<std::uint16_t>(1 - state_.paused);
    if (state_.paused == 1) {
        state_.gameRunning = 0;
        // The caption is kept, cut to 29 characters, to come back on resume.
        state_.pausedCaption = {};
        const std::string& caption = mainWindow_->text();
        std::copy_n(caption.begin(), std::min<std::size_t>(caption.size(), state_.pausedCaption.size() - 1),
                    state_.pausedCaption.begin());
        system_.setWindowText(mainWindow_, "Kovani (Paused...)");
        (void)modifyMenu(getMenu(mainWindow_), command::Pause, MF_BYCOMMAND | MF_STRING, command::Pause,
                         "Resu&me\tF3");
    } else {
        state_.gameRunning = 1;
        system_.setWindowText(mainWindow_, state_.pausedCaption.data());
        (void)modifyMenu(getMenu(mainWindow_), command::Pause, MF_BYCOMMAND | MF_STRING, command::Pause,
                         "&Pause\tF3");
    }
    if (repaint) {
        system_.invalidateRect(mainWindow_, nullptr, true);
        system_.updateWindow(mainWindow_);
    }
    return 1;
}

void Shell::exitGame()
{
    images_.freeFaceImages();
    highScores_.freeHighScores();
    system_.killTimer(mainWindow_, kTimerId);
    released_ = true;
    closeHelp();
    system_.destroyWindow(mainWindow_);
}

void Shell::closeHelp()
{
    if (helpOpen_ != 0) {
        winHelp(mainWindow_, "", HELP_QUIT, "");
        helpOpen_ = 0;
    }
}

void Shell::openHelp(std::string_view keyword)
{
    helpOpen_ = winHelp(mainWindow_, helpFile_.string(), HELP_KEY, keyword);
}

void Shell::usingHelp() { helpOpen_ = winHelp(mainWindow_, "", HELP_HELPONHELP, ""); }

int Shell::showAboutBox()
{
    return runDialog(mainWindow_, "ABOUT", [this](Window* dialog, unsigned message, WParam wParam, LParam) -> LResult {
        switch (message) {
        case WM_INITDIALOG:
            return 1;
        case WM_COMMAND:
            // Deviation: the classic About box took neither Enter (IDOK,
            // as it has no default button) nor Esc, which every other window
            // of the game honours; here both close it as Ok.
            if (wParam == 101 || ((wParam == IDCANCEL || wParam == IDOK) && settings_.additions())) {
                endDialog(dialog, 1);
                return 1;
            }
            return 0;
        case WM_SYSCOMMAND:
            return endDialogOnClose(dialog, wParam);
        default:
            return 0;
        }
    });
}

int Shell::showWinnerDialog()
{
    return runDialog(mainWindow_, "WINNER", [this](Window* dialog, unsigned message, WParam wParam, LParam lParam) {
        return highScoreDialogs_.winnerDialogProc(dialog, message, wParam, lParam);
    });
}

int Shell::showHighScoresDialog()
{
    return runDialog(mainWindow_, "SCORE", [this](Window* dialog, unsigned message, WParam wParam, LParam lParam) {
        return highScoreDialogs_.highScoresDialogProc(dialog, message, wParam, lParam);
    });
}

int Shell::showDeckDialog(Window* owner)
{
    // Deviation: the Deck dialog also chooses how a larger window is drawn.
    const char* const name = settings_.additions() ? "DECKLOOK" : "DECK";
    return runDialog(owner, name, [this](Window* dialog, unsigned message, WParam wParam, LParam lParam) {
        return deckDialog_.deckDialogProc(dialog, message, wParam, lParam);
    });
}

void Shell::applyPreferences(int result)
{
    switch (result) {
    case PreferenceDialog::kAccepted:
        // The paint of the main window shows or hides the status line as
        // the setting now says, at once.
        system_.invalidateRect(mainWindow_, &statusRect_, true);
        system_.updateWindow(mainWindow_);
        system_.updateWindow(statusWindow_);
        break;
    case PreferenceDialog::kAcceptedTimingChanged:
        if (settings_.TimedGame == 0) {
            kovani::setMenuItemEnabled(mainWindow_, command::Pause, 0);
        }
        // A game is timed or not from its start, so a new one is dealt,
        // without asking, once the dialog has gone.
        if (settings_.additions()) {
            system_.postMessage(mainWindow_, kTimingChanged);
        } else {
            system_.postMessage(mainWindow_, WM_COMMAND, command::Deal, 0);
        }
        break;
    default:
        break;
    }
}

// --- The services the rules call upward --------------------------------------

void Shell::drawCardNow(std::uint16_t face, int x, int y)
{
    if (isFaceDown(face)) {
        images_.drawBitmapToWindow(mainWindow_, x, y, face);
    } else {
        images_.drawCardToWindow(mainWindow_, x, y, face);
    }
}

void Shell::drawBitmapNow(int bitmapId, int x, int y) { images_.drawBitmapToWindow(mainWindow_, x, y, bitmapId); }

void Shell::setMenuItemEnabled(int commandId, bool enabled)
{
    kovani::setMenuItemEnabled(mainWindow_, commandId, enabled ? 1 : 0);
}

MessageAnswer Shell::showMessage(Message message, MessageIcon icon, MessageButtons buttons, bool beep)
{
    unsigned styles = buttons == MessageButtons::YesNo ? MB_YESNO : MB_OK;
    switch (icon) {
    case MessageIcon::Exclamation: styles |= MB_ICONEXCLAMATION; break;
    case MessageIcon::Stop: styles |= MB_ICONSTOP; break;
    case MessageIcon::Question: styles |= MB_ICONQUESTION; break;
    }
    const int answer = kovani::showMessage(mainWindow_, beep ? 1 : 0, static_cast<int>(message), styles);
    return answer == IDYES ? MessageAnswer::Yes : answer == IDNO ? MessageAnswer::No : MessageAnswer::Ok;
}

bool Shell::replaceGame(bool restoring, const std::function<bool()>& replace)
{
    if (!record_.mayGiveUp(mainWindow_, restoring)) {
        return false;
    }
    const bool givingUp = record_.givingUpLoses();
    if (!replace()) {
        return false;
    }
    if (givingUp) {
        record_.countLoss();
    }
    return true;
}

void Shell::showRecordNote()
{
    if (auto note = record_.nextNote(note_.empty() && !cardLifted())) {
        say(*note);
    }
}

}  // namespace kovani
