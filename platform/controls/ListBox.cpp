// SPDX-License-Identifier: GPL-3.0-or-later
// The list box, class "LISTBOX": a list of text items, optionally sorted,
// with one selected item, chosen by the mouse or the keys, a vertical scroll
// bar when the items do not fit, and notifications to the parent.

#include "platform/controls/ControlMessages.h"
#include "platform/controls/ListBoxState.h"
#include "platform/controls/StandardControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

// Items the view moves for each notch of the mouse wheel.
constexpr int kItemsPerNotch = 3;

// Case-insensitive order of the sorted list box.
// Deviation: the classic sorted list box compared with the system's
// language-aware order; we fold only the ASCII letters and compare bytes
// because that order is the same on every machine and the items the game
// lists are file and directory names.
unsigned char fold(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool lessFolded(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return fold(x) < fold(y); });
}

class ListBox {
public:
    ListBox(Window& window, ListBoxState& state) : w_(window), s_(state) {}

    LResult handle(unsigned message, WParam wParam, LParam lParam);

private:
    [[nodiscard]] ListBoxLayout layout() const { return ListBoxLayout::of(w_, s_); }
    [[nodiscard]] bool notifies() const { return (w_.style() & LBS_NOTIFY) != 0; }
    [[nodiscard]] bool validIndex(WParam index) const { return index < s_.items.size(); }

    void redrawNow();
    void invalidate() { ui().invalidateRect(&w_, nullptr, false); }
    void notify(unsigned code);
    void scrollTo(int top);
    void ensureVisible(int index);
    // Selects the item, keeps it in view and redraws; with `notifyChange`
    // the parent hears LBN_SELCHANGE when the selection moved.
    void select(int index, bool notifyChange);

    void onPress(Point at, bool doubleClick);
    void onPressOnScrollBar(const ListBoxLayout& l, Point at);
    void onMouseMove(Point at);
    void onRelease();
    void onKeyDown(WParam key);
    void onChar(unsigned char c);

    LResult addString(LParam text);
    LResult setCurSel(WParam index);
    LResult getText(WParam index, LParam buffer) const;
    LResult setTabStops(WParam count, LParam stops);

    Window& w_;
    ListBoxState& s_;
};

void ListBox::redrawNow()
{
    invalidate();
    ui().updateWindow(&w_);
}

void ListBox::notify(unsigned code)
{
    if (notifies() && w_.isChild() && w_.parent() != nullptr) {
        const WParam wParam = (static_cast<WParam>(w_.id()) & 0xFFFF) | (WParam{code} << 16);
        ui().sendMessage(w_.parent(), WM_COMMAND, wParam, reinterpret_cast<LParam>(&w_));
    }
}

void ListBox::scrollTo(int top)
{
    const int clamped = std::clamp(top, 0, layout().maxTop);
    if (clamped != s_.top) {
        s_.top = clamped;
        redrawNow();
    }
}

void ListBox::ensureVisible(int index)
{
    if (index < 0) {
        return;
    }
    const ListBoxLayout l = layout();
    if (index < s_.top) {
        s_.top = index;
    } else if (index >= s_.top + l.pageLines) {
        s_.top = index - l.pageLines + 1;
    }
    s_.top = std::clamp(s_.top, 0, l.maxTop);
}

void ListBox::select(int index, bool notifyChange)
{
    const bool changed = index != s_.selected;
    s_.selected = index;
    ensureVisible(index);
    redrawNow();
    if (changed && ui().announcements() != nullptr) {
        ui().announcements()->stateChanged(&w_);
    }
    if (changed && notifyChange) {
        notify(LBN_SELCHANGE);
    }
}

void ListBox::onPress(Point at, bool doubleClick)
{
    const ListBoxLayout l = layout();
    if (l.scrollBar && l.bar.contains(at)) {
        onPressOnScrollBar(l, at);
        return;
    }
    if (ui().focus() != &w_) {
        ui().setFocus(&w_);
        if (!ui().isWindow(&w_)) {
            return;
        }
    }
    const int index = s_.top + at.y / l.lineHeight;
    if (at.y < 0 || index >= s_.count()) {
        return;
    }
    s_.drag = ListBoxState::Drag::Items;
    ui().setCapture(&w_);
    const bool changed = index != s_.selected;
    select(index, false);
    // Every press on an item tells the parent, also one on the item that was
    // already selected, as the classic list box did.
    if (!doubleClick || changed) {
        notify(LBN_SELCHANGE);
    }
    if (doubleClick && ui().isWindow(&w_)) {
        notify(LBN_DBLCLK);
    }
}

void ListBox::onPressOnScrollBar(const ListBoxLayout& l, Point at)
{
    const int page = std::max(1, l.pageLines - 1);
    if (l.upArrow.contains(at)) {
        scrollTo(s_.top - 1);
    } else if (l.downArrow.contains(at)) {
        scrollTo(s_.top + 1);
    } else if (l.thumb.contains(at)) {
        s_.drag = ListBoxState::Drag::Thumb;
        s_.thumbGrab = at.y - l.thumb.top;
        ui().setCapture(&w_);
    } else if (at.y < l.thumb.top) {
        scrollTo(s_.top - page);
    } else {
        scrollTo(s_.top + page);
    }
}

void ListBox::onMouseMove(Point at)
{
    const ListBoxLayout l = layout();
    switch (s_.drag) {
    case ListBoxState::Drag::None:
        return;
    case ListBoxState::Drag::Thumb:
        scrollTo(l.topForThumbAt(at.y - s_.thumbGrab));
        return;
    case ListBoxState::Drag::Items: {
        if (s_.count() == 0) {
            return;  // the parent emptied the list during the drag
        }
        // Dragging past the top or bottom line scrolls one item at a time.
        int index = at.y < 0 ? s_.top - 1 : s_.top + at.y / l.lineHeight;
        if (at.y >= l.pageLines * l.lineHeight) {
            index = s_.top + l.pageLines;
        }
        index = std::clamp(index, 0, s_.count() - 1);
        if (index != s_.selected) {
            select(index, true);
        }
        return;
    }
    }
}

void ListBox::onRelease()
{
    if (s_.drag != ListBoxState::Drag::None) {
        s_.drag = ListBoxState::Drag::None;
        if (ui().capture() == &w_) {
            ui().releaseCapture();
        }
    }
}

void ListBox::onKeyDown(WParam key)
{
    if (s_.count() == 0) {
        return;
    }
    const ListBoxLayout l = layout();
    const int page = std::max(1, l.pageLines - 1);
    // With nothing selected the moves start from the first visible line.
    const int from = s_.selected >= 0 ? s_.selected : s_.top;
    const bool none = s_.selected < 0;
    int to = from;
    switch (key) {
    case VK_UP: to = none ? from : from - 1; break;
    case VK_DOWN: to = none ? from : from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = s_.count() - 1; break;
    default: return;
    }
    select(std::clamp(to, 0, s_.count() - 1), true);
}

void ListBox::onChar(unsigned char c)
{
    if (c < 0x20 || s_.count() == 0) {
        return;
    }
    // The next item after the selection that starts with the letter, going
    // round to the first.
    const int n = s_.count();
    for (int step = 1; step <= n; ++step) {
        const int i = (std::max(s_.selected, -1) + step) % n;
        const std::string& item = s_.items[static_cast<std::size_t>(i)];
        if (!item.empty() && fold(item.front()) == fold(static_cast<char>(c))) {
            select(i, true);
            return;
        }
    }
}

LResult ListBox::addString(LParam text)
{
    if (text == 0) {
        return LB_ERR;
    }
    const std::string_view item(reinterpret_cast<const char*>(text));
    auto at = s_.items.end();
    if ((w_.style() & LBS_SORT) != 0) {
        // After the items that compare equal, so that equal items keep the
        // order they were added in.
        at = std::upper_bound(s_.items.begin(), s_.items.end(), item,
                              [](std::string_view a, const std::string& b) { return lessFolded(a, b); });
    }
    const auto index = static_cast<int>(at - s_.items.begin());
    s_.items.insert(at, std::string(item));
    if (s_.selected >= index) {
        ++s_.selected;
    }
    invalidate();
    return index;
}

LResult ListBox::setCurSel(WParam index)
{
    if (!validIndex(index)) {
        s_.selected = -1;  // -1 and any index past the end clear the selection
        invalidate();
        return LB_ERR;
    }
    s_.selected = static_cast<int>(index);
    ensureVisible(s_.selected);
    invalidate();
    return s_.selected;
}

LResult ListBox::getText(WParam index, LParam buffer) const
{
    if (!validIndex(index) || buffer == 0) {
        return LB_ERR;
    }
    const std::string& item = s_.items[index];
    char* out = reinterpret_cast<char*>(buffer);
    std::memcpy(out, item.data(), item.size());
    out[item.size()] = '\0';
    return static_cast<LResult>(item.size());
}

LResult ListBox::setTabStops(WParam count, LParam stops)
{
    if (count > 0 && stops == 0) {
        return 0;
    }
    const int* units = reinterpret_cast<const int*>(stops);
    s_.tabStops.clear();
    for (WParam i = 0; i < count; ++i) {
        if (units[i] > 0) {
            s_.tabStops.push_back(units[i] * Font::system().metrics().averageCharWidth / 4);
        }
    }
    std::sort(s_.tabStops.begin(), s_.tabStops.end());
    invalidate();
    return 1;
}

LResult ListBox::handle(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case WM_PAINT: {
        PaintDC paint(ui(), w_);
        paintListBox(w_, s_, ui().focus() == &w_, paint.dc());
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT fills the whole box
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        redrawNow();
        return 0;
    case WM_SIZE:
        s_.top = std::clamp(s_.top, 0, layout().maxTop);
        invalidate();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        onPress({xOf(lParam), yOf(lParam)}, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove({xOf(lParam), yOf(lParam)});
        return 0;
    case WM_LBUTTONUP:
        onRelease();
        return 0;
    case WM_MOUSEWHEEL:
        // Three items a notch, as desktop lists move, the view only: the
        // selection stays, as with the scroll bar's arrows.
        scrollTo(s_.top - kItemsPerNotch * (wheelDeltaOf(wParam) / WHEEL_DELTA));
        return 0;
    case WM_KEYDOWN:
        onKeyDown(wParam);
        return 0;
    case WM_CHAR:
        onChar(static_cast<unsigned char>(wParam));
        return 0;
    case LB_ADDSTRING:
        return addString(lParam);
    case LB_RESETCONTENT:
        s_.items.clear();
        s_.selected = -1;
        s_.top = 0;
        invalidate();
        return 0;
    case LB_SETCURSEL:
        return setCurSel(wParam);
    case LB_GETCURSEL:
        return s_.selected >= 0 ? s_.selected : LB_ERR;
    case LB_GETTEXT:
        return getText(wParam, lParam);
    case LB_GETTEXTLEN:
        return validIndex(wParam) ? static_cast<LResult>(s_.items[wParam].size()) : LB_ERR;
    case LB_GETCOUNT:
        return s_.count();
    case LB_SETTABSTOPS:
        return setTabStops(wParam, lParam);
    case LB_GETTOPINDEX:
        return s_.top;
    case LB_SETTOPINDEX:
        if (!validIndex(wParam)) {
            return LB_ERR;
        }
        s_.top = std::clamp(static_cast<int>(wParam), 0, layout().maxTop);
        invalidate();
        return 0;
    case WM_SETFONT:
        s_.font = reinterpret_cast<const Font*>(wParam);
        s_.top = std::clamp(s_.top, 0, layout().maxTop);
        if (lParam != 0) {
            redrawNow();
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LResult>(s_.font);
    default:
        return ui().defWindowProc(&w_, message, wParam, lParam);
    }
}

LResult listBoxProc(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    if (message == WM_CREATE) {
        window->extra = ListBoxState{};
        return 0;
    }
    auto* state = std::any_cast<ListBoxState>(&window->extra);
    if (state == nullptr) {
        return ui().defWindowProc(window, message, wParam, lParam);
    }
    return ListBox(*window, *state).handle(message, wParam, lParam);
}

}  // namespace

bool registerListBoxClass(WindowSystem& system)
{
    WindowClass windowClass;
    windowClass.name = "LISTBOX";
    windowClass.style = CS_DBLCLKS;
    windowClass.proc = listBoxProc;
    return system.registerClass(std::move(windowClass));
}

}  // namespace platform
