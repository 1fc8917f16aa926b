// SPDX-License-Identifier: GPL-3.0-or-later
// A small program over the real screen: what the CI window check expects of
// the game (a window "Kovani", a dark green board with cards, F2 deals, the
// close button ends it with status 0, a second start raises the first), in
// a few lines, so that the device and the check can be tried on their own.

#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SingleInstance.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/WindowSystem.h"

#include <cstdio>
#include <optional>

using namespace platform;

namespace {

int deals = 0;

LResult boardProc(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    WindowSystem& system = ui();
    switch (message) {
    case WM_PAINT: {
        PaintDC paint(system, *window);
        for (int column = 0; column < 10; ++column) {
            const Rect card = Rect::ofSize(10 + column * 66, 10 + 4 * (deals % 10), 56, 56);
            paint.dc().fillRect(card, Brush::solid(rgb(255, 255, 255)));
            paint.dc().frameRect(card, Brush::black());
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_F2) {
            ++deals;
            system.invalidateRect(window, nullptr, true);
        }
        return 0;
    case WM_DESTROY:
        system.postQuitMessage(0);
        return 0;
    default:
        return system.defWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

int main()
{
    SingleInstance::Outcome claim = SingleInstance::Outcome::Unavailable;
    std::optional<SingleInstance> instance = SingleInstance::claim(SingleInstance::sessionName(), claim);
    if (claim == SingleInstance::Outcome::AnotherRunning) {
        return 0;
    }
    std::string error;
    std::unique_ptr<SdlDevice> device = SdlDevice::open(&error);
    if (!device) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SdlDevice& screen = *device;
    int status = 0;
    {
        WindowSystem system(std::move(device));
        system.registerClass({"KovaniDemo", CS_DBLCLKS, boardProc, CursorShape::Arrow, rgb(0, 128, 0)});
        CreateParams params;
        params.className = "KovaniDemo";
        params.text = "Kovani";
        params.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
        params.width = 675;
        params.height = 600;
        Window* main = system.createWindow(params);
        if (main == nullptr) {
            std::fprintf(stderr, "kovani_sdl_demo: no window\n");
            status = 1;
        } else {
            system.showWindow(main, SW_SHOW);
            system.updateWindow(main);
            if (instance) {
                screen.acceptRequests(*instance, [&system, main](const std::string&) { system.bringWindowToTop(main); });
            }
            Msg msg;
            while (system.getMessage(msg)) {
                system.translateMessage(msg);
                system.dispatchMessage(msg);
            }
            status = static_cast<int>(msg.wParam);
        }
        // The listener pushes events into SDL, which ends with the system.
        instance.reset();
    }
    return status;
}
