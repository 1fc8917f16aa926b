// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A plain top-level window holding the controls under test, which records
// the WM_COMMAND notifications they send it, over the headless device.

#include "platform/headless/HeadlessDevice.h"
#include "platform/ui/WindowSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace controlstest {

struct Notification {
    int id = 0;
    unsigned code = 0;
    platform::Window* from = nullptr;

    friend bool operator==(const Notification&, const Notification&) = default;
};

class ControlsFixture : public ::testing::Test {
protected:
    ControlsFixture();

    // A visible child control of the test window; `at` is its outer rectangle
    // in the window's client area.
    platform::Window* create(std::string_view className, std::uint32_t style, platform::Rect at, int id,
                             std::string_view text = {});

    // A point of a control's client area as a position in the test window's
    // surface, where the device's script clicks.
    [[nodiscard]] platform::Point at(const platform::Window* control, platform::Point client) const;

    platform::LResult send(platform::Window* window, unsigned message, platform::WParam wParam = 0,
                                         platform::LParam lParam = 0);
    [[nodiscard]] std::string textOf(platform::Window* window);
    // The notifications with the given code.
    [[nodiscard]] std::vector<Notification> notifications(unsigned code) const;

    void pump() { system.pumpUntilIdle(); }
    // The test window's last presented frame.
    [[nodiscard]] const platform::Bitmap& frame() const;

    platform::HeadlessDevice* device;
    platform::WindowSystem system;
    platform::Window* parent = nullptr;
    std::vector<Notification> received;
};

}  // namespace controlstest
