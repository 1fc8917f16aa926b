// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Preference dialog ("PREFERENCE"): four check boxes for the status
// line, the beep, dealing at start and the timed game. The boxes change
// working copies only; Ok puts them into the settings and kovani.ini.

#include "engine/Settings.h"
#include "platform/ui/Messages.h"

#include <filesystem>

namespace platform {
class Window;
}

namespace kovani {

class PreferenceDialog {
public:
    static constexpr int kOkId = 101;
    static constexpr int kCancelId = 102;
    static constexpr int kHelpId = 103;
    static constexpr int kAutoDealId = 108;
    static constexpr int kTimedGameId = 109;
    static constexpr int kStatusBarId = 110;
    static constexpr int kBeepId = 111;

    // What showPreferenceDialog returns.
    static constexpr int kCancelled = 0;
    static constexpr int kAccepted = 1;
    static constexpr int kAcceptedTimingChanged = 3;

    // The dialog's Help button opens `helpFile` and records the help
    // window's state in `helpOpen`, as the main window's help commands do.
    PreferenceDialog(Settings& settings, const std::filesystem::path& helpFile, int& helpOpen);

    // Runs the dialog owned by `owner`: kCancelled when it was cancelled or
    // closed (or could not be shown), kAccepted after Ok with the timed game
    // as it was, kAcceptedTimingChanged after Ok with the timed game changed.
    int showPreferenceDialog(platform::Window* owner);

    platform::LResult preferenceDialogProc(platform::Window* dialog, unsigned message, platform::WParam wParam,
                                           platform::LParam lParam);

private:
    void onInitDialog(platform::Window* dialog);
    void toggle(platform::Window* dialog, int id);
    void accept(platform::Window* dialog);

    Settings& settings_;
    const std::filesystem::path& helpFile_;
    int& helpOpen_;
    // The four choices as the boxes show them; only the four flags are used.
    Settings working_;
    // 2 once Ok has found the timed game changed, else 0: the dialog's
    // result is this plus one.
    int timedChanged_ = 0;
};

}  // namespace kovani
