// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The short beep, through SDL audio. The sound device is opened at the first
// beep, not at start-up, so a game that never beeps never touches audio;
// where no device can be opened (a server, CI) every beep is silently
// skipped and the device is not asked again.

#include <SDL_audio.h>

#include <cstdint>
#include <vector>

namespace platform::sdl {

class SdlBeep {
public:
    SdlBeep() = default;
    SdlBeep(const SdlBeep&) = delete;
    SdlBeep& operator=(const SdlBeep&) = delete;
    ~SdlBeep();

    // Starts the tone and returns at once; the sound plays on SDL's audio
    // thread. A beep during a beep starts the tone again.
    void play();

    // Whether a sound device was opened (false before the first beep).
    [[nodiscard]] bool open() const { return device_ != 0; }

    static constexpr int kSampleRate = 22050;
    static constexpr int kFrequencyHz = 880;
    static constexpr int kDurationMs = 100;

    // The tone as signed 16-bit mono samples at kSampleRate, with short
    // ramps at both ends so that it starts and stops without a click.
    [[nodiscard]] static std::vector<std::int16_t> tone();

private:
    bool tried_ = false;
    bool subsystemStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::vector<std::int16_t> samples_;
};

}  // namespace platform::sdl
