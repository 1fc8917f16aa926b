// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Window.h"

namespace platform {

// Holds a window's construction, its climb to the top level and the default device frame.
Window::Window(std::shared_ptr<const WindowClass> windowClass, std::uint32_t style, Window* parent, int id)
    : class_(std::move(windowClass)), style_(style), parent_(parent), id_(id)
{
}

Window::~Window() = default;

Window& Window::topLevel()
{
    Window* w = this;
    // Stops at the first window without WS_CHILD; owners are not followed.
    while (w->isChild() && w->parent_ != nullptr) {
        w = w->parent_;
    }
    return *w;
}

Rect Device::windowFrame(const Window& window) { return window.rect(); }

}  // namespace platform
