// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlBeep.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::sdl {

SdlBeep::~SdlBeep()
{
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::vector<std::int16_t> SdlBeep::tone()
{
    constexpr int count = kSampleRate * kDurationMs / 1000;
    constexpr int ramp = kSampleRate * 5 / 1000;  // 5 ms in and out
    constexpr double amplitude = 0.3 * 32767.0;
    std::vector<std::int16_t> samples(count);
    for (int i = 0; i < count; ++i) {
        const double envelope = std::min({1.0, static_cast<double>(i) / ramp, static_cast<double>(count - 1 - i) / ramp});
        const double phase = 2.0 * std::numbers::pi * kFrequencyHz * i / kSampleRate;
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(amplitude * envelope * std::sin(phase)));
    }
    return samples;
}

void SdlBeep::play()
{
    if (!tried_) {
        tried_ = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return;
        }
        subsystemStarted_ = true;
        // A driver that knows there is no output at all (no sound card) is
        // not asked to open one: the attempt only fills the terminal with
        // the sound library's complaints. -1 means it cannot tell, so we try.
        if (SDL_GetNumAudioDevices(0) == 0) {
            return;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = kSampleRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 512;
        // SDL converts to whatever the device takes, so the tone is made once.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device_ == 0) {
            return;
        }
        samples_ = tone();
        SDL_PauseAudioDevice(device_, 0);
    }
    if (device_ == 0) {
        return;
    }
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
}

}  // namespace platform::sdl
