// SPDX-License-Identifier: GPL-3.0-or-later
// The Statistics dialog: the figures of statistics.ini, a dash where there is
// none yet, and Reset, which asks first.

#include "shell/Shell.h"

#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"
#include "records/Statistics.h"
#include "shell/MessageServices.h"

#include <array>
#include <string>

namespace kovani {

using namespace platform;

namespace {

// Formats a set of statistics as nine strings and shows them in a dialog, where they can be reset.
// The strings are tied to the dialog by position alone: each goes to the control whose id is the
// first figure's id plus its index. Opening the dialog loads the record, and a confirmed Reset
// saves a fresh one and redraws from it. With no statistics file attached the dialog still works,
// on default figures, and saves nothing.
constexpr int kFirstFigureId = 101;
constexpr int kResetId = 110;
constexpr const char* kResetQuestion = "Reset the statistics? Every figure starts again from nothing.";
constexpr const char* kNone = "-";

std::string plural(std::int64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// The order is fixed by the dialog: index 0 lands on control 101 and index 8 on 109. A tenth
// figure would reach 110, the Reset button.
std::array<std::string, 9> statisticsFigures(const Statistics& s)
{
    const auto orNone = [](const std::optional<std::int64_t>& value, const char* unit = "") {
        return value ? std::to_string(*value) + unit : std::string(kNone);
    };
    std::string streak = kNone;
    // The sign tells the kind of streak: 3 gives "3 wins", -1 gives "1 loss", and 0 keeps the
    // dash.
    if (s.currentStreak > 0) {
        streak = plural(s.currentStreak, "win", "wins");
    } else if (s.currentStreak < 0) {
        streak = plural(-s.currentStreak, "loss", "losses");
    }
    // The percentage is rounded to the nearest whole by adding half the divisor first: 2 won of 3
    // is (200 + 1) / 3 = 67 %. The test on played also keeps the division away from zero.
    return {
        std::to_string(s.played),
        std::to_string(s.won),
        s.played > 0 ? std::to_string((s.won * 100 + s.played / 2) / s.played) + " %" : std::string(kNone),
        streak,
        s.longestWinStreak > 0 ? std::to_string(s.longestWinStreak) : std::string(kNone),
        s.longestLossStreak > 0 ? std::to_string(s.longestLossStreak) : std::string(kNone),
        orNone(s.bestScore),
        orNone(s.bestTime, " s"),
        orNone(s.fewestMoves),
    };
}

void Shell::statisticsCommand()
{
    const auto show = [](Window* dialog, const Statistics& figures) {
        const std::array<std::string, 9> texts = statisticsFigures(figures);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            (void)setDlgItemText(dialog, kFirstFigureId + static_cast<int>(i), texts[i]);
        }
    };
    (void)runDialog(mainWindow_, "STATISTICS", [this, show](Window* dialog, unsigned message, WParam wParam,
                                                             LParam) -> LResult {
        switch (message) {
        case WM_INITDIALOG:
            show(dialog, record_.statistics() != nullptr ? record_.statistics()->load() : Statistics{});
            // Enter closes it; Reset is never pressed by a stray key.
            ui().setFocus(getDlgItem(dialog, IDOK));
            return 0;
        case WM_COMMAND:
            switch (loWord(static_cast<LParam>(wParam))) {
            case IDOK:
            case IDCANCEL:
                endDialog(dialog, 1);
                return 1;
            case kResetId:
                // The second button, No, is the default, so a hasty Enter keeps the figures.
                if (messageBox(dialog, kResetQuestion, "Statistics", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
                    == IDYES) {
                    if (record_.statistics() != nullptr) {
                        (void)record_.statistics()->save(Statistics{});
                    }
                    show(dialog, Statistics{});
                }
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
}

}  // namespace kovani
