#pragma once

// The game's pseudo-random generator: numbers 0..32767 from a linear
// congruential sequence, seeded from the time of day in seconds. Only the
// scaling of its numbers matters to the rules; the sequence itself is ours.

#include <cstdint>

namespace kovani {

class Random {
public:
    static constexpr int kMax = 32767;

    void seed(std::uint32_t value) { state_ = value; }

    // The next number, 0..32767.
    int next()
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
};

}  // namespace kovani
