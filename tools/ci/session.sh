# SPDX-License-Identifier: GPL-3.0-or-later
# What the CI checks of the real program share, sourced by them after they
# set `check` (how a failure names the check) and `here` (this folder): a
# scratch folder removed at the end with the game and the Xvfb still
# running, the failure report, the tools, the window closer, a private Xvfb,
# the wait for the game's end, and the comparison of two saved games.

work=$(mktemp -d "${TMPDIR:-/tmp}/kovani-check.XXXXXX")
xvfb_pid=""
game_pid=""

# Ends the private Xvfb, if one runs.
stop_xvfb() {
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    fi
}

cleanup() {
    if [[ -n "$game_pid" ]] && kill -0 "$game_pid" 2>/dev/null; then
        kill "$game_pid" 2>/dev/null
    fi
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $check: $*"
    if [[ -s "$work/game.log" ]]; then
        echo "--- program output ---"
        cat "$work/game.log"
    fi
    exit 1
}

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed"
    done
}

# $work/xclose WINDOW asks a window to close as a desktop's close button does.
build_xclose() {
    cc -O -o "$work/xclose" "$here/xclose.c" -lX11 || fail "cannot build xclose (libx11-dev missing?)"
}

# Starts Xvfb with a screen of $1 (WIDTHxHEIGHT) on a display it picks
# itself (its number comes on fd 3) and makes it the display of what runs.
start_xvfb() {
    # The number of a display started earlier must not be taken for this one's.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s "$work/display" ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        sleep 0.1
    done
    [[ -s "$work/display" ]] || fail "Xvfb gave no display number"
    export DISPLAY=":$(head -n1 "$work/display")"
    unset WAYLAND_DISPLAY
}

# Two saved games hold the same game: the same bytes but for the elapsed
# time (the word at offset 10), which runs while a check plays. What differs
# goes to $work/cmp.log.
same_game() {
    if [[ $(stat -c %s "$1") -ne $(stat -c %s "$2") ]]; then
        echo "lengths $(stat -c %s "$1") and $(stat -c %s "$2")" >"$work/cmp.log"
        return 1
    fi
    cmp -l "$1" "$2" | awk '$1 != 11 && $1 != 12 { printf "offset %d: %s, not %s; ", $1 - 1, $3, $2 }' >"$work/cmp.log"
    [[ ! -s "$work/cmp.log" ]]
}

# Waits up to 10 s for the program to end after $1, with status $2 (0
# unless given).
wait_end() {
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the program did not end within 10 s of $1"
    wait "$game_pid"
    local status=$?
    game_pid=""
    [[ $status -eq ${2:-0} ]] || fail "the program ended with status $status, not ${2:-0}, after $1"
}
