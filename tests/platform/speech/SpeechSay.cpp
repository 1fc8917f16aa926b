// SPDX-License-Identifier: GPL-3.0-or-later
// speech_say PHRASE: says the phrase through the game's speech backend and
// ends once the service has it; what tools/ci/speech-check.sh listens to.
// Ends with 1 when the service reports trouble or does not take the phrase
// within ten seconds.

#include "platform/speech/SpeechService.h"

#include <atomic>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: speech_say PHRASE\n");
        return 2;
    }
    std::atomic<bool> trouble{false};
    platform::SpeechService speech("speech_say", [&](const std::string& reason) {
        std::fprintf(stderr, "speech_say: %s\n", reason.c_str());
        trouble = true;
    });
    speech.say(argv[1]);
    const bool handedOver = speech.waitUntilHandedOver(std::chrono::seconds(10));
    if (!handedOver) {
        std::fprintf(stderr, "speech_say: the service did not take the phrase\n");
    }
    return handedOver && !trouble ? 0 : 1;
}
