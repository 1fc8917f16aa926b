// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One window of the windowing layer: its class and procedure, its place,
// text, state and the surface it draws into. Windows are made and destroyed
// by the WindowSystem, which owns them; everyone else holds plain pointers,
// valid until WM_DESTROY.

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Colour.h"
#include "platform/gdi/Geometry.h"
#include "platform/ui/Device.h"
#include "platform/ui/Messages.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Menu;

using WindowProc = std::function<LResult(Window*, unsigned, WParam, LParam)>;

struct WindowClass {
    std::string name;
    std::uint32_t style = 0;  // CS_ flags
    WindowProc proc;
    CursorShape cursor = CursorShape::Arrow;
    // The colour DefWindowProc erases with at WM_ERASEBKGND; none leaves the
    // background to the window itself.
    std::optional<ColorRef> background;
    // A sizable window (WS_THICKFRAME) of most classes keeps its own size
    // and the device shows its picture magnified to the size the player
    // gives it (the game's window). One of a class that reflows is given
    // that size itself, in its own pixels, and lays itself out anew at
    // WM_SIZE (the help window).
    bool reflows = false;
};

class Window {
public:
    Window(std::shared_ptr<const WindowClass> windowClass, std::uint32_t style, Window* parent, int id);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    [[nodiscard]] const WindowClass& windowClass() const { return *class_; }
    [[nodiscard]] std::uint32_t style() const { return style_; }
    void setStyle(std::uint32_t style) { style_ = style; }
    [[nodiscard]] bool isChild() const { return (style_ & WS_CHILD) != 0; }
    [[nodiscard]] Window* parent() const { return parent_; }
    [[nodiscard]] Window* owner() const { return owner_; }
    void setOwner(Window* owner) { owner_ = owner; }
    [[nodiscard]] const std::vector<Window*>& children() const { return children_; }
    [[nodiscard]] int id() const { return id_; }

    [[nodiscard]] Window& topLevel();
    [[nodiscard]] const Window& topLevel() const { return const_cast<Window*>(this)->topLevel(); }

    // The outer rectangle: in the parent's client coordinates for a child, in
    // desktop coordinates for a top-level window (which the desktop frames
    // with its own caption).
    [[nodiscard]] Rect rect() const { return rect_; }
    // The client area inside the window's own surface.
    [[nodiscard]] Rect clientArea() const { return client_; }
    [[nodiscard]] Rect clientRect() const { return {0, 0, client_.width(), client_.height()}; }

    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] bool visible() const { return visible_; }
    [[nodiscard]] bool enabled() const { return enabled_; }

    [[nodiscard]] Menu* menu() const { return menu_.get(); }

    [[nodiscard]] Bitmap& surface() { return surface_; }
    [[nodiscard]] const Bitmap& surface() const { return surface_; }

    // Pending paint: the part of the client area to paint, and whether it is
    // to be erased first.
    [[nodiscard]] Rect updateRect() const { return update_; }
    [[nodiscard]] bool eraseNeeded() const { return erase_; }

    // Per-window data of controls and dialogs.
    std::any extra;
    // The value the window procedure's owner keeps (dialog results and so on).
    LParam userData = 0;

private:
    friend class WindowSystem;
    friend class PaintDC;

    std::shared_ptr<const WindowClass> class_;
    std::uint32_t style_;
    Window* parent_;
    Window* owner_ = nullptr;
    int id_;
    std::vector<Window*> children_;
    Rect rect_{};
    Rect client_{};
    std::string text_;
    bool visible_ = false;
    bool enabled_ = true;
    bool destroying_ = false;
    std::shared_ptr<Menu> menu_;
    Bitmap surface_;
    Rect update_{};
    bool erase_ = false;
    bool painting_ = false;
    // A client area of a size of its own, centred in a larger surface, and
    // the colour around it (WindowSystem::keepClientSize).
    std::optional<Size> keptClient_;
    ColorRef margins_ = 0;
};

}  // namespace platform
