#!/usr/bin/env bash
# The CI check of the real program on a real (virtual) screen.
#
#   tools/ci/window-check.sh PROGRAM
#
# Starts a private Xvfb, runs PROGRAM with a fresh home folder, waits for its
# window "Kovani", checks that a second start ends at once with status 0 and
# leaves one window, presses F2, captures the window and checks the board on
# the screenshot, then closes the window as a desktop's close button does and
# expects the program to end with status 0.
#
# Needs: Xvfb (xvfb), xdotool, import and convert (imagemagick), cc and the
# X11 headers (libx11-dev), python3.
# Environment: WINDOW_CHECK_OUT   folder for the screenshot (default: .)
#              WINDOW_CHECK_SPOT  X,Y of bare board on the window (default:
#                                 the middle)
set -u

program=${1:-}
if [[ -z "$program" || ! -x "$program" ]]; then
    echo "usage: $0 PROGRAM (an executable file)" >&2
    exit 2
fi
program=$(realpath "$program")
here=$(cd "$(dirname "$0")" && pwd)
out=$(realpath "${WINDOW_CHECK_OUT:-.}")
mkdir -p "$out"
shot="$out/window-check.png"

work=$(mktemp -d "${TMPDIR:-/tmp}/kovani-window-check.XXXXXX")
xvfb_pid=""
game_pid=""

cleanup() {
    if [[ -n "$game_pid" ]] && kill -0 "$game_pid" 2>/dev/null; then
        kill "$game_pid" 2>/dev/null
    fi
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: window check of $program: $*"
    if [[ -s "$work/game.log" ]]; then
        echo "--- program output ---"
        cat "$work/game.log"
    fi
    exit 1
}

for tool in Xvfb xdotool import convert cc python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

cc -O -o "$work/xclose" "$here/xclose.c" -lX11 || fail "cannot build xclose (libx11-dev missing?)"

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"

find_windows() {
    xdotool search --onlyvisible --name '^Kovani$' 2>/dev/null
}

"$program" >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kovani$' 2>/dev/null | head -n1)
[[ -n "$window" ]] || fail "no visible window named Kovani within 20 s"
kill -0 "$game_pid" 2>/dev/null || fail "the program ended after opening its window"

# A second start raises the first and ends at once.
timeout 10 "$program" >"$work/second.log" 2>&1
second=$?
[[ $second -eq 0 ]] || fail "a second start ended with status $second (124: it did not end within 10 s)"
sleep 0.5
count=$(find_windows | wc -l)
[[ $count -eq 1 ]] || fail "$count windows named Kovani after a second start, expected 1"
kill -0 "$game_pid" 2>/dev/null || fail "the first program ended when the second started"

# Deal a new game, let the drawing settle, and look at the board.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key F2
sleep 1.5
import -window "$window" "PNG24:$shot" || fail "cannot capture window $window"
convert "$shot" -depth 8 "$work/shot.ppm" || fail "cannot convert the screenshot"
python3 "$here/check-board.py" "$work/shot.ppm" ${WINDOW_CHECK_SPOT:+"$WINDOW_CHECK_SPOT"} \
    || fail "the board on $shot is not as expected"

# Close it as the desktop's close button does, and expect a clean end.
"$work/xclose" "$window" || fail "cannot send WM_DELETE_WINDOW to window $window"
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
    fail "the program did not end within 10 s of the close request"
fi
wait "$game_pid"
status=$?
game_pid=""
[[ $status -eq 0 ]] || fail "the program ended with status $status after the close request"

echo "PASS: window check of $program (screenshot: $shot)"
