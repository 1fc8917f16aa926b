// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A GameHost that records what the rules asked for, and a clock that stands
// still, for tests of the rules without a window.

#include "engine/GameHost.h"
#include "engine/Random.h"

#include <map>
#include <string>
#include <vector>

namespace kovani::test {

// Stands in for the window and the clock: each call on the host appends to a list or sets a map
// entry, which a test reads back afterwards. Nothing is cleared between calls, so a host reused
// over several moves holds the calls of them all.
class FixedClock : public Clock {
public:
    explicit FixedClock(std::int64_t seconds) : seconds_(seconds) {}
    [[nodiscard]] std::int64_t secondsNow() const override { return seconds_; }
    void set(std::int64_t seconds) { seconds_ = seconds; }

private:
    std::int64_t seconds_;
};

struct DrawnImage {
    int id;
    int x;
    int y;
    // Lets a test compare the whole drawn list, order included, with an expected one.
    bool operator==(const DrawnImage&) const = default;
};

struct ShownMessage {
    Message message;
    MessageIcon icon;
    bool beep;
};

class FakeHost : public GameHost {
public:
    // Faces and bitmap numbers go into the same list, so an entry does not tell which call made
    // it.
    void drawCardNow(std::uint16_t face, int x, int y) override { drawn.push_back({face, x, y}); }
    void drawBitmapNow(int bitmapId, int x, int y) override { drawn.push_back({bitmapId, x, y}); }
    // Keeps the last state only; a command never set has no entry, so menu.at() throws for it.
    void setMenuItemEnabled(int commandId, bool enabled) override { menu[commandId] = enabled; }
    MessageAnswer showMessage(Message message, MessageIcon icon, MessageButtons, bool beep) override
    {
        messages.push_back({message, icon, beep});
        return answer;
    }
    void createSprite(int height) override { sprite.push_back("create " + std::to_string(height)); }
    void glideSprite(int fromX, int fromY) override
    {
        sprite.push_back("glide " + std::to_string(fromX) + "," + std::to_string(fromY));
    }
    void releaseSprite() override { sprite.push_back("release"); }
    void releaseCapture() override { sprite.push_back("release capture"); }

    // One list for sprite calls and capture release, so their order shows: "create 56", "glide
    // 80,90", "release", "release capture".
    std::vector<std::string> sprite;
    std::vector<DrawnImage> drawn;
    std::map<int, bool> menu;
    std::vector<ShownMessage> messages;
    // Returned for every message, whichever buttons it offers; set it before the call.
    MessageAnswer answer = MessageAnswer::Ok;
};

}  // namespace kovani::test
