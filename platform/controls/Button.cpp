// SPDX-License-Identifier: GPL-3.0-or-later
// The BUTTON class: push buttons, the default push button and check boxes,
// drawn in the classic desktop's grey with white and dark grey edges.

#include "platform/controls/Button.h"

#include "platform/controls/ControlMessages.h"
#include "platform/controls/StandardControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SystemColours.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// Pixels per side, the one-pixel frame included; the cross is drawn in the 11 by 11 pixels within.
constexpr int kCheckBoxSize = 13;
constexpr int kCheckBoxGap = 4;

// One button's state, kept in its window's extra slot. `pressed` is only the look; `tracking` and
// `spaceDown` remember which input began a press, and it is their release that makes a click.
struct ButtonState {
    bool checked = false;
    bool pressed = false;    // drawn pushed in
    bool tracking = false;   // the left button went down on us and is held
    bool spaceDown = false;  // Space went down while we had the focus
    bool focused = false;
    const Font* font = nullptr;  // WM_SETFONT; null: the system font
};

// The pointer form of any_cast gives null when the slot is empty or holds another type, and a
// default state then goes in. So a button needs no set-up at creation, whichever message comes
// first. The reference points into window.extra and lasts only as long as that value does.
ButtonState& stateOf(Window& window)
{
    if (auto* state = std::any_cast<ButtonState>(&window.extra)) {
        return *state;
    }
    window.extra = ButtonState{};
    return std::any_cast<ButtonState&>(window.extra);
}

// The type is a number under the mask, not a set of flags, so it must be compared with ==. It is
// read afresh each time because BM_SETSTYLE can change it.
std::uint32_t kindOf(const Window& window) { return window.style() & BS_TYPEMASK; }

bool isCheckBox(const Window& window)
{
    const std::uint32_t kind = kindOf(window);
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX;
}

// Right and bottom are exclusive: a one-pixel column at x runs from x to x + 1.
void fill(DeviceContext& dc, int left, int top, int right, int bottom, ColorRef colour)
{
    dc.fillRect({left, top, right, bottom}, Brush::solid(colour));
}

// The dotted rectangle that marks the focused control, every other pixel set.
void drawFocusFrame(DeviceContext& dc, Rect r)
{
    for (int x = r.left; x < r.right; x += 2) {
        dc.setPixel(x, r.top, colours::kWindowText);
        dc.setPixel(x, r.bottom - 1, colours::kWindowText);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        dc.setPixel(r.left, y, colours::kWindowText);
        dc.setPixel(r.right - 1, y, colours::kWindowText);
    }
}

// The width of a label as drawn with dt::Mnemonic: each lone '&' is hidden.
int labelWidth(const Font& font, std::string_view text)
{
    // A pair "&&" draws one '&', so it counts as one hidden: "A&&B" measures four characters less
    // one '&'. Skipping the second of the pair keeps it from being counted again.
    int hidden = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            ++hidden;
            if (i + 1 < text.size() && text[i + 1] == '&') {
                ++i;
            }
        }
    }
    return std::max(0, font.textWidth(text) - hidden * font.textWidth("&"));
}

// `align` gives only the horizontal place. The background is transparent so that the face already
// painted shows between the letters; the caller must fill it first.
void drawLabel(DeviceContext& dc, const Window& window, const Font& font, Rect r, unsigned align)
{
    dc.selectFont(&font);
    dc.setBackgroundMode(BackgroundMode::Transparent);
    dc.setTextColour(window.enabled() ? colours::kButtonText : colours::kGrayText);
    dc.drawText(window.text(), r, align | dt::SingleLine | dt::VCenter | dt::Mnemonic);
}

void paintPushButton(DeviceContext& dc, const Window& window, const ButtonState& state, const Font& font)
{
    const Rect r = window.clientRect();
    // Too small for a frame and edges: the two-pixel frame of a default button would leave no face
    // at all. Such a button is plain grey, without label or focus mark.
    if (r.width() < 4 || r.height() < 4) {
        dc.fillRect(r, Brush::solid(colours::kButtonFace));
        return;
    }
    // The corners keep the dialog's white, which rounds the black frame.
    dc.fillRect(r, Brush::solid(colours::kWindow));
    // Each side stops one pixel short of the corners: at a width of 10 the top line covers x = 1
    // to 8.
    fill(dc, r.left + 1, r.top, r.right - 1, r.top + 1, colours::kFrame);
    fill(dc, r.left + 1, r.bottom - 1, r.right - 1, r.bottom, colours::kFrame);
    fill(dc, r.left, r.top + 1, r.left + 1, r.bottom - 1, colours::kFrame);
    fill(dc, r.right - 1, r.top + 1, r.right, r.bottom - 1, colours::kFrame);
    int frame = 1;
    // The default button gets a second black ring just inside the first, so its face starts two
    // pixels in and not one.
    if (kindOf(window) == BS_DEFPUSHBUTTON) {
        dc.frameRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, Brush::solid(colours::kFrame));
        frame = 2;
    }
    const Rect inner{r.left + frame, r.top + frame, r.right - frame, r.bottom - frame};
    dc.fillRect(inner, Brush::solid(colours::kButtonFace));
    int shift = 0;
    // Pushed in, the button has a shadow at the top and left only, and its label moves one pixel
    // right and down. The focus frame is placed from the label, so it moves too.
    if (state.pressed) {
        fill(dc, inner.left, inner.top, inner.right, inner.top + 1, colours::kButtonShadow);
        fill(dc, inner.left, inner.top, inner.left + 1, inner.bottom, colours::kButtonShadow);
        shift = 1;
    } else {
        // Two rings of edge, each line shortened so that light and dark meet on a diagonal. With a
        // face 20 wide, the white rows cover x = 0 to 18 and then 0 to 17, while the dark columns
        // stand at x = 19 and then 18.
        for (int i = 0; i < 2; ++i) {
            fill(dc, inner.left, inner.top + i, inner.right - i - 1, inner.top + i + 1, colours::kButtonHighlight);
            fill(dc, inner.left + i, inner.top, inner.left + i + 1, inner.bottom - i - 1, colours::kButtonHighlight);
            fill(dc, inner.left + i, inner.bottom - i - 1, inner.right, inner.bottom - i, colours::kButtonShadow);
            fill(dc, inner.right - i - 1, inner.top + i, inner.right - i, inner.bottom, colours::kButtonShadow);
        }
    }
    const Rect label = inner.translated(shift, shift);
    drawLabel(dc, window, font, label, dt::Center);
    if (state.focused) {
        const int width = labelWidth(font, window.text());
        const int height = font.metrics().height;
        // Repeats the label's centring, then leaves two pixels at the sides and one above and
        // below. A text 30 wide in a label 70 wide starts at 20, so its frame starts at 18 and is
        // 34 wide. The clipping keeps a long label's frame off the button's edges.
        const int left = label.left + (label.width() - width) / 2 - 2;
        const int top = label.top + (label.height() - height) / 2 - 1;
        const Rect focus = intersect(Rect::ofSize(left, top, width + 4, height + 2),
                                     {inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2});
        if (!focus.empty()) {
            drawFocusFrame(dc, focus);
        }
    }
}

void paintCheckBox(DeviceContext& dc, const Window& window, const ButtonState& state, const Font& font)
{
    const Rect r = window.clientRect();
    dc.fillRect(r, Brush::solid(colours::kWindow));
    // Centres the box on the height: in 20 pixels it starts 3 down.
    const int top = r.top + (r.height() - kCheckBoxSize) / 2;
    const Rect box = Rect::ofSize(r.left, top, kCheckBoxSize, kCheckBoxSize);
    // A held box only turns grey; its mark changes when the click is finished.
    dc.fillRect(box, Brush::solid(state.pressed ? colours::kButtonFace : colours::kWindow));
    dc.frameRect(box, Brush::solid(window.enabled() ? colours::kFrame : colours::kGrayText));
    if (state.checked) {
        // The classic cross, corner to corner inside the frame.
        // At the classic scale the pixels (i, i) and (size - 1 - i, i); at a
        // finer one the same two lines at its pixels.
        const ColorRef ink = window.enabled() ? colours::kWindowText : colours::kGrayText;
        const Rect inside{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
        // Distances are taken from the box's outer corner. At pixel centres, (3, 3) gives u - v =
        // 0 and (9, 3) gives u + v = 9.5 + 3.5 = 13, so both get ink; their neighbours are a whole
        // pixel off and fail the 0.5 test.
        dc.shade(inside, [&](double x, double y) -> std::optional<ColorRef> {
            const double u = x - box.left;
            const double v = y - box.top;
            if (std::abs(u - v) < 0.5 || std::abs(u + v - kCheckBoxSize) < 0.5) {
                return ink;
            }
            return std::nullopt;
        });
    }
    const Rect label{box.right + kCheckBoxGap, r.top, r.right, r.bottom};
    drawLabel(dc, window, font, label, dt::Left);
    if (state.focused) {
        const int height = font.metrics().height;
        const int width = labelWidth(font, window.text());
        const Rect focus = intersect(
            Rect::ofSize(label.left - 1, label.top + (label.height() - height) / 2 - 1, width + 2, height + 2), r);
        if (!focus.empty()) {
            drawFocusFrame(dc, focus);
        }
    }
}

// Callers change the state first, since the paint reads it back from the window. No erase is asked
// for, as the paint fills the whole client area itself.
void redraw(WindowSystem& system, Window& window)
{
    system.invalidateRect(&window, nullptr, false);
    system.updateWindow(&window);
}

void setPressed(WindowSystem& system, Window& window, bool pressed)
{
    ButtonState& state = stateOf(window);
    // Repaints only on a real change, so dragging about inside a held button does not redraw it at
    // every mouse move.
    if (state.pressed != pressed) {
        state.pressed = pressed;
        redraw(system, window);
    }
}

// A finished click: an automatic check box toggles, then the parent hears of it.
void click(WindowSystem& system, Window& window)
{
    // The toggle comes before the message, so a parent that asks BM_GETCHECK in its handler gets
    // the new value. A plain BS_CHECKBOX is left as it is, for its parent to set.
    if (kindOf(window) == BS_AUTOCHECKBOX) {
        ButtonState& state = stateOf(window);
        state.checked = !state.checked;
        redraw(system, window);
    }
    if (window.parent() != nullptr) {
        // The low 16 bits carry the id and the next 16 the notification. The mask keeps a negative
        // id out of the upper half: -1 becomes 0xFFFF.
        const auto id = static_cast<WParam>(static_cast<unsigned>(window.id()) & 0xFFFFu);
        system.sendMessage(window.parent(), WM_COMMAND, id | (WParam{BN_CLICKED} << 16),
                           reinterpret_cast<LParam>(&window));
    }
}

// Mouse and Space each begin a press, show it through setPressed and end in click(); BM_CLICK goes
// there directly.
LResult buttonProc(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    WindowSystem& system = ui();
    ButtonState& state = stateOf(*window);
    switch (message) {
    case WM_PAINT: {
        PaintDC paint(system, *window);
        const Font& font = state.font != nullptr ? *state.font : Font::system();
        if (isCheckBox(*window)) {
            paintCheckBox(paint.dc(), *window, state, font);
        } else {
            paintPushButton(paint.dc(), *window, state, font);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // the paint covers every pixel
    case WM_GETDLGCODE:
        // A check box reports neither default nor undefault, so a dialog does not take it for a
        // candidate when it moves the default button.
        if (isCheckBox(*window)) {
            return DLGC_BUTTON;
        }
        return DLGC_BUTTON | (kindOf(*window) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; handled as a press, it counts as
    // a click of its own. The capture keeps moves and the release coming here when the pointer
    // leaves the button.
    case WM_LBUTTONDBLCLK:
        system.setFocus(window);
        system.setCapture(window);
        state.tracking = true;
        setPressed(system, *window, true);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging out lets the button up and dragging back pushes it in again; the press itself
        // lasts until the release.
        if (state.tracking) {
            setPressed(system, *window, window->clientRect().contains({xOf(lParam), yOf(lParam)}));
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!state.tracking) {
            return 0;  // the press began elsewhere
        }
        // The press is wound up and the button drawn up before click(), because the parent's
        // handler may run for long, as when it opens a dialog. A release outside cancels the
        // click.
        state.tracking = false;
        system.releaseCapture();
        const bool inside = window->clientRect().contains({xOf(lParam), yOf(lParam)});
        setPressed(system, *window, false);
        if (inside) {
            click(system, *window);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            // A held key repeats WM_KEYDOWN; only the first starts a press, and none does while
            // the mouse holds the button.
            if (!state.tracking && !state.spaceDown) {
                state.spaceDown = true;
                setPressed(system, *window, true);
            }
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE) {
            // Without a Space press begun here there is no click, as when the key went down in
            // another control.
            if (state.spaceDown) {
                state.spaceDown = false;
                setPressed(system, *window, false);
                click(system, *window);
            }
            return 0;
        }
        break;
    case WM_SETFOCUS:
        state.focused = true;
        redraw(system, *window);
        return 0;
    case WM_KILLFOCUS:
        state.focused = false;
        // Forgetting Space means its later release clicks nothing. A mouse press keeps its look,
        // because it goes on until the button is released.
        state.spaceDown = false;
        state.pressed = state.tracking && state.pressed;
        redraw(system, *window);
        return 0;
    case WM_ENABLE:
        redraw(system, *window);
        return 0;
    case WM_SETTEXT:
        // The default handling comes first, so that the redraw shows the new label.
        system.defWindowProc(window, message, wParam, lParam);
        redraw(system, *window);
        return 1;
    case BM_GETCHECK:
        return state.checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        // Push buttons ignore this. Setting the value it already has neither redraws nor
        // announces, and the parent is not told, unlike after a click.
        if (isCheckBox(*window) && state.checked != (wParam != 0)) {
            state.checked = wParam != 0;
            redraw(system, *window);
            if (system.announcements() != nullptr) {
                system.announcements()->stateChanged(window);
            }
        }
        return 0;
    case BM_GETSTATE:
        return (state.checked ? 0x1 : 0) | (state.pressed ? 0x4 : 0) | (state.focused ? 0x8 : 0);
    case BM_SETSTATE:
        // Changes the look alone: no press is begun, so no click follows.
        setPressed(system, *window, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // Replaces the type bits only; the window's other style bits stay.
        window->setStyle((window->style() & ~BS_TYPEMASK) | (static_cast<std::uint32_t>(wParam) & BS_TYPEMASK));
        if (lParam != 0) {
            redraw(system, *window);
        }
        return 0;
    case WM_SETFONT:
        // Only the pointer is kept; null brings back the system font at the next paint.
        state.font = reinterpret_cast<const Font*>(wParam);
        if (lParam != 0) {
            redraw(system, *window);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LResult>(state.font);
    case BM_CLICK:
        if (window->enabled()) {
            click(system, *window);
        }
        return 0;
    default:
        break;
    }
    return system.defWindowProc(window, message, wParam, lParam);
}

}  // namespace

bool registerButtonClass(WindowSystem& system)
{
    WindowClass button;
    button.name = "BUTTON";
    button.proc = buttonProc;
    return system.registerClass(std::move(button));
}

}  // namespace platform
