#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# and headless tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the real program in a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh build -DCMAKE_BUILD_TYPE=Release -DKOVANI_WERROR=ON
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2

# The sanitizers watch our code; the X11 and font libraries stay outside.
tools/setup.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DKOVANI_WERROR=ON -DKOVANI_SANITIZE=ON -DKOVANI_BUILD_SDL=OFF
cmake --build build-asan -j2
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j2

WINDOW_CHECK_OUT=build tools/ci/window-check.sh build/bin/kovani
