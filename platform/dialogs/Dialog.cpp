// SPDX-License-Identifier: GPL-3.0-or-later
// Making, running and ending modal dialogs, and the dialog window procedure.

#include "platform/dialogs/Dialog.h"

#include "platform/controls/ControlMessages.h"
#include "platform/dialogs/DialogState.h"
#include "platform/dialogs/DialogTemplates.h"
#include "platform/dialogs/DialogUnits.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/SystemColours.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform {

namespace {

// Where a dialog without an owner is centred.
constexpr int kDesktopWidth = 1024;
constexpr int kDesktopHeight = 768;

// The procedure may draw in WM_PAINT through its own device context and then
// leave the message to the default handling (the Deck and Winner dialogs do).
// So the background is erased before the procedure runs, and what is left
// of the paint after it no longer erases.
void eraseBeforeProcedure(WindowSystem& system, Window& dialog)
{
    const Rect area = dialog.updateRect();
    if (!dialog.eraseNeeded() || area.empty()) {
        return;
    }
    {
        WindowDC dc(system, dialog, area);
        system.sendMessage(&dialog, WM_ERASEBKGND, reinterpret_cast<WParam>(&dc.dc()), 0);
    }
    if (system.isWindow(&dialog)) {
        system.validateRect(&dialog, nullptr);
        system.invalidateRect(&dialog, &area, false);
    }
}

LResult defaultDialogProc(WindowSystem& system, Window* dialog, unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            return 0;  // a dialog closes only when its procedure ends it
        }
        break;
    case WM_CLOSE:
    case WM_COMMAND:
    case WM_INITDIALOG:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return 0;
    default:
        break;
    }
    return system.defWindowProc(dialog, message, wParam, lParam);
}

LResult dialogWindowProc(Window* dialog, unsigned message, WParam wParam, LParam lParam)
{
    WindowSystem& system = ui();
    DialogState* state = dialogState(dialog);
    if (state == nullptr) {
        return system.defWindowProc(dialog, message, wParam, lParam);  // still being made
    }
    if (message == WM_GETFONT) {
        return state->font ? reinterpret_cast<LResult>(&*state->font) : 0;
    }
    if (message == WM_PAINT) {
        eraseBeforeProcedure(system, *dialog);
    }
    // A copy of the pointer keeps the procedure alive should the dialog go
    // while it runs.
    const std::shared_ptr<const DialogProc> proc = state->proc;
    if (proc && *proc) {
        if (const LResult handled = (*proc)(dialog, message, wParam, lParam); handled != 0) {
            return handled;
        }
    }
    if (!system.isWindow(dialog)) {
        return 0;
    }
    return defaultDialogProc(system, dialog, message, wParam, lParam);
}

std::string upper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return out;
}

// The template's font at the screen's 96 dots per inch. Whatever face the
// template names, the drawing layer draws it in DejaVu Sans.
Font templateFont(const DialogTemplate& dialog)
{
    FontDescription description = Font::dialogDescription();
    description.height = -((dialog.fontPointSize * 96 + 36) / 72);
    return Font(description);
}

Window* firstTabStop(Window& dialog)
{
    for (Window* child : dialog.children()) {
        if ((child->style() & WS_TABSTOP) != 0 && child->visible() && child->enabled()) {
            return child;
        }
    }
    return nullptr;
}

// Disables the owner (or, system-modal, every other window) for the life of
// the modal loop, and on the way out, also when a test's script runs dry and
// the loop throws, puts everything back and destroys the dialog.
class ModalScope {
public:
    ModalScope(WindowSystem& system, Window* dialog, Window* owner, bool systemModal)
        : system_(system), dialog_(dialog), owner_(owner != nullptr ? &owner->topLevel() : nullptr),
          previousFocus_(system.focus())
    {
        std::vector<Window*> candidates;
        if (systemModal) {
            candidates = system.topLevelWindows();
        } else if (owner != nullptr) {
            candidates.push_back(&owner->topLevel());
        }
        for (Window* window : candidates) {
            if (window != dialog && window->enabled()) {
                system.enableWindow(window, false);
                disabled_.push_back(window);
            }
        }
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    ~ModalScope()
    {
        // The owner comes back before the dialog goes, so that it is the one
        // that takes over.
        for (Window* window : disabled_) {
            system_.enableWindow(window, true);
        }
        system_.destroyWindow(dialog_);
        // The owner becomes the active window again, keyboard and all.
        if (system_.isWindow(owner_)) {
            system_.bringWindowToTop(owner_);
        }
        if (system_.isWindow(previousFocus_) && previousFocus_->enabled()) {
            system_.setFocus(previousFocus_);
        } else if (system_.isWindow(owner_) && owner_->enabled() && system_.focus() == nullptr) {
            system_.setFocus(owner_);  // the owner had not had the keyboard yet
        }
    }

private:
    WindowSystem& system_;
    Window* dialog_;
    Window* owner_;
    Window* previousFocus_;
    std::vector<Window*> disabled_;
};

}  // namespace

bool registerDialogClass(WindowSystem& system)
{
    WindowClass dialog;
    dialog.name = std::string(kDialogClassName);
    dialog.style = CS_DBLCLKS;  // the Deck dialog's double-click on a sample
    dialog.proc = dialogWindowProc;
    dialog.background = colours::kWindow;
    return system.registerClass(std::move(dialog));
}

int dialogBox(std::string_view templateName, Window* owner, DialogProc proc)
{
    const DialogTemplate* dialog = findDialogTemplate(templateName);
    if (dialog == nullptr) {
        return -1;
    }
    // A copy: the procedure could change the registry while the dialog runs.
    const DialogTemplate copy = *dialog;
    return dialogBox(copy, owner, std::move(proc));
}

int dialogBox(const DialogTemplate& dialog, Window* owner, DialogProc proc)
{
    WindowSystem& system = ui();
    (void)registerDialogClass(system);
    if (!system.isWindow(owner)) {
        owner = nullptr;
    }

    DialogState state;
    state.proc = std::make_shared<const DialogProc>(std::move(proc));
    state.outcome = std::make_shared<DialogOutcome>();
    if (dialog.fontPointSize > 0) {
        state.font.emplace(templateFont(dialog));
    }
    const DialogBaseUnits base = dialogBaseUnits(state.font ? *state.font : Font::system());

    const bool caption = (dialog.style & WS_CAPTION) == WS_CAPTION;
    const int width = std::max(0, unitsToPixelsX(dialog.cx, base));
    const int height = std::max(0, unitsToPixelsY(dialog.cy, base)) + (caption ? metrics::kCaptionHeight : 0);
    Point at{unitsToPixelsX(dialog.x, base), unitsToPixelsY(dialog.y, base)};
    if (owner != nullptr) {
        at = system.clientToScreen(owner, at);
    } else {
        at = {(kDesktopWidth - width) / 2, (kDesktopHeight - height) / 2};
    }

    const std::uint32_t style = (dialog.style & ~(WS_CHILD | WS_VISIBLE | WS_DISABLED)) | WS_POPUP;
    CreateParams params;
    params.className = kDialogClassName;
    params.text = dialog.caption;
    params.style = style;
    params.x = at.x;
    params.y = at.y;
    params.width = width;
    params.height = height;
    params.parent = owner;
    Window* window = system.createWindow(params);
    if (window == nullptr) {
        return -1;
    }
    const std::shared_ptr<DialogOutcome> outcome = state.outcome;
    window->extra = std::move(state);
    const DialogState& kept = *dialogState(window);
    const Font* fontPointer = kept.font ? &*kept.font : nullptr;

    for (const DialogItemTemplate& item : dialog.items) {
        const Rect r = mapDialogRect(item.x, item.y, item.cx, item.cy, base);
        const std::string className = upper(item.className);
        CreateParams itemParams;
        itemParams.className = className;
        itemParams.text = item.text;
        itemParams.style = item.style | WS_CHILD | WS_VISIBLE;
        itemParams.x = r.left;
        itemParams.y = r.top;
        itemParams.width = r.width();
        itemParams.height = r.height();
        itemParams.parent = window;
        itemParams.id = item.id;
        Window* control = system.createWindow(itemParams);
        if (control == nullptr) {
            system.destroyWindow(window);
            return -1;
        }
        system.sendMessage(control, WM_SETFONT, reinterpret_cast<WParam>(fontPointer), 0);
    }

    const bool systemModal = (dialog.style & DS_SYSMODAL) != 0;
    ModalScope scope(system, window, owner, systemModal);

    Window* first = firstTabStop(*window);
    const LResult focusDefault =
        system.sendMessage(window, WM_INITDIALOG, reinterpret_cast<WParam>(first), 0);
    if (system.isWindow(window) && !outcome->ended) {
        if (focusDefault != 0) {
            system.setFocus(first != nullptr ? first : window);
        }
        Window* focus = system.focus();
        if (focus == nullptr || &focus->topLevel() != window) {
            system.setFocus(window);
        }
        system.showWindow(window, SW_SHOW);
        system.runModalLoop([&] { return outcome->ended || !system.isWindow(window); },
                            [&](Msg& msg) { return isDialogMessage(window, msg); });
    }
    return outcome->ended ? outcome->result : 0;
}

LResult endDialogOnClose(Window* dialog, WParam wParam)
{
    if ((wParam & 0xFFF0) != SC_CLOSE) {
        return 0;
    }
    endDialog(dialog, 0);
    return 1;
}

bool endDialog(Window* dialog, int result)
{
    if (!WindowSystem::exists() || !ui().isWindow(dialog)) {
        return false;
    }
    DialogState* state = dialogState(dialog);
    if (state == nullptr || state->outcome->ended) {
        return false;
    }
    state->outcome->ended = true;
    state->outcome->result = result;
    // Wakes a loop that waits for input, should the end come from outside
    // any message (a test's script).
    ui().postMessage(dialog, WM_NULL);
    return true;
}

}  // namespace platform
