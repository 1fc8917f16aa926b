#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test: the unit
# and headless tests, a short run of the timings, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short fuzzing of every
# file reader, and the real program in a virtual X display (its window, the
# kept game through every way of ending, the same game as a Wayland client
# under weston, its window and dialogs under a window manager on two screens,
# each of its windows destroyed by another client, and the installed game), a
# phrase said through the speech backend to the real speech service and its
# sound measured, and the Debian package built, checked by lintian and built
# again to the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

# What players and packagers build, with warnings as errors for us.
tools/setup.sh build -DCMAKE_BUILD_TYPE=Release -DKOVANI_WERROR=ON -DKOVANI_BUILD_TESTS=ON

# A configuration without options, as a packager runs it, builds Release.
plain=$(mktemp -d "${TMPDIR:-/tmp}/kovani-plain.XXXXXX")
cmake -S . -B "$plain" -DKOVANI_BUILD_TESTS=OFF >/dev/null
if ! grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$plain/CMakeCache.txt"; then
    echo "FAIL: a configuration without a build type does not build Release"
    exit 1
fi
rm -rf "$plain"

cmake --build build -j2
# Under a virtual display, so that the tests of the real screen run too.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j2

# The timings of the hot paths, run once briefly so that they keep working;
# it fails only when a drag step allocates, never on a time.
# Google Benchmark 1.8 gave the time its unit (0.01s); 1.7 takes a number.
if [ -x build/bin/board_bench ]; then
    min_time=0.01
    if pkg-config --atleast-version=1.8 benchmark; then min_time=0.01s; fi
    build/bin/board_bench --benchmark_min_time="$min_time"
fi

# A short run of the solver's benchmark: every winning line it finds is
# played in the game, and a line that does not win fails the run.
build/bin/kvnsolve --bench 1 25 --limit 2 | tail -n 4

# The sanitizers watch our code; the X11 and font libraries stay outside.
tools/setup.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DKOVANI_WERROR=ON -DKOVANI_SANITIZE=ON -DKOVANI_BUILD_SDL=OFF
cmake --build build-asan -j2
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j2

# Every reader of the game's files fuzzed briefly from its seeds, in a clang
# build of only what the fuzz targets need (tools/fuzz.sh; longer runs by hand).
tools/fuzz.sh all 12

WINDOW_CHECK_OUT=build tools/ci/window-check.sh build/bin/kovani
tools/ci/kept-game-check.sh build/bin/kovani
WAYLAND_CHECK_OUT=build tools/ci/wayland-check.sh build/bin/kovani
tools/ci/fit-check.sh build/bin/kovani
tools/ci/vanish-check.sh build/bin/kovani
tools/ci/install-check.sh build
tools/ci/speech-check.sh build

# Every source file names its licence; the Debian package builds with its
# tests, is hardened, gives the same bytes when built again elsewhere, and
# passes lintian (tools/package.sh).
tools/ci/licence-check.sh
tools/package.sh --twice
