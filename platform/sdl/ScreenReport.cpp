// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/ScreenReport.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace platform::sdl {

namespace {

bool reporting()
{
    // The environment is read once, at the first call; later changes to the variable have no
    // effect. An empty value counts as unset.
    static const bool asked = [] {
        const char* value = std::getenv("KOVANI_REPORT_SCREEN");
        return value != nullptr && *value != '\0';
    }();
    return asked;
}

long long nanoseconds(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    // The seconds are widened before multiplying, so the product is computed in long long: 2 s and
    // 5 ns give 2000000005.
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

}  // namespace

void reportFirstIdle()
{
    static bool said = false;
    // said is set only when a line is really written.
    if (!reporting() || said) {
        return;
    }
    said = true;
    std::fprintf(stderr, "kovani: first frame monotonic_ns=%lld cpu_ns=%lld\n", nanoseconds(CLOCK_MONOTONIC),
                 nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
}

void reportScreenUpdate()
{
    if (reporting()) {
        std::fprintf(stderr, "kovani: screen update monotonic_ns=%lld\n", nanoseconds(CLOCK_MONOTONIC));
    }
}

}  // namespace platform::sdl
