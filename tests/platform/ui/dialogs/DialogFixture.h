// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A window system over the headless device with a shown main window that
// owns the dialogs, and a dialog procedure that records what it hears.

#include "platform/controls/StandardControls.h"
#include "platform/dialogs/Dialog.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace dialogtest {

using namespace platform;
using testsupport::PictureOnFailure;

struct Heard {
    unsigned message;
    WParam wParam;
    LParam lParam;
};

class DialogFixture : public ::testing::Test {
protected:
    DialogFixture()
    {
        registerButtonClass(system);
        registerStaticClass(system);
        WindowClass main;
        main.name = "TestMain";
        main.proc = [this](Window* w, unsigned m, WParam wp, LParam lp) -> LResult {
            mainHeard.push_back({m, wp, lp});
            return system.defWindowProc(w, m, wp, lp);
        };
        main.background = rgb(0, 128, 0);
        system.registerClass(std::move(main));
        owner = system.createWindow(child("TestMain", "Main", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                          Rect::ofSize(100, 50, 640, 480), nullptr, 0));
        system.pumpUntilIdle();
    }

    static CreateParams child(std::string_view className, std::string_view text, std::uint32_t style, Rect r,
                              Window* parent, int id)
    {
        CreateParams p;
        p.className = className;
        p.text = text;
        p.style = style;
        p.x = r.left;
        p.y = r.top;
        p.width = r.width();
        p.height = r.height();
        p.parent = parent;
        p.id = id;
        return p;
    }

    // A procedure that records every message, runs `script` with the dialog
    // at WM_INITDIALOG (to queue its input) and ends the dialog with the id
    // of any command for which `ends` says so.
    DialogProc recorder(std::function<void(Window*)> script, std::function<bool(int)> ends = [](int) { return true; })
    {
        return [this, script, ends](Window* dialog, unsigned m, WParam wp, LParam lp) -> LResult {
            heard.push_back({m, wp, lp});
            if (m == WM_INITDIALOG) {
                if (script) {
                    script(dialog);
                }
                return 1;
            }
            if (m == WM_COMMAND && ends(static_cast<int>(wp & 0xFFFF))) {
                endDialog(dialog, static_cast<int>(wp & 0xFFFF));
                return 1;
            }
            return 0;
        };
    }

    // Runs f inside the modal loop once everything queued before it has been
    // handled: a call step alone runs as soon as the loop reads the script,
    // ahead of the input read with it, and the wait holds it back.
    HeadlessDevice& then(std::function<void()> f) { return device->wait(0).call(std::move(f)); }

    [[nodiscard]] std::vector<int> commands() const
    {
        std::vector<int> ids;
        for (const Heard& h : heard) {
            if (h.message == WM_COMMAND) {
                ids.push_back(static_cast<int>(h.wParam & 0xFFFF));
            }
        }
        return ids;
    }

    // The middle of a control, in its dialog's surface (which is its client
    // area: dialogs have no menu).
    [[nodiscard]] static Point centreOf(Window* control)
    {
        const Rect r = control->rect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // Declared before the system, which sends WM_DESTROY as it goes.
    std::vector<Heard> heard;
    std::vector<Heard> mainHeard;
    std::unique_ptr<HeadlessDevice> ownedDevice = std::make_unique<HeadlessDevice>();
    HeadlessDevice* device = ownedDevice.get();
    WindowSystem system{std::move(ownedDevice)};
    Window* owner = nullptr;
};

inline DialogTemplate dialogOf(std::string name, Rect units, std::string caption,
                               std::vector<DialogItemTemplate> items)
{
    DialogTemplate t;
    t.name = std::move(name);
    t.x = units.left;
    t.y = units.top;
    t.cx = units.width();
    t.cy = units.height();
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.caption = std::move(caption);
    t.items = std::move(items);
    return t;
}

inline DialogItemTemplate button(int id, std::string text, int x, std::uint32_t style)
{
    return {"BUTTON", std::move(text), id, x, 60, 40, 14, style};
}

}  // namespace dialogtest
