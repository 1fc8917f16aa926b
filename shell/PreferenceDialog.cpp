// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PreferenceDialog.h"

#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/helpviewer/WinHelp.h"
#include "platform/ui/Controls.h"
#include "shell/MessageServices.h"
#include "shell/SettingsStore.h"

#include <array>
#include <cstdint>

namespace kovani {

using namespace platform;

namespace {

// Each check box and the setting it stands for, in the order in which the
// boxes are set.
struct Choice {
    int id;
    std::uint16_t Settings::*flag;
};

constexpr std::array<Choice, 4> kChoices{{
    {PreferenceDialog::kAutoDealId, &Settings::AutoDeal},
    {PreferenceDialog::kTimedGameId, &Settings::TimedGame},
    {PreferenceDialog::kStatusBarId, &Settings::StatusBar},
    {PreferenceDialog::kBeepId, &Settings::Beep},
}};

}  // namespace

PreferenceDialog::PreferenceDialog(Settings& settings, const std::filesystem::path& helpFile, int& helpOpen)
    : settings_(settings), helpFile_(helpFile), helpOpen_(helpOpen)
{
}

int PreferenceDialog::showPreferenceDialog(Window* owner)
{
    return runDialog(owner, "PREFERENCE", [this](Window* dialog, unsigned message, WParam wParam, LParam lParam) {
        return preferenceDialogProc(dialog, message, wParam, lParam);
    });
}

LResult PreferenceDialog::preferenceDialogProc(Window* dialog, unsigned message, WParam wParam, LParam)
{
    switch (message) {
    case WM_INITDIALOG:
        onInitDialog(dialog);
        return 1;
    case WM_COMMAND: {
        // Only the control counts, not what happened to it.
        const int id = loWord(static_cast<LParam>(wParam));
        switch (id) {
        case kAutoDealId:
        case kTimedGameId:
        case kStatusBarId:
        case kBeepId:
            toggle(dialog, id);
            return 1;
        case kOkId:
            accept(dialog);
            return 1;
        case kCancelId:
        case IDCANCEL:
            endDialog(dialog, kCancelled);
            return 1;
        case kHelpId:
            helpOpen_ = winHelp(dialog, helpFile_.string(), HELP_KEY, "Preference");
            return 1;
        default:
            return 0;
        }
    }
    case WM_SYSCOMMAND:
        return endDialogOnClose(dialog, wParam);
    default:
        return 0;
    }
}

void PreferenceDialog::onInitDialog(Window* dialog)
{
    for (const Choice& choice : kChoices) {
        working_.*choice.flag = settings_.*choice.flag;
        checkDlgButton(dialog, choice.id, working_.*choice.flag != 0);
    }
    timedChanged_ = 0;
}

void PreferenceDialog::toggle(Window* dialog, int id)
{
    for (const Choice& choice : kChoices) {
        if (choice.id == id) {
            std::uint16_t& flag = working_.*choice.flag;
            flag = flag != 0 ? 0 : 1;
            checkDlgButton(dialog, id, flag != 0);
        }
    }
}

void PreferenceDialog::accept(Window* dialog)
{
    if (working_.TimedGame != settings_.TimedGame) {
        timedChanged_ = 2;
    }
    for (const Choice& choice : kChoices) {
        settings_.*choice.flag = working_.*choice.flag;
    }
    // Deviation: the classic game wrote the four keys one by one, each a
    // whole update of kovani.ini; they go in one update here, because a
    // failure between two of them would keep half of one choice.
    writeSettings({
        {"AutoDeal", settings_.AutoDeal},
        {"TimedGame", settings_.TimedGame},
        {"StatusBar", settings_.StatusBar},
        {"Beep", settings_.Beep},
    });
    endDialog(dialog, timedChanged_ + 1);
}

}  // namespace kovani
