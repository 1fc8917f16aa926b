// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game's pseudo-random numbers: numbers 0..32767, seeded from the time of
// day in seconds. The rules only scale the numbers they draw; which numbers
// come is the generator's own business, so the rules take any Random: the
// game plays with GameRandom, and a test can script the draws it needs.

#include <cstdint>

namespace kovani {

class Random {
public:
    static constexpr int kMax = 32767;

    virtual ~Random() = default;

    virtual void seed(std::uint32_t value) = 0;

    // The next number, 0..32767.
    virtual int next() = 0;
};

// The game's generator: a linear congruential sequence. Only the scaling of
// its numbers matters to the rules; the sequence itself is ours.
class GameRandom final : public Random {
public:
    void seed(std::uint32_t value) override { state_ = value; }

    int next() override
    {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t state_ = 1;
};

// The time of day in whole seconds. The shell gives the real clock; tests
// give a fixed one, so a seeded deal is repeatable without any special path.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::int64_t secondsNow() const = 0;
    // A finer reading for what must differ between two moments of the same
    // second (the number of a deal); a fixed clock gives its seconds.
    [[nodiscard]] virtual std::uint64_t ticksNow() const { return static_cast<std::uint64_t>(secondsNow()); }
};

}  // namespace kovani
