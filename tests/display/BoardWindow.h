// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A headless window that erases and paints like the game's main window, for
// tests of the board display: a window system over the headless device, the
// card images, and a dealt game.

#include "display/Board.h"
#include "engine/NewGame.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/ui/WindowSystem.h"
#include "resources/Resources.h"

#include <memory>

namespace kovani::test {

class StoppedClock : public Clock {
public:
    [[nodiscard]] std::int64_t secondsNow() const override { return seconds; }
    std::int64_t seconds = 1'234'567;
};

class BoardWindow {
public:
    // A client area `height` pixels tall (the game's is 560).
    explicit BoardWindow(int height = 560)
    {
        auto owned = std::make_unique<platform::HeadlessDevice>();
        device = owned.get();
        system = std::make_unique<platform::WindowSystem>(std::move(owned));
        images.loadFaceImages();
        platform::WindowClass board;
        board.name = "Board";
        board.proc = [this](platform::Window* w, unsigned m, platform::WParam wp, platform::LParam lp) {
            return proc(w, m, wp, lp);
        };
        system->registerClass(board);
        platform::CreateParams params;
        params.className = "Board";
        params.style = platform::WS_VISIBLE;
        params.x = 0;
        params.y = 0;
        params.width = 675;
        params.height = height;
        window = system->createWindow(params);
        initColumnX(state);
        resetGame(state, random, clock);
    }

    void deal()
    {
        clearGame(state);
        shuffleDeck(state, random, clock);
        resetGame(state, random, clock);
        dealOpening(state, settings.backId());
        state.gameRunning = 1;
        repaintAll(window);
    }

    [[nodiscard]] const platform::Bitmap& pixels() const { return window->surface(); }

    // A white strip with a border along the bottom of the board, sized as
    // the game's status strip: 675 x 20 inside its border.
    platform::Window* addStatusStrip()
    {
        platform::WindowClass stripClass;
        stripClass.name = "Strip";
        stripClass.background = platform::rgb(255, 255, 255);
        stripClass.proc = [](platform::Window* w, unsigned m, platform::WParam wp, platform::LParam lp) {
            return platform::ui().defWindowProc(w, m, wp, lp);
        };
        system->registerClass(stripClass);
        platform::CreateParams params;
        params.className = "Strip";
        params.style = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_BORDER;
        params.parent = window;
        params.x = -1;
        params.y = 539;
        params.width = 677;
        params.height = 22;
        return system->createWindow(params);
    }

    platform::LResult proc(platform::Window* w, unsigned m, platform::WParam wp, platform::LParam lp)
    {
        switch (m) {
        case platform::WM_ERASEBKGND:
            fillBackground(*reinterpret_cast<platform::DeviceContext*>(wp), w->clientRect(), settings);
            return 1;
        case platform::WM_PAINT: {
            platform::PaintDC paint(*system, *w);
            paintBoard(w, paint.dc(), state, settings, images);
            return 0;
        }
        default:
            return system->defWindowProc(w, m, wp, lp);
        }
    }

    platform::HeadlessDevice* device = nullptr;
    std::unique_ptr<platform::WindowSystem> system;
    CardImages images{resources::kovaniResources()};
    GameState state;
    Settings settings;
    GameRandom random;
    StoppedClock clock;
    platform::Window* window = nullptr;
};

}  // namespace kovani::test
