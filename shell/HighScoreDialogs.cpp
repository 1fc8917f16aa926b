// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HighScoreDialogs.h"

#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/gdi/AreaResampling.h"
#include "platform/gdi/BitmapLoading.h"
#include "platform/gdi/PngReading.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"
#include "resources/Resources.h"

#include <optional>
#include <string>

namespace kovani {

using namespace platform;

HighScoreDialogs::HighScoreDialogs(HighScoreTable& table, GameState& state, const Settings& settings,
                                   const ResourceModule& resources)
    : table_(table), state_(state), settings_(settings), resources_(resources)
{
}

LResult HighScoreDialogs::winnerDialogProc(Window* dialog, unsigned message, WParam wParam, LParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return 1;  // the focus goes to the empty name field
    case WM_PAINT:
        // The dialog's own painting goes on after the trophy; our dialogs
        // erase before their procedure, so it stays on the screen.
        drawTrophy(dialog, 25, 35);
        return 0;
    case WM_COMMAND:
        switch (loWord(static_cast<LParam>(wParam))) {
        case kNameId:
            return 1;
        case kWinnerOkId:
            acceptWinner(dialog);
            return 1;
        default:
            // Esc (IDCANCEL) is left alone: a place in the Hall of Fame is
            // taken with a name or given up from the system menu.
            return 0;
        }
    case WM_SYSCOMMAND:
        return endDialogOnClose(dialog, wParam);
    default:
        return 0;
    }
}

void HighScoreDialogs::acceptWinner(Window* dialog)
{
    std::string name = getDlgItemText(dialog, kNameId, kLongestWinnerName);
    if (name.empty()) {
        name = kDefaultWinnerName;
    }
    const HighScoreEntry entry = makeHighScoreEntry(name, state_.finalScore);
    table_.insertHighScore(entry, table_.findHighScorePlace(state_.finalScore));
    // The result is not looked at: a table that cannot be written stays in
    // memory for the rest of the run, and the winner keeps the place.
    (void)table_.writeHighScores(table_.file(), table_.count());
    endDialog(dialog, 1);
}

LResult HighScoreDialogs::highScoresDialogProc(Window* dialog, unsigned message, WParam wParam, LParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const int stops[] = {kPointsTabStop};
        (void)sendDlgItemMessage(dialog, kListId, LB_SETTABSTOPS, 1, reinterpret_cast<LParam>(stops));
        fillHighScoreList(dialog);
        return 1;
    }
    case WM_PAINT:
        drawTrophy(dialog, 35, 35);
        drawTrophy(dialog, 35, 130);
        return 0;
    case WM_COMMAND:
        switch (loWord(static_cast<LParam>(wParam))) {
        case IDOK:
            // Deviation: the classic dialog had no default button, so Enter
            // (IDOK) did nothing, though the focus shows on Ok and a player
            // who has just typed a name and pressed Enter presses it again
            // here; Enter is Ok, as in every other dialog of the game.
            if (!settings_.additions()) {
                return 0;
            }
            endDialog(dialog, 1);
            return 1;
        case kScoresOkId:
        case IDCANCEL:
            endDialog(dialog, 1);
            return 1;
        case kListId:
            return 1;
        case kEraseId:
            eraseHighScores(dialog);
            return 1;
        default:
            return 0;
        }
    case WM_SYSCOMMAND:
        return endDialogOnClose(dialog, wParam);
    default:
        return 0;
    }
}

void HighScoreDialogs::fillHighScoreList(Window* dialog) const
{
    for (int i = 0; i < table_.count(); ++i) {
        const HighScoreEntry& entry = table_.entry(i);
        const std::string line = winnerName(entry) + '\t' + std::to_string(entry.points);
        (void)sendDlgItemMessage(dialog, kListId, LB_ADDSTRING, 0, reinterpret_cast<LParam>(line.c_str()));
    }
    (void)sendDlgItemMessage(dialog, kListId, LB_SETCURSEL, 0);
}

void HighScoreDialogs::eraseHighScores(Window* dialog)
{
    if (messageBox(dialog, kEraseQuestion, kHighScoresCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    (void)sendDlgItemMessage(dialog, kListId, LB_RESETCONTENT);
    (void)table_.eraseHighScores();
    // The game in play starts again from 0, also half-way.
    state_.score = 0;
    endDialog(dialog, 1);
}

void HighScoreDialogs::drawTrophy(Window* dialog, int x, int y) const
{
    WindowSystem& system = ui();
    std::optional<Bitmap> trophy = loadBitmap(resources_, "TROPHY");
    if (!trophy || !system.isWindow(dialog)) {
        return;
    }
    WindowDC dc(system, *dialog, dialog->clientRect());
    const Size size = trophy->size();
    // At a finer pixel scale, from its high-definition rendition.
    if (const int k = dc.dc().scale(); k > 1) {
        if (const std::optional<Bitmap> art = decodePng(resources::highDefinitionArt("trophy"))) {
            Bitmap fine = resampleArea(*art, {size.width * k, size.height * k});
            if (fine.setScale(k)) {
                trophy = std::move(fine);
            }
        }
    }
    DeviceContext memory = DeviceContext::memory();
    Bitmap* previous = memory.selectBitmap(&*trophy);
    dc.dc().bitBlt(x, y, size.width, size.height, memory, 0, 0, Rop::SrcCopy);
    memory.selectBitmap(previous);
}

}  // namespace kovani
