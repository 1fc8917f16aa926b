// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Speech that talks to Speech Dispatcher through libspeechd. Only its
// worker thread touches the connection: say() and stop() put the phrase in
// a short queue and return, so a slow or hung service never holds up the
// caller. The worker connects when the first phrase comes; when that fails
// it reports the trouble once and drops every phrase after it. A connection
// that drops is opened again once.

#include "platform/speech/Speech.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

class SpeechService final : public Speech {
public:
    SpeechService(std::string clientName, SpeechTrouble trouble);
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;
    // Takes at most about a second, whatever the service does: a worker
    // still waiting on the service then is left to end by itself.
    ~SpeechService() override;

    void say(std::string_view phrase) override;
    void stop() override;

    // Waits until every phrase said so far has been handed to the service
    // or dropped; false when `timeout` passed first. For tests.
    [[nodiscard]] bool waitUntilHandedOver(std::chrono::milliseconds timeout);

    // At most this many phrases wait for the worker; a phrase said when the
    // queue is full pushes out the oldest, which would be cut off at once.
    static constexpr std::size_t queueLimit = 16;

    // What the worker shares with the object; it outlives the object when
    // the worker is left behind.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

// The phrase as the service can take it: bytes that are not UTF-8 become
// U+FFFD, and control characters other than tabs and line ends spaces.
[[nodiscard]] std::string speakableText(std::string_view phrase);

}  // namespace platform
