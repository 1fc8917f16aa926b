// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs/DialogItems.h"

#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"

#include <charconv>

namespace platform {

// Looks through direct children only, in their stored order, so the first of two equal ids wins.
// The other functions here rely on this lookup to turn away a dead dialog before they call ui()
// themselves.
Window* getDlgItem(Window* dialog, int id)
{
    if (!WindowSystem::exists() || !ui().isWindow(dialog)) {
        return nullptr;
    }
    for (Window* child : dialog->children()) {
        if (child->id() == id) {
            return child;
        }
    }
    return nullptr;
}

std::string getDlgItemText(Window* dialog, int id, std::size_t maxChars)
{
    Window* item = getDlgItem(dialog, id);
    if (item == nullptr || maxChars == 0) {
        return {};
    }
    WindowSystem& system = ui();
    const auto length = static_cast<std::size_t>(std::max<LResult>(0, system.sendMessage(item, WM_GETTEXTLENGTH)));
    // One extra place holds the terminator: length 5 with maxChars 3 gives a buffer of 4. Taking
    // the minimum before adding 1 keeps the default npos from wrapping to 0.
    std::string text(std::min(length, maxChars) + 1, '\0');
    const LResult copied = system.sendMessage(item, WM_GETTEXT, text.size(), reinterpret_cast<LParam>(text.data()));
    text.resize(std::min(static_cast<std::size_t>(std::max<LResult>(0, copied)), text.size() - 1));
    return text;
}

bool setDlgItemText(Window* dialog, int id, std::string_view text)
{
    Window* item = getDlgItem(dialog, id);
    if (item == nullptr) {
        return false;
    }
    // A string_view need not end in a null, and the message carries only a pointer, so this copy
    // supplies the terminator and lives until sendMessage returns.
    const std::string terminated(text);
    ui().sendMessage(item, WM_SETTEXT, 0, reinterpret_cast<LParam>(terminated.c_str()));
    return true;
}

std::optional<int> getDlgItemInt(Window* dialog, int id)
{
    if (getDlgItem(dialog, id) == nullptr) {
        return std::nullopt;
    }
    const std::string text = getDlgItemText(dialog, id);
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ') {
        digits.remove_prefix(1);
    }
    while (!digits.empty() && digits.back() == ' ') {
        digits.remove_suffix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that doesn't fit, so "12a" yields 12 and only the
    // end check rejects it. "-5" passes, "+5" doesn't.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

bool checkDlgButton(Window* dialog, int id, bool checked)
{
    Window* item = getDlgItem(dialog, id);
    if (item == nullptr) {
        return false;
    }
    ui().sendMessage(item, BM_SETCHECK, checked ? 1 : 0, 0);
    return true;
}

// A missing control reads as unchecked, and any nonzero state counts as checked.
bool isDlgButtonChecked(Window* dialog, int id) { return sendDlgItemMessage(dialog, id, BM_GETCHECK) != 0; }

LResult sendDlgItemMessage(Window* dialog, int id, unsigned message, WParam wParam, LParam lParam)
{
    Window* item = getDlgItem(dialog, id);
    return item != nullptr ? ui().sendMessage(item, message, wParam, lParam) : 0;
}

}  // namespace platform
