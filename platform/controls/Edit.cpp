// SPDX-License-Identifier: GPL-3.0-or-later
// The single-line edit field, class "EDIT": typing, deleting, moving the
// caret, a selection, the length limit, and either a width limit (the
// classic field without ES_AUTOHSCROLL refuses a character that would not
// fit) or horizontal scrolling that keeps the caret in view.

#include "platform/controls/ControlMessages.h"
#include "platform/controls/EditState.h"
#include "platform/controls/StandardControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SystemColours.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace platform {

namespace {

// Blank pixels between the client edge and the text on either side.
constexpr int kMargin = 2;

class EditField {
public:
    EditField(Window& window, EditState& state) : w_(window), s_(state) {}

    LResult handle(unsigned message, WParam wParam, LParam lParam);

private:
    [[nodiscard]] std::string_view text() const { return w_.text(); }
    [[nodiscard]] const Font& font() const { return s_.fontOrSystem(); }
    [[nodiscard]] bool autoScroll() const { return (w_.style() & ES_AUTOHSCROLL) != 0; }
    [[nodiscard]] bool focused() const { return ui().focus() == &w_; }
    [[nodiscard]] int formatWidth() const { return std::max(0, w_.clientRect().width() - 2 * kMargin); }
    [[nodiscard]] int textTop() const
    {
        return std::max(0, (w_.clientRect().height() - font().metrics().height) / 2);
    }
    [[nodiscard]] int prefixWidth(std::size_t n) const { return font().textWidth(text().substr(0, n)); }
    [[nodiscard]] std::size_t charFromX(int x) const;
    [[nodiscard]] std::size_t firstVisibleChar() const;

    void scrollToCaret();
    void redraw();
    void notifyChange();
    void moveCaret(std::size_t to, bool extend);
    // Puts `insert` in place of the selection. Returns false (after a beep)
    // when the result would break the length or the width limit.
    bool replaceSelection(std::string_view insert);

    void onChar(unsigned char c);
    void onKeyDown(WParam key);
    void onButtonDown(int x, bool extend);
    void onSetSel(int start, int end);
    void paint(DeviceContext& dc) const;

    Window& w_;
    EditState& s_;
};

std::size_t EditField::charFromX(int x) const
{
    // The boundary nearest to the point: a click on a character's right half
    // puts the caret after it.
    const int target = x - kMargin + s_.scroll;
    int pen = 0;
    for (std::size_t i = 0; i < text().size(); ++i) {
        const int advance = font().textWidth(text().substr(i, 1));
        if (target < pen + advance / 2) {
            return i;
        }
        pen += advance;
    }
    return text().size();
}

std::size_t EditField::firstVisibleChar() const
{
    int pen = 0;
    for (std::size_t i = 0; i < text().size(); ++i) {
        pen += font().textWidth(text().substr(i, 1));
        if (pen > s_.scroll) {
            return i;
        }
    }
    return text().size();
}

void EditField::scrollToCaret()
{
    if (!autoScroll()) {
        s_.scroll = 0;
        return;
    }
    const int width = formatWidth();
    const int caretX = prefixWidth(s_.caret);
    if (caretX - s_.scroll > width) {
        s_.scroll = caretX - width;
    } else if (caretX < s_.scroll) {
        // Leaving on the left shows a third of a field of what lies before
        // the caret, so that Backspace does not scroll at every character.
        s_.scroll = caretX - width / 3;
    }
    // No blank space is left on the right while text is scrolled out.
    s_.scroll = std::clamp(s_.scroll, 0, std::max(0, font().textWidth(text()) - width));
}

void EditField::redraw()
{
    ui().invalidateRect(&w_, nullptr, false);
    ui().updateWindow(&w_);
}

void EditField::notifyChange()
{
    if (Announcements* listener = ui().announcements()) {
        listener->stateChanged(&w_);
    }
    if (w_.isChild() && w_.parent() != nullptr) {
        const WParam wParam = (static_cast<WParam>(w_.id()) & 0xFFFF) | (WParam{EN_CHANGE} << 16);
        ui().sendMessage(w_.parent(), WM_COMMAND, wParam, reinterpret_cast<LParam>(&w_));
    }
}

void EditField::moveCaret(std::size_t to, bool extend)
{
    s_.caret = std::min(to, text().size());
    if (!extend) {
        s_.anchor = s_.caret;
    }
    scrollToCaret();
    redraw();
}

bool EditField::replaceSelection(std::string_view insert)
{
    const std::size_t start = s_.selectionStart();
    const std::size_t end = s_.selectionEnd();
    if (insert.empty() && start == end) {
        return true;
    }
    std::string next(text());
    next.replace(start, end - start, insert);
    if (!insert.empty()
        && (next.size() > s_.limit || (!autoScroll() && font().textWidth(next) > formatWidth()))) {
        ui().device().beep();
        return false;
    }
    ui().setWindowText(&w_, next);
    s_.caret = s_.anchor = start + insert.size();
    scrollToCaret();
    redraw();
    notifyChange();
    return true;
}

void EditField::onChar(unsigned char c)
{
    if (c == '\b') {
        if (!s_.hasSelection() && s_.caret > 0) {
            s_.anchor = s_.caret - 1;
        }
        (void)replaceSelection({});
        return;
    }
    // Control characters (Enter, Tab, Esc and the C1 range of Latin-1) are
    // not text; the dialog acts on the keys that type them.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
        return;
    }
    const char typed = static_cast<char>(c);
    (void)replaceSelection(std::string_view(&typed, 1));
}

void EditField::onKeyDown(WParam key)
{
    const bool shift = ui().keyDown(VK_SHIFT);
    switch (key) {
    case VK_LEFT:
        if (s_.hasSelection() && !shift) {
            moveCaret(s_.selectionStart(), false);
        } else {
            moveCaret(s_.caret > 0 ? s_.caret - 1 : 0, shift);
        }
        break;
    case VK_RIGHT:
        if (s_.hasSelection() && !shift) {
            moveCaret(s_.selectionEnd(), false);
        } else {
            moveCaret(s_.caret + 1, shift);
        }
        break;
    case VK_HOME:
        moveCaret(0, shift);
        break;
    case VK_END:
        moveCaret(text().size(), shift);
        break;
    case VK_DELETE:
        if (!s_.hasSelection() && s_.caret < text().size()) {
            s_.anchor = s_.caret + 1;
        }
        (void)replaceSelection({});
        break;
    default:
        break;
    }
}

void EditField::onButtonDown(int x, bool extend)
{
    if (!focused()) {
        ui().setFocus(&w_);  // selects the whole text; the press then places the caret
    }
    if (!ui().isWindow(&w_)) {
        return;
    }
    s_.tracking = true;
    ui().setCapture(&w_);
    moveCaret(charFromX(x), extend);
}

void EditField::onSetSel(int start, int end)
{
    if (start < 0) {
        s_.anchor = s_.caret;  // -1 removes the selection and keeps the caret
    } else {
        const auto size = static_cast<int>(text().size());
        s_.anchor = static_cast<std::size_t>(std::min(start, size));
        s_.caret = static_cast<std::size_t>(end < 0 ? size : std::min(end, size));
    }
    scrollToCaret();
    redraw();
}

void EditField::paint(DeviceContext& dc) const
{
    const Rect client = w_.clientRect();
    dc.fillRect(client, Brush::solid(colours::kWindow));
    // One pixel in from each side, so that the caret after a full line of
    // text still shows.
    dc.intersectClipRect({1, 0, client.right - 1, client.bottom});
    dc.selectFont(&font());
    const int lineHeight = font().metrics().height;
    const int top = textTop();
    const int left = kMargin - s_.scroll;
    constexpr unsigned format = dt::SingleLine | dt::NoClip | dt::Left | dt::Top;

    dc.setBackgroundMode(BackgroundMode::Transparent);
    dc.setTextColour(w_.enabled() ? colours::kWindowText : colours::kGrayText);
    dc.drawText(text(), Rect::ofSize(left, top, font().textWidth(text()), lineHeight), format);

    // The classic field hides its selection and caret while it has no focus.
    if (!focused()) {
        return;
    }
    if (s_.hasSelection()) {
        const std::string_view selected = text().substr(s_.selectionStart(), s_.selectionEnd() - s_.selectionStart());
        dc.setBackgroundMode(BackgroundMode::Opaque);
        dc.setBackgroundColour(colours::kHighlight);
        dc.setTextColour(colours::kHighlightText);
        const int x = left + prefixWidth(s_.selectionStart());
        dc.drawText(selected, Rect::ofSize(x, top, font().textWidth(selected), lineHeight), format);
    }
    // Deviation: the classic caret blinked; ours stays on while the field has
    // the focus because a steady caret needs no timer per field and gives
    // tests and screenshots the same picture every time.
    const int caretX = left + prefixWidth(s_.caret);
    dc.invertRect(Rect::ofSize(caretX, top, 1, lineHeight));
}

LResult EditField::handle(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case WM_PAINT: {
        PaintDC paintDc(ui(), w_);
        paint(paintDc.dc());
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT fills the whole field
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_SETFOCUS:
        // The classic field selects its whole text when it gains the focus.
        s_.anchor = 0;
        s_.caret = text().size();
        scrollToCaret();
        redraw();
        return 0;
    case WM_KILLFOCUS:
    case WM_ENABLE:
        redraw();
        return 0;
    case WM_SIZE:
        scrollToCaret();
        ui().invalidateRect(&w_, nullptr, false);
        return 0;
    case WM_CHAR:
        onChar(static_cast<unsigned char>(wParam));
        return 0;
    case WM_KEYDOWN:
        onKeyDown(wParam);
        return 0;
    case WM_LBUTTONDOWN:
        onButtonDown(xOf(lParam), (wParam & MK_SHIFT) != 0);
        return 0;
    case WM_MOUSEMOVE:
        if (s_.tracking) {
            moveCaret(charFromX(xOf(lParam)), true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s_.tracking) {
            s_.tracking = false;
            if (ui().capture() == &w_) {
                ui().releaseCapture();
            }
        }
        return 0;
    case WM_SETTEXT: {
        const LResult result = ui().defWindowProc(&w_, message, wParam, lParam);
        s_.caret = s_.anchor = 0;
        s_.scroll = 0;
        redraw();
        notifyChange();
        return result;
    }
    case EM_GETSEL: {
        const auto start = static_cast<int>(s_.selectionStart());
        const auto end = static_cast<int>(s_.selectionEnd());
        if (wParam != 0) {
            *reinterpret_cast<int*>(wParam) = start;
        }
        if (lParam != 0) {
            *reinterpret_cast<int*>(lParam) = end;
        }
        return makeLParam(start, end);
    }
    case EM_SETSEL:
        onSetSel(static_cast<int>(static_cast<LParam>(wParam)), static_cast<int>(lParam));
        return 1;
    case EM_LIMITTEXT:
        s_.limit = wParam == 0 ? EditState::kDefaultLimit : static_cast<std::size_t>(wParam);
        return 0;
    case EM_GETFIRSTVISIBLELINE:
        return static_cast<LResult>(firstVisibleChar());
    case EM_POSFROMCHAR:
        if (wParam > text().size()) {
            return -1;
        }
        return makeLParam(kMargin - s_.scroll + prefixWidth(wParam), textTop());
    case WM_SETFONT:
        s_.font = reinterpret_cast<const Font*>(wParam);
        scrollToCaret();
        if (lParam != 0) {
            redraw();
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LResult>(s_.font);
    default:
        return ui().defWindowProc(&w_, message, wParam, lParam);
    }
}

LResult editProc(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    if (message == WM_CREATE) {
        window->extra = EditState{};
        return 0;
    }
    auto* state = std::any_cast<EditState>(&window->extra);
    if (state == nullptr) {
        return ui().defWindowProc(window, message, wParam, lParam);
    }
    return EditField(*window, *state).handle(message, wParam, lParam);
}

}  // namespace

bool registerEditClass(WindowSystem& system)
{
    WindowClass windowClass;
    windowClass.name = "EDIT";
    windowClass.proc = editProc;
    windowClass.cursor = CursorShape::IBeam;
    return system.registerClass(std::move(windowClass));
}

}  // namespace platform
