#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the readers of the game's files: builds the fuzz targets with clang,
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/
# (only what they need), then runs each in turn for SECONDS from its seeds in
# tests/fuzz/corpus/<target> and what earlier runs kept in
# build-fuzz/corpus/<target>. Fails on any crash, leak, hang or sanitizer
# report; the input that caused it is left in build-fuzz/findings/<target>/.
#
#   tools/fuzz.sh TARGET|all SECONDS   TARGET: saved_game high_scores profile help statistics kept_game kvnconv
#   tools/fuzz.sh seeds                writes the seed corpus again
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(saved_game high_scores profile help statistics kept_game kvnconv)
usage() {
    echo "usage: tools/fuzz.sh TARGET|all SECONDS (TARGET: ${targets[*]}) | tools/fuzz.sh seeds" >&2
    exit 2
}
[ "$#" -ge 1 ] || usage
build=${KOVANI_FUZZ_BUILD:-build-fuzz}
# Absolute, as a target may change its current folder during an input.
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
seeds="$PWD/tests/fuzz/corpus"

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ tools/setup.sh "$build" -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKOVANI_WERROR=ON \
        -DKOVANI_FUZZ=ON -DKOVANI_BUILD_TESTS=OFF -DKOVANI_BUILD_SDL=OFF >/dev/null
fi

if [ "$1" = seeds ]; then
    cmake --build "$build" -j2 --target kovani_fuzz_seeds
    "$build/bin/kovani_fuzz_seeds" "$seeds"
    exit 0
fi
[ "$#" -eq 2 ] || usage
case "$2" in '' | *[!0-9]*) usage ;; esac
seconds=$2
if [ "$1" = all ]; then
    chosen=("${targets[@]}")
else
    [[ " ${targets[*]} " == *" $1 "* ]] || usage
    chosen=("$1")
fi

programs=()
for target in "${chosen[@]}"; do
    programs+=("$([ "$target" = kvnconv ] && echo kvnconv || echo "fuzz_$target")")
done
cmake --build "$build" -j2 --target "${programs[@]}"

# The files the targets make go to memory when it can be had: the game
# flushes every file it saves to the disk, and a disk would set the pace.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch=$(mktemp -d /dev/shm/kovani-fuzz.XXXXXX)
else
    mkdir -p "$build/tmp"
    scratch=$(mktemp -d "$build/tmp/kovani-fuzz.XXXXXX")
fi
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
# A smaller quarantine than the default keeps a long run of the whole game
# well inside libFuzzer's memory limit; freed memory still waits in it.
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
for target in "${chosen[@]}"; do
    echo "== $target: $seconds seconds"
    findings="$build/findings/$target"
    mkdir -p "$findings" "$build/corpus/$target"
    log="$build/findings/$target.log"
    if [ "$target" = kvnconv ]; then
        if ! python3 tests/fuzz/kvnconv_fuzz.py "$build/bin/kvnconv" "$seeds/kvnconv" "$seconds" \
            "$findings" 2>&1 | tee "$log"; then
            failed+=("$target")
        fi
        continue
    fi
    dictionary=()
    if [ -f "tests/fuzz/$target.dict" ]; then
        dictionary=("-dict=$PWD/tests/fuzz/$target.dict")
    fi
    # New inputs go to the first folder only: the seeds stay as committed.
    if ! "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "${dictionary[@]}" \
        "$build/corpus/$target" "$seeds/$target" >"$log" 2>&1; then
        failed+=("$target")
        tail -n 60 "$log"
    elif grep -qE 'runtime error|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer' "$log"; then
        failed+=("$target")
        grep -m 5 -E 'runtime error|ERROR: ' "$log"
    fi
    grep -E '^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units' "$log" || true
    echo "corpus: $(find "$build/corpus/$target" -type f | wc -l) kept + $(find "$seeds/$target" -type f | wc -l) seeds"
done

if [ "${#failed[@]}" -gt 0 ]; then
    echo "FAIL: fuzzing found faults in: ${failed[*]} (inputs in $build/findings/)"
    exit 1
fi
echo "fuzzing: no findings"
