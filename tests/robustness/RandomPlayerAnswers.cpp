// SPDX-License-Identifier: GPL-3.0-or-later
// The random player's answers to every modal window the game opens: the
// game file dialog, Deck, Preference, Winner, High Scores, About and the
// message boxes, accepted, cancelled or closed.

#include "tests/robustness/RandomPlayer.h"

#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"
#include "shell/HighScoreDialogs.h"
#include "shell/Shell.h"

#include <iterator>
#include <string>

namespace kovani::test {

using namespace platform;

namespace {

// The names the player saves under, and restores from with a file that is
// no saved game, a name that never exists and two games near their end.
const char* const kGameNames[] = {"game1", "GAME1", "game2", "Game3", "junk", "missing", "nearly", "endgame"};
// Saving draws an index from 0 to 3, so only the first four names are ever typed into the save
// dialog; restoring draws from the whole list. The order of the array matters: a name added for
// saving belongs among the first four, with this count raised.
constexpr std::size_t kSaveNames = 4;

// The middle of a dialog's control, in the dialog's surface.
Point controlCentre(Window* dialog, int id)
{
    const Window* control = getDlgItem(dialog, id);
    // A missing control gives the point 0, 0, and the callers still click there, so a wrong id
    // shows up as a dialog that stays open rather than as an error.
    if (control == nullptr) {
        return {};
    }
    const Rect r = control->rect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

// Gives one answer to the active dialog and then asks to be called again, so a chain of dialogs,
// such as a question raised by another dialog, is worked through one window at a time. The chain
// ends at the first look that finds no dialog active.
void RandomPlayer::answer()
{
    Window* active = system_->activeWindow();
    if (active == nullptr || active == main_ || active->windowClass().name != kDialogClassName) {
        // The counts are keyed by window address, which a later dialog may reuse; clearing them
        // here lets the next chain start from zero.
        attempts_.clear();
        return;  // nothing modal is up (the help window is no dialog)
    }
    ++tally_.dialogs;
    // The first look at a window counts as 1, so tries 1 to 4 get a random answer and the fifth is
    // the first to force the window shut. This bounds dialogs that stay up after an answer.
    const int tries = ++attempts_[active];
    const std::string caption = active->text();
    if (tries > 4) {
        // Whatever would not end it: the system menu's Close, then Esc.
        device_->close(active).key(active, VK_ESCAPE);
        describe("close " + caption);
    } else if (caption == "Save a Game" || caption == "Restore a Saved Game") {
        answerFileDialog(active);
    } else if (caption == "Change Deck") {
        answerDeck(active);
    } else if (caption == "Preference") {
        answerPreference(active);
    } else if (caption == "Winner") {
        answerWinner(active);
    } else if (caption == "High Scores") {
        answerScores(active);
    } else if (caption == "About Kovani") {
        if (chance(70)) {
            device_->click(active, controlCentre(active, 101));
        } else {
            device_->key(active, VK_RETURN);
        }
        describe("answer About");
    } else {
        // Any caption not matched above is taken for a message box, so a new dialog needs its own
        // branch before this one.
        answerMessageBox(active);
    }
    // This must come after the input above, so that the next look finds the result of this answer.
    device_->call([this] { answer(); });
}

void RandomPlayer::answerFileDialog(Window* dialog)
{
    // Rolls 0 to 6 type a name and press Enter; 7, 8 and 9 each leave by a different way out.
    const auto roll = below(10);
    if (roll < 7) {
        const bool saving = dialog->text() == "Save a Game";
        std::string name = kGameNames[below(saving ? kSaveNames : std::size(kGameNames))];
        // Now and then a name with a wildcard replaces the one drawn, when saving as well as when
        // restoring.
        if (chance(3)) {
            name = "g*";
        }
        device_->type(dialog, name).key(dialog, VK_RETURN);
        describe(dialog->text() + ": " + name);
    } else if (roll == 7) {
        device_->key(dialog, VK_ESCAPE);
        describe(dialog->text() + ": Esc");
    } else if (roll == 8) {
        device_->click(dialog, controlCentre(dialog, 102));
        describe(dialog->text() + ": Cancel");
    } else {
        device_->close(dialog);
        describe(dialog->text() + ": Close");
    }
}

void RandomPlayer::answerDeck(Window* dialog)
{
    std::string text = "Deck:";
    // Zero to three samples are clicked, at x from 10 to 249 and y from 20 to 119, so a click may
    // also land between samples.
    for (std::uint64_t i = below(4); i > 0; --i) {
        const Point sample{10 + static_cast<int>(below(240)), 20 + static_cast<int>(below(100))};
        device_->click(dialog, sample);
        if (chance(30)) {
            device_->click(dialog, sample);  // a double-click takes the sample
        }
        text += " sample";
    }
    switch (below(4)) {
    case 0: device_->key(dialog, VK_RETURN); text += " Enter"; break;
    case 1: device_->click(dialog, controlCentre(dialog, 102)); text += " Cancel"; break;
    case 2: device_->key(dialog, VK_ESCAPE); text += " Esc"; break;
    default: device_->close(dialog); text += " Close"; break;
    }
    describe(text);
}

void RandomPlayer::answerPreference(Window* dialog)
{
    std::string text = "Preference:";
    const int boxes[] = {108, 109, 110, 111};
    // Each box is clicked or left alone independently, and the ids clicked go into the description
    // so that a failure can be followed.
    for (const int box : boxes) {
        if (chance(30)) {
            device_->click(dialog, controlCentre(dialog, box));
            text += ' ';
            text += std::to_string(box);
        }
    }
    switch (below(4)) {
    // Two of the four cases share Ok, so changes are accepted about half the time.
    case 0:
    case 1: device_->click(dialog, controlCentre(dialog, 101)); text += " Ok"; break;
    case 2: device_->click(dialog, controlCentre(dialog, 102)); text += " Cancel"; break;
    default: device_->close(dialog); text += " Close"; break;
    }
    describe(text);
}

void RandomPlayer::answerWinner(Window* dialog)
{
    const auto roll = below(10);
    if (roll < 7) {
        std::string name;
        // The length runs from 0 to 35, so an empty name is also entered.
        for (std::uint64_t n = below(36); n > 0; --n) {
            name.push_back(static_cast<char>('a' + below(26)));
        }
        device_->type(dialog, name).key(dialog, VK_RETURN);
        describe("Winner: " + name);
    } else if (roll < 9) {
        device_->close(dialog);
        describe("Winner: Close");
    } else {
        device_->key(dialog, VK_ESCAPE);
        describe("Winner: Esc");
    }
}

void RandomPlayer::answerScores(Window* dialog)
{
    switch (below(5)) {
    case 0: device_->key(dialog, VK_ESCAPE); describe("High Scores: Esc"); break;
    case 1: device_->click(dialog, controlCentre(dialog, HighScoreDialogs::kScoresOkId)); describe("High Scores: Ok"); break;
    // Nothing is noted here, because the click alone does not settle the erasing; answerMessageBox
    // sets the note when the question is answered with Yes.
    case 2: device_->click(dialog, controlCentre(dialog, HighScoreDialogs::kEraseId)); describe("High Scores: Erase"); break;
    case 3: device_->close(dialog); describe("High Scores: Close"); break;
    default: device_->key(dialog, VK_RETURN); describe("High Scores: Enter"); break;
    }
}

void RandomPlayer::answerMessageBox(Window* box)
{
    // The last box recorded is taken as the one on screen, and its text identifies the question;
    // the window's own text serves only when none is recorded.
    const RecordedMessageBox* shown = device_->messageBoxes().empty() ? nullptr : &device_->messageBoxes().back();
    const std::string text = shown != nullptr ? shown->text : box->text();
    if (shown != nullptr && (shown->style & MB_YESNO) != 0) {
        const bool yes = chance(50);
        device_->type(box, yes ? "y" : "n");
        if (yes && text == kEraseQuestion) {
            notes_.erased = true;
        }
        // A refused deal must take back the note of the Deal command, or the check after the event
        // would expect a new deal.
        if (!yes && text == kDealQuestion) {
            notes_.deal = false;  // the game in play goes on
        }
        describe("\"" + text + "\": " + (yes ? "Yes" : "No"));
    } else {
        device_->key(box, VK_RETURN);
        describe("\"" + text + "\": Enter");
    }
}

}  // namespace kovani::test
