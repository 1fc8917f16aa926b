// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/ui/controls/ControlsFixture.h"

#include "platform/controls/StandardControls.h"
#include "platform/ui/Controls.h"

#include <memory>

namespace controlstest {

using namespace platform;

namespace {

// Sets up a window system over a headless device, with one plain window that holds the controls
// under test. The system owns the device, while the fixture keeps a raw pointer to it for
// scripting input and reading frames; that pointer is good only as long as the system lives.
// Controls report to the parent window, whose procedure stores each `WM_COMMAND` in `received`,
// where the tests look for it. `create` pumps the queue after making a control, so a test starts
// from a settled window.
std::unique_ptr<HeadlessDevice> makeDevice(HeadlessDevice*& raw)
{
    auto device = std::make_unique<HeadlessDevice>();
    raw = device.get();
    return device;
}

}  // namespace

// `makeDevice` fills `device` while `system` is being initialised. This relies on `device` being
// declared before `system` and having no initialiser of its own, which would otherwise overwrite
// the pointer or run at the wrong time.
ControlsFixture::ControlsFixture() : system(makeDevice(device))
{
    EXPECT_TRUE(registerEditClass(system));
    EXPECT_TRUE(registerListBoxClass(system));
    WindowClass windowClass;
    windowClass.name = "ControlsTestWindow";
    windowClass.background = rgb(255, 255, 255);
    windowClass.proc = [this](Window* window, unsigned message, WParam wParam, LParam lParam) -> LResult {
        if (message == WM_COMMAND) {
            // The low word of `wParam` is the control's id, the high word the notification code,
            // and `lParam` carries the control's window pointer.
            received.push_back({loWord(static_cast<LParam>(wParam)), static_cast<unsigned>(hiWord(static_cast<LParam>(wParam))),
                                reinterpret_cast<Window*>(lParam)});
            return 0;
        }
        return system.defWindowProc(window, message, wParam, lParam);
    };
    EXPECT_TRUE(system.registerClass(std::move(windowClass)));
    CreateParams params;
    params.className = "ControlsTestWindow";
    // A popup at 0,0 without a border has its client area at the surface's origin, and `at`
    // depends on that.
    params.style = WS_POPUP | WS_VISIBLE;
    params.x = 0;
    params.y = 0;
    params.width = 320;
    params.height = 240;
    parent = system.createWindow(params);
    EXPECT_NE(parent, nullptr);
}

Window* ControlsFixture::create(std::string_view className, std::uint32_t style, Rect rect, int id,
                               std::string_view text)
{
    CreateParams params;
    params.className = className;
    params.text = text;
    params.style = WS_CHILD | WS_VISIBLE | style;
    params.x = rect.left;
    params.y = rect.top;
    params.width = rect.width();
    params.height = rect.height();
    params.parent = parent;
    params.id = id;
    Window* control = system.createWindow(params);
    EXPECT_NE(control, nullptr);
    pump();
    return control;
}

Point ControlsFixture::at(const Window* control, Point client) const
{
    // Adds the control's place in the parent, the offset of its client area within its outer
    // rectangle (its border) and the point itself.
    return control->rect().topLeft() + control->clientArea().topLeft() + client;
}

LResult ControlsFixture::send(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    return system.sendMessage(window, message, wParam, lParam);
}

std::string ControlsFixture::textOf(Window* window)
{
    const auto length = static_cast<std::size_t>(send(window, WM_GETTEXTLENGTH));
    // One byte more than the length, for the terminating null; the result is cut to the count that
    // `WM_GETTEXT` returns, which leaves the null out.
    std::vector<char> buffer(length + 1);
    const LResult n = send(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LParam>(buffer.data()));
    return {buffer.data(), static_cast<std::size_t>(n)};
}

std::vector<Notification> ControlsFixture::notifications(unsigned code) const
{
    std::vector<Notification> matching;
    for (const Notification& n : received) {
        if (n.code == code) {
            matching.push_back(n);
        }
    }
    return matching;
}

const Bitmap& ControlsFixture::frame() const
{
    const Bitmap* presented = device->frame(parent);
    if (presented == nullptr) {
        ADD_FAILURE() << "the test window presented no frame";
        // Static, because the caller gets a reference that must stay valid after the return.
        static const Bitmap none;
        return none;
    }
    return *presented;
}

}  // namespace controlstest
