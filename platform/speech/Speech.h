// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Speech: short phrases said aloud by the desktop's speech service, for a
// player who plays by ear. Each phrase cuts off whatever is still being
// said. Nothing here waits on the service: phrases go to it from a thread of
// their own, in order.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Speech {
public:
    virtual ~Speech() = default;
    // Says `phrase` (UTF-8), cutting off what is still being said. Returns at
    // once; an empty phrase only cuts off.
    virtual void say(std::string_view phrase) = 0;
    // Cuts off what is being said.
    virtual void stop() = 0;
};

// What the speech service reports that the player should know, once: that
// it cannot be reached, and why.
using SpeechTrouble = std::function<void(const std::string& reason)>;

// A connection to the desktop's speech service (Speech Dispatcher, at
// SPEECHD_ADDRESS or else its usual place, where it is started when it is
// installed and not running), opened on its own thread when the first phrase
// comes. When the service cannot be reached `trouble` is called once, on that
// thread, and the phrases are dropped from then on.
[[nodiscard]] std::unique_ptr<Speech> openSpeechService(std::string clientName, SpeechTrouble trouble);

// Whether the desktop's screen reader is on (the session bus's
// org.a11y.Status ScreenReaderEnabled); nothing when there is no session bus
// or no answer within `timeout`.
[[nodiscard]] std::optional<bool> screenReaderEnabled(std::chrono::milliseconds timeout);

}  // namespace platform
