// SPDX-License-Identifier: GPL-3.0-or-later
// Every deal by its number: Deal and the automatic deal draw a number from
// the clock and deal it as `--deal N` does, the caption names it, and the
// Deal Number dialog deals a number the player chooses.

#include "shell/Shell.h"

#include "display/Board.h"
#include "engine/NewGame.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"
#include "shell/MessageServices.h"

#include <charconv>
#include <chrono>
#include <string>

namespace kovani {

using namespace platform;

namespace {

constexpr int kDealNumberId = 101;
// The largest deal number has ten digits; the rest is room for blanks, which are trimmed before
// parsing.
constexpr std::size_t kLongestTypedNumber = 32;
// dealCaption writes this start and dealNumberInCaption looks for it, trailing space included, so
// one constant keeps the two in step.
constexpr std::string_view kDealCaptionStart = "Kovani - Deal ";
constexpr const char* kBadNumber = "Please enter a deal number from 1 to 2147483647.";

}  // namespace

std::uint32_t dealNumberFrom(std::uint64_t ticks)
{
    // The ticks of the clock, stirred (a step of SplitMix64) so that deals
    // dealt a moment apart lie far apart, then brought into 1 to 2^31 - 1.
    std::uint64_t z = ticks + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // The remainder runs from 0 to kLastDealNumber - 1, so adding the first number, 1, reaches
    // both ends of the range and never gives 0, which stands for no number. Equal ticks give equal
    // deals.
    return static_cast<std::uint32_t>(z % kLastDealNumber) + kFirstDealNumber;
}

std::string dealCaption(std::uint32_t number)
{
    return number == 0 ? std::string("Kovani") : std::string(kDealCaptionStart) + std::to_string(number);
}

std::uint32_t dealNumberInCaption(std::string_view caption)
{
    if (!caption.starts_with(kDealCaptionStart)) {
        return 0;
    }
    // A caption with the right start but no valid number after it also gives 0.
    return parseDealNumber(caption.substr(kDealCaptionStart.size())).value_or(0);
}

// Deals a new game over the current one without asking; the question belongs to the callers, as
// dealNumberCommand does through replaceGame. The deck is cleared and shuffled before the opening
// is dealt from it, and the game is marked as running only once the cards lie on the board.
void Shell::dealGame(std::uint32_t number)
{
    // A pause is lifted while the old game is still in place, so it does not carry over to the new
    // one.
    if (state_.paused != 0) {
        togglePause(false);
    }
    clearGame(state_);
    // Number 0 takes the shuffle from the random source instead, and the caption then shows no
    // number.
    if (number != 0) {
        shuffleNumberedDeal(state_, number);
    } else {
        shuffleDeck(state_, *random_, clock_);
    }
    resetGame(state_, *random_, clock_);
    dealNumber_ = number;
    kovani::setMenuItemEnabled(mainWindow_, command::Undo, 0);
    kovani::setMenuItemEnabled(mainWindow_, command::Remove, 0);
    system_.setWindowText(mainWindow_, dealCaption(number));
    dealOpening(state_, settings_.backId());
    repaintAll(mainWindow_);
    system_.updateWindow(statusWindow_);
    state_.gameRunning = 1;
    setPauseAndSaveForNewGame();
    newGameBegun();
    speak(number != 0 ? "New game, deal " + std::to_string(number) + "." : std::string("New game."));
}

std::uint32_t Shell::drawDealNumber() const
{
    return dealNumberFrom(clock_.ticksNow());
}

void Shell::dealNumberCommand()
{
    std::uint32_t chosen = 0;
    // `chosen` is captured by reference, which works because runDialog is modal: the variable
    // outlives every call of the procedure.
    const int result = runDialog(mainWindow_, "DEALNUMBER",
                                 [this, &chosen](Window* dialog, unsigned message, WParam wParam, LParam) -> LResult {
        // Selects the whole text, from 0 to -1, so that typing replaces it; used at the start and
        // again after a bad number.
        const auto selectNumber = [dialog] {
            Window* field = getDlgItem(dialog, kDealNumberId);
            ui().setFocus(field);
            (void)sendDlgItemMessage(dialog, kDealNumberId, EM_SETSEL, 0, -1);
        };
        switch (message) {
        case WM_INITDIALOG:
            (void)setDlgItemText(dialog, kDealNumberId, dealNumber_ != 0 ? std::to_string(dealNumber_) : "");
            selectNumber();
            return 0;  // the focus is set
        case WM_COMMAND:
            switch (loWord(static_cast<LParam>(wParam))) {
            case IDOK: {
                std::string text = getDlgItemText(dialog, kDealNumberId, kLongestTypedNumber);
                const auto first = text.find_first_not_of(' ');
                const auto last = text.find_last_not_of(' ');
                // Trims blanks at both ends. For "  42 " the first is 2 and the last 3, giving two
                // characters from position 2. Text of blanks alone has no first and becomes empty.
                text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
                // Only a valid number closes the dialog; otherwise it stays open for another try.
                if (const std::optional<std::uint32_t> number = parseDealNumber(text)) {
                    chosen = *number;
                    endDialog(dialog, 1);
                } else {
                    (void)messageBox(dialog, kBadNumber, "Deal Number", MB_OK | MB_ICONEXCLAMATION);
                    selectNumber();
                }
                return 1;
            }
            case IDCANCEL:
                endDialog(dialog, 0);
                return 1;
            default:
                return 0;
            }
        case WM_SYSCOMMAND:
            return endDialogOnClose(dialog, wParam);
        default:
            return 0;
        }
    });
    // Cancelling, or a dialog that could not be shown, gives 0 and leaves the game alone. The deal
    // is handed to replaceGame as a callback, to run after the dialog has closed.
    if (result == 1 && chosen != 0) {
        (void)replaceGame(false, [this, chosen] {
            dealGame(chosen);
            return true;
        });
    }
}

}  // namespace kovani
