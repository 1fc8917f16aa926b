// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog keys: what a modal dialog's loop does with a key before the
// focused control sees it.

#include "platform/controls/Button.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"

#include <cstddef>
#include <vector>

namespace platform {

namespace {

bool canTakeFocus(WindowSystem& system, Window* window)
{
    return window->visible() && window->enabled()
        && (system.sendMessage(window, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) == 0;
}

// The dialog's direct child that holds the focus (or holds the window that
// does); null when the focus is elsewhere.
Window* focusedItem(WindowSystem& system, Window& dialog)
{
    Window* focus = system.focus();
    if (focus == nullptr || !system.isWindow(focus) || &focus->topLevel() != &dialog || focus == &dialog) {
        return nullptr;
    }
    while (focus->parent() != &dialog) {
        focus = focus->parent();
    }
    return focus;
}

std::ptrdiff_t indexOf(const std::vector<Window*>& items, const Window* item)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == item) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

void moveFocus(WindowSystem& system, Window* item)
{
    system.setFocus(item);
    // An edit field reached from the keyboard has its whole text selected.
    if (system.isWindow(item) && (system.sendMessage(item, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
        system.sendMessage(item, EM_SETSEL, 0, -1);
    }
}

// Tab and Shift+Tab: the next or previous tab stop in template order, round
// the end, skipping hidden and disabled controls.
void tabTo(WindowSystem& system, Window& dialog, Window* from, bool forward)
{
    const std::vector<Window*>& items = dialog.children();
    const auto count = static_cast<std::ptrdiff_t>(items.size());
    std::ptrdiff_t at = indexOf(items, from);
    if (at < 0) {
        at = forward ? -1 : count;
    }
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        const std::ptrdiff_t i = ((at + (forward ? step : -step)) % count + count) % count;
        Window* item = items[static_cast<std::size_t>(i)];
        if ((item->style() & WS_TABSTOP) != 0 && canTakeFocus(system, item)) {
            moveFocus(system, item);
            return;
        }
    }
}

// The arrows: the next or previous control of the same group (a group runs
// from a WS_GROUP control to the one before the next WS_GROUP control).
void arrowTo(WindowSystem& system, Window& dialog, Window* from, bool forward)
{
    const std::vector<Window*>& items = dialog.children();
    const std::ptrdiff_t at = indexOf(items, from);
    if (at < 0) {
        return;
    }
    std::ptrdiff_t first = at;
    while (first > 0 && (items[static_cast<std::size_t>(first)]->style() & WS_GROUP) == 0) {
        --first;
    }
    std::ptrdiff_t last = at + 1;
    while (last < static_cast<std::ptrdiff_t>(items.size())
           && (items[static_cast<std::size_t>(last)]->style() & WS_GROUP) == 0) {
        ++last;
    }
    const std::ptrdiff_t size = last - first;
    for (std::ptrdiff_t step = 1; step < size; ++step) {
        const std::ptrdiff_t i = first + ((at - first + (forward ? step : -step)) % size + size) % size;
        Window* item = items[static_cast<std::size_t>(i)];
        if (canTakeFocus(system, item)) {
            moveFocus(system, item);
            return;
        }
    }
}

WParam commandOf(int id) { return static_cast<WParam>(static_cast<unsigned>(id) & 0xFFFFu) | (WParam{BN_CLICKED} << 16); }

// Enter: the default push button's command, IDOK when there is none. A
// focused ordinary push button does not take the default's place.
void pressDefault(WindowSystem& system, Window& dialog)
{
    for (Window* item : dialog.children()) {
        if (item->visible() && (system.sendMessage(item, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) {
            if (item->enabled()) {
                system.sendMessage(&dialog, WM_COMMAND, commandOf(item->id()), reinterpret_cast<LParam>(item));
            }
            return;
        }
    }
    system.sendMessage(&dialog, WM_COMMAND, commandOf(IDOK), reinterpret_cast<LParam>(getDlgItem(&dialog, IDOK)));
}

char lowerAscii(unsigned c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// Whether "&c" marks c as the mnemonic of the text.
bool hasMnemonic(std::string_view text, char c)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&' && lowerAscii(static_cast<unsigned char>(text[i + 1])) == c) {
                return true;
            }
            ++i;
        }
    }
    return false;
}

// A typed letter that a button's label marks with '&' clicks that button.
bool pressMnemonic(WindowSystem& system, Window& dialog, unsigned character)
{
    const char c = lowerAscii(character);
    if (c <= ' ') {
        return false;
    }
    for (Window* item : dialog.children()) {
        if (item->windowClass().name == "BUTTON" && item->visible() && item->enabled() && hasMnemonic(item->text(), c)) {
            system.setFocus(item);
            system.sendMessage(item, BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}

}  // namespace

bool isDialogMessage(Window* dialog, Msg& msg)
{
    WindowSystem& system = ui();
    if (!system.isWindow(dialog) || !system.isWindow(msg.window) || &msg.window->topLevel() != dialog) {
        return false;
    }
    if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4) {
        system.sendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR) {
        return false;
    }
    Window* item = focusedItem(system, *dialog);
    const LResult code =
        item != nullptr ? system.sendMessage(item, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LParam>(&msg)) : 0;
    if ((code & DLGC_WANTALLKEYS) != 0) {
        return false;
    }
    if (msg.message == WM_CHAR) {
        return (code & DLGC_WANTCHARS) == 0 && pressMnemonic(system, *dialog, static_cast<unsigned>(msg.wParam));
    }
    if (system.sendMessage(dialog, WM_DIALOGKEY, msg.wParam, 0) != 0) {
        return true;
    }
    switch (msg.wParam) {
    case VK_TAB:
        if ((code & DLGC_WANTTAB) != 0) {
            return false;
        }
        tabTo(system, *dialog, item, !system.keyDown(VK_SHIFT));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if ((code & DLGC_WANTARROWS) != 0) {
            return false;
        }
        arrowTo(system, *dialog, item, msg.wParam == VK_RIGHT || msg.wParam == VK_DOWN);
        return true;
    case VK_RETURN:
        pressDefault(system, *dialog);
        return true;
    case VK_ESCAPE:
        system.sendMessage(dialog, WM_COMMAND, commandOf(IDCANCEL),
                           reinterpret_cast<LParam>(getDlgItem(dialog, IDCANCEL)));
        return true;
    default:
        return false;
    }
}

}  // namespace platform
