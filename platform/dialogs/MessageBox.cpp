// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes: a dialog laid out in code around the text.

#include "platform/dialogs/MessageBox.h"

#include "platform/controls/StandardControls.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/dialogs/MessageBoxIcons.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {

// Pixels; the system font's dialog units are 2 pixels each way, so every
// size is even.
constexpr int kMargin = 16;
// Used between icon and text, between the two buttons, and between the content and the button row.
constexpr int kGap = 16;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;
constexpr int kBottomMargin = 12;
constexpr int kMaxTextWidth = 480;
constexpr int kCaptionButtonsWidth = 48;  // what the desktop's caption keeps beside the title

// An odd size grows by one pixel: 13 becomes 14, and 14 stays 14.
int even(int pixels) { return (pixels + 1) / 2 * 2; }
// Exact only for even values, which is why the sizes go through even() first.
int units(int pixels) { return pixels / 2; }

// Measures each line without its line ending, a "\r\n" included. The last line needs no newline:
// end is then the text's size, and the capped remove_prefix empties the view and ends the loop.
// Empty text gives 0.
int widestLine(const Font& font, std::string_view text)
{
    int widest = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        widest = std::max(widest, font.textWidth(line));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return widest;
}

// The template together with the one thing it cannot hold: the icon is no control, so its place
// goes separately to the paint code.
struct Layout {
    DialogTemplate dialog;
    Point iconAt{};
};

// Works in pixels from the text outwards: text size, content width, client width, then the rows
// from top to bottom. Values are turned into dialog units only as they enter the template.
Layout layOut(Window* owner, std::string_view text, std::string_view caption, unsigned style)
{
    const Font& font = Font::system();
    const bool icon = (style & MB_ICONMASK) != 0;
    const bool yesNo = (style & 0xF) == MB_YESNO;

    // At least 1, so empty text still has a usable width; a 600-pixel line is held to 480 and
    // wraps.
    const int textWidth = even(std::clamp(widestLine(font, text), 1, kMaxTextWidth));
    DeviceContext measure = DeviceContext::memory();
    measure.selectFont(&font);
    // drawText returns the height of the wrapped text; the very tall rectangle keeps its bottom
    // edge from mattering.
    const int textHeight = even(measure.drawText(text, {0, 0, textWidth, 1 << 20}, dt::WordBreak));

    const int iconWidth = icon ? kMessageBoxIconSize + kGap : 0;
    const int buttons = yesNo ? 2 : 1;
    const int buttonsWidth = buttons * kButtonWidth + (buttons - 1) * kGap;
    const int contentWidth = iconWidth + textWidth;
    // The widest of content, buttons and caption wins. With an icon and 200 pixels of text the
    // content is 32 + 16 + 200 = 248, so 280 with margins; Yes and No need 176 + 32 = 208.
    const int clientWidth = even(std::max({contentWidth + 2 * kMargin, buttonsWidth + 2 * kMargin,
                                           font.textWidth(caption) + kCaptionButtonsWidth}));
    const int contentLeft = even((clientWidth - contentWidth) / 2);
    // Text shorter than the icon is centred beside it: 16 pixels of text start at 16 + 8 = 24. The
    // content then ends with the icon at 48, the buttons start at 64, and the client area is 64 +
    // 28 + 12 = 104 high.
    const int textTop = icon && textHeight < kMessageBoxIconSize
        ? kMargin + even((kMessageBoxIconSize - textHeight) / 2)
        : kMargin;
    const int contentBottom = std::max(textTop + textHeight, icon ? kMargin + kMessageBoxIconSize : 0);
    const int buttonsTop = contentBottom + kGap;
    const int clientHeight = buttonsTop + kButtonHeight + kBottomMargin;

    Layout layout;
    // The font fields stay at their defaults, meaning the system font, the one measured above;
    // another font would break the two-pixel units.
    DialogTemplate& d = layout.dialog;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | ((style & MB_SYSTEMMODAL) != 0 ? DS_SYSMODAL : 0);
    d.caption = std::string(caption);
    d.cx = units(clientWidth);
    d.cy = units(clientHeight);
    if (owner != nullptr) {
        // Centred over the owner's client area.
        const Rect area = owner->clientRect();
        d.x = units(even((area.width() - clientWidth) / 2));
        // The template's height covers the client area alone, so the caption is taken off here to
        // centre the box with its title bar.
        d.y = units(even((area.height() - clientHeight - metrics::kCaptionHeight) / 2));
    }
    layout.iconAt = {contentLeft, kMargin};
    // SS_NOPREFIX shows an "&" in the message as it is, not as an underline mark.
    d.items.push_back({"STATIC", std::string(text), -1, units(contentLeft + iconWidth), units(textTop),
                       units(textWidth), units(textHeight), SS_LEFT | SS_NOPREFIX});
    const int buttonsLeft = even((clientWidth - buttonsWidth) / 2);
    if (yesNo) {
        // Only the button styles change with the default; Yes stays first in place and tab order.
        const bool noFirst = (style & MB_DEFBUTTON2) != 0;
        d.items.push_back({"BUTTON", "&Yes", IDYES, units(buttonsLeft), units(buttonsTop), units(kButtonWidth),
                           units(kButtonHeight),
                           (noFirst ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON) | WS_TABSTOP | WS_GROUP});
        d.items.push_back({"BUTTON", "&No", IDNO, units(buttonsLeft + kButtonWidth + kGap), units(buttonsTop),
                           units(kButtonWidth), units(kButtonHeight),
                           (noFirst ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP});
    } else {
        d.items.push_back({"BUTTON", "OK", IDOK, units(buttonsLeft), units(buttonsTop), units(kButtonWidth),
                           units(kButtonHeight), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP});
    }
    return layout;
}

}  // namespace

int messageBox(Window* owner, std::string_view text, std::string_view caption, unsigned style)
{
    WindowSystem& system = ui();
    (void)registerButtonClass(system);
    (void)registerStaticClass(system);
    // Done before layOut(), which reads the owner's client rectangle.
    if (!system.isWindow(owner)) {
        owner = nullptr;
    }
    const Layout layout = layOut(owner, text, caption, style);
    const bool yesNo = (style & 0xF) == MB_YESNO;
    // With No the default, Esc and the close button answer No: the box
    // asks whether to do something that cannot be undone.
    const bool noDefault = yesNo && (style & MB_DEFBUTTON2) != 0;
    // Comes before dialogBox(), which does not return until the box has ended.
    system.device().messageBoxShown(std::string(text), std::string(caption), style);

    const Point iconAt = layout.iconAt;
    const int result = dialogBox(layout.dialog, owner, [=](Window* box, unsigned message, WParam wParam, LParam) -> LResult {
        switch (message) {
        case WM_INITDIALOG:
            if (noDefault) {
                // Yes is first in tab order, so the focus is put on No by hand; returning 0 tells
                // the dialog code to leave it there.
                ui().setFocus(getDlgItem(box, IDNO));
                return 0;
            }
            return 1;  // the focus on the default button
        case WM_PAINT:
            if ((style & MB_ICONMASK) != 0) {
                WindowDC dc(ui(), *box, box->clientRect());
                drawMessageBoxIcon(dc.dc(), iconAt, style);
            }
            return 0;
        case WM_COMMAND: {
            // The low word is the control's id; Esc arrives as IDCANCEL, though no button here has
            // that id. A Yes/No box with Yes as default ends on neither, and stays open.
            const int id = static_cast<int>(wParam & 0xFFFF);
            if (id == IDOK || id == IDYES || id == IDNO) {
                endDialog(box, id);
            } else if (id == IDCANCEL && !yesNo) {
                endDialog(box, IDOK);
            } else if (id == IDCANCEL && noDefault) {
                endDialog(box, IDNO);
            }
            return 1;
        }
        case WM_SYSCOMMAND:
            // The low four bits of a system command are reserved for the system, so they are
            // masked off before comparing.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                if (!yesNo) {
                    endDialog(box, IDOK);
                } else if (noDefault) {
                    endDialog(box, IDNO);
                }
                // Also returned when the box stays open, so that default handling does not close
                // it without an answer.
                return 1;
            }
            return 0;
        default:
            return 0;
        }
    });
    // A negative result means the dialog failed, and callers are promised 0 for that.
    return result < 0 ? 0 : result;
}

void messageBeep(int type)
{
    (void)type;
    // Tested first, so that a beep without a window system is dropped before ui() is called.
    if (WindowSystem::exists()) {
        ui().device().beep();
    }
}

}  // namespace platform
