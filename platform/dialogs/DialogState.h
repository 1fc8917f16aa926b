// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a dialog window keeps in Window::extra (for the dialog module only).

#include "platform/dialogs/Dialog.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Window.h"

#include <memory>
#include <optional>

namespace platform {

// Outlives the window, so that dialogBox can read the result after the
// dialog was destroyed by someone else.
struct DialogOutcome {
    bool ended = false;
    int result = 0;
};

struct DialogState {
    std::shared_ptr<const DialogProc> proc;
    std::shared_ptr<DialogOutcome> outcome;
    std::optional<Font> font;  // the template's own font; none: the system font
};

[[nodiscard]] inline DialogState* dialogState(Window* window)
{
    return window != nullptr ? std::any_cast<DialogState>(&window->extra) : nullptr;
}

}  // namespace platform
