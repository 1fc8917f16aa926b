// SPDX-License-Identifier: GPL-3.0-or-later
// The STATIC class: text, left, centred or right, word-wrapped on the
// dialog's white; an icon named by its text; or, with no text and a border,
// a plain white strip.

#include "platform/controls/Static.h"

#include "platform/controls/ControlMessages.h"
#include "platform/controls/StandardControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SystemColours.h"
#include "platform/ui/WindowSystem.h"

#include <memory>
#include <utility>

namespace platform {

namespace {

struct StaticState {
    std::shared_ptr<Bitmap> icon;  // shared: Window::extra must be copyable
    const Font* font = nullptr;  // WM_SETFONT; null: the system font
};

IconSource& iconSource()
{
    static IconSource source;
    return source;
}

StaticState& stateOf(Window& window)
{
    if (auto* state = std::any_cast<StaticState>(&window.extra)) {
        return *state;
    }
    window.extra = StaticState{};
    return std::any_cast<StaticState&>(window.extra);
}

bool isIcon(const Window& window) { return (window.style() & SS_TYPEMASK) == SS_ICON; }

// An icon static takes the size of its icon, as the classic one did.
void loadIcon(WindowSystem& system, Window& window)
{
    StaticState& state = stateOf(window);
    state.icon.reset();
    if (!iconSource()) {
        return;
    }
    std::optional<Bitmap> icon = iconSource()(window.text(), system.pixelScale());
    if (!icon || icon->empty()) {
        return;
    }
    state.icon = std::make_shared<Bitmap>(std::move(*icon));
    const Rect r = window.rect();
    const int border = (window.style() & WS_BORDER) != 0 ? 2 : 0;
    system.moveWindow(&window, r.left, r.top, state.icon->width() + border, state.icon->height() + border, false);
}

unsigned textFormat(const Window& window)
{
    unsigned format = dt::WordBreak;
    if ((window.style() & SS_NOPREFIX) == 0) {
        format |= dt::Mnemonic;
    }
    switch (window.style() & SS_TYPEMASK) {
    case SS_CENTER: return format | dt::Center;
    case SS_RIGHT: return format | dt::Right;
    default: return format;
    }
}

void paint(WindowSystem& system, Window& window)
{
    PaintDC paintDc(system, window);
    DeviceContext& dc = paintDc.dc();
    dc.fillRect(window.clientRect(), Brush::solid(colours::kWindow));
    StaticState& state = stateOf(window);
    if (isIcon(window)) {
        if (state.icon && state.icon->scale() != dc.scale() && iconSource()) {
            // The window is drawn at another pixel scale than the icon was
            // made for: the icon of this one, at the same size.
            if (std::optional<Bitmap> icon = iconSource()(window.text(), dc.scale());
                icon && icon->size() == state.icon->size()) {
                state.icon = std::make_shared<Bitmap>(std::move(*icon));
            }
        }
        if (state.icon) {
            DeviceContext source = DeviceContext::memory();
            source.selectBitmap(state.icon.get());
            dc.bitBlt(0, 0, state.icon->width(), state.icon->height(), source, 0, 0, Rop::SrcCopy);
        }
        return;
    }
    if (window.text().empty()) {
        return;
    }
    dc.selectFont(state.font != nullptr ? state.font : &Font::system());
    dc.setBackgroundMode(BackgroundMode::Transparent);
    dc.setTextColour(window.enabled() ? colours::kWindowText : colours::kGrayText);
    dc.drawText(window.text(), window.clientRect(), textFormat(window));
}

void redraw(WindowSystem& system, Window& window)
{
    system.invalidateRect(&window, nullptr, false);
    system.updateWindow(&window);
}

LResult staticProc(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    WindowSystem& system = ui();
    switch (message) {
    case WM_CREATE:
        stateOf(*window);
        if (isIcon(*window)) {
            loadIcon(system, *window);
        }
        return 0;
    case WM_PAINT:
        paint(system, *window);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the paint fills the whole client area
    case WM_SETTEXT:
        system.defWindowProc(window, message, wParam, lParam);
        if (isIcon(*window)) {
            loadIcon(system, *window);
        }
        redraw(system, *window);
        return 1;
    case WM_ENABLE:
        redraw(system, *window);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETFONT:
        stateOf(*window).font = reinterpret_cast<const Font*>(wParam);
        if (lParam != 0) {
            redraw(system, *window);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LResult>(stateOf(*window).font);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        // The mouse passes through a static to the window beneath, so a
        // dialog hears of a press on its labels as a press on itself.
        if (window->parent() != nullptr) {
            const Point origin = window->rect().topLeft() + window->clientArea().topLeft();
            return system.sendMessage(window->parent(), message, wParam,
                                      makeLParam(xOf(lParam) + origin.x, yOf(lParam) + origin.y));
        }
        return 0;
    default:
        break;
    }
    return system.defWindowProc(window, message, wParam, lParam);
}

}  // namespace

void setIconSource(IconSource source) { iconSource() = std::move(source); }

bool registerStaticClass(WindowSystem& system)
{
    WindowClass label;
    label.name = "STATIC";
    label.proc = staticProc;
    return system.registerClass(std::move(label));
}

}  // namespace platform
