#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The CI check of the real program as a native Wayland client.
#
#   tools/ci/wayland-check.sh PROGRAM
#
# In a private Xvfb without a window manager, plays a restored game under
# X11 first: captures the window, clicks the stock, captures it again and
# ends the game with Alt+X, which keeps it. Then starts weston on the same
# Xvfb (its X11 back end gives it a seat: a pointer and a keyboard, from
# xdotool) and plays the same game with PROGRAM as a Wayland client alone
# (WAYLAND_DISPLAY set, DISPLAY unset): finds the window's picture on the
# screen, the X11 capture pixel for pixel, clicks the stock and finds the
# second capture, presses Alt+X and expects a clean end that keeps the same
# game as under X11, with no X window of its own on the way. Last, both
# open at a remembered size of 1.6 times the classic one and draw the same
# pixels, and the size is remembered again. And without EGL, which SDL
# needs for a Wayland window, the program says so and ends; and when weston
# ends under a game in play, the game ends too and keeps it.
#
# Environment: WAYLAND_CHECK_OUT   a folder to keep the last screenshot
#                                  under weston in (wayland-check.png)
#
# Needs: Xvfb, weston, xdotool, import and convert (imagemagick), cc and the
# X11 headers (libx11-dev), python3.
set -u

program=${1:-}
if [[ -z "$program" || ! -x "$program" ]]; then
    echo "usage: $0 PROGRAM (an executable file)" >&2
    exit 2
fi
program=$(realpath "$program")
here=$(cd "$(dirname "$0")" && pwd)
check="Wayland check of $program"
# shellcheck source=tools/ci/session.sh
source "$here/session.sh"

weston_pid=""
stop_weston() {
    if [[ -n "$weston_pid" ]]; then
        kill "$weston_pid" 2>/dev/null
        wait "$weston_pid" 2>/dev/null
        weston_pid=""
    fi
}
trap 'stop_weston; cleanup' EXIT

need_tools Xvfb weston xdotool xwininfo import convert cc python3
build_xclose
start_xvfb 1280x1024
unset KOVANI_SCALE XDG_STATE_HOME SDL_VIDEODRIVER
export XDG_CONFIG_HOME XDG_DATA_HOME

games="$work/games"
mkdir -p "$games"
python3 "$here/make-saved-game.py" --untimed "$games/START.KVN" 7 5,6,34,9,20,45,13,1,27,40 \
    || fail "cannot write the game"

# A home of its own for each start, with a back that does not animate and,
# when given, the window's remembered size.
new_home() {
    export HOME="$work/home-$1"
    XDG_CONFIG_HOME="$HOME/.config"
    XDG_DATA_HOME="$HOME/.local/share"
    mkdir -p "$XDG_CONFIG_HOME/kovani"
    printf '[Defaults]\nDeck=2\n' >"$XDG_CONFIG_HOME/kovani/kovani.ini"
    if [[ -n "${2:-}" ]]; then
        printf '[Window]\nWidth=%s\nHeight=%s\n' "${2%x*}" "${2#*x}" >>"$XDG_CONFIG_HOME/kovani/kovani.ini"
    fi
}

kept() {
    echo "$HOME/.local/state/kovani/kept-game.kvn"
}

remembered_size() {
    awk -F= '/^Width=/ { w = $2 } /^Height=/ { h = $2 } END { print w "x" h }' \
        "$XDG_CONFIG_HOME/kovani/kovani.ini" | tr -d '\r'
}

capture_ppm() {
    convert "$1" -depth 8 "$2" || fail "cannot convert $1"
}

# --- Under X11 --------------------------------------------------------------

x11_window() {
    timeout 20 xdotool search --sync --onlyvisible --name '^Kovani - START$' 2>/dev/null | head -n1
}

new_home x11
(cd "$games" && exec "$program" START.KVN) >"$work/game.log" 2>&1 &
game_pid=$!
window=$(x11_window)
[[ -n "$window" ]] || fail "no window under X11"
sleep 0.5
import -window "$window" "PNG24:$work/x11-start.png" || fail "cannot capture the X11 window"
# The stock, at 600, 10 on the board, below the menu bar of 20 pixels.
xdotool mousemove --window "$window" 628 38 click 1
sleep 0.5
xdotool mousemove 1279 1023
sleep 0.3
import -window "$window" "PNG24:$work/x11-dealt.png" || fail "cannot capture the X11 window"
xdotool mousemove --window "$window" 300 300 key alt+x
wait_end "Alt+X under X11"
[[ -f $(kept) ]] || fail "Alt+X kept no game under X11"
cp "$(kept)" "$work/x11-kept.kvn"
cmp -s "$games/START.KVN" "$work/x11-kept.kvn" && fail "the click on the stock dealt nothing under X11"

new_home x11-large 1080x928
(cd "$games" && exec "$program" START.KVN) >"$work/game.log" 2>&1 &
game_pid=$!
window=$(x11_window)
[[ -n "$window" ]] || fail "no window at 1080x928 under X11"
sleep 0.5
import -window "$window" "PNG24:$work/x11-large.png" || fail "cannot capture the X11 window"
"$work/xclose" "$window" || fail "cannot close the X11 window"
wait_end "the close request under X11"
for shot in x11-start x11-dealt x11-large; do
    capture_ppm "$work/$shot.png" "$work/$shot.ppm"
done

# --- Under weston -----------------------------------------------------------

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="kovani-check"
weston --backend=x11-backend.so --no-config --idle-time=0 --socket="$socket" --width=1260 --height=1000 \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
    [[ -S "$XDG_RUNTIME_DIR/$socket" ]] && break
    kill -0 "$weston_pid" 2>/dev/null || fail "weston did not start: $(tail -n 5 "$work/weston.log")"
    sleep 0.1
done
[[ -S "$XDG_RUNTIME_DIR/$socket" ]] || fail "weston made no socket within 10 s"
# The compositor's own clients (its panel) settle first.
sleep 2
# weston follows the pointer from the moment it enters its window (1260 x
# 1000 in the 1280 x 1024 screen); a pointer that lay there already when the
# window came is not always seen.
xdotool mousemove 1275 1015
sleep 0.2
xdotool mousemove 1255 995
sleep 0.2
x_windows_before=$(xwininfo -root -children | grep -c '^ *0x')

# Starts the program as a Wayland client alone.
start_wayland() {
    (cd "$games" && exec env -u DISPLAY WAYLAND_DISPLAY="$socket" "$program" START.KVN) >"$work/game.log" 2>&1 &
    game_pid=$!
}

# Waits up to 20 s for the picture $1 (a PPM file) on the screen; says where
# it stands ("X Y").
wait_picture() {
    local at
    for _ in $(seq 40); do
        kill -0 "$game_pid" 2>/dev/null || fail "the program ended under weston"
        # weston draws the pointer into its picture: out of the way.
        xdotool mousemove 1255 995
        import -window root "PNG24:$work/screen.png" 2>/dev/null \
            && convert "$work/screen.png" -depth 8 "$work/screen.ppm" 2>/dev/null \
            && at=$(python3 "$here/find-picture.py" "$work/screen.ppm" "$1") && {
            echo "$at"
            return 0
        }
        sleep 0.5
    done
    return 1
}

new_home wayland
start_wayland
at=$(wait_picture "$work/x11-start.ppm") \
    || fail "under weston the window never showed the X11 window's pixels (last screen: $work/screen.png)"
read -r left top <<<"$at"
[[ $(xwininfo -root -children | grep -c '^ *0x') -eq $x_windows_before ]] \
    || fail "the program made an X window under weston: it is not a Wayland client"
xdotool mousemove $((left + 628)) $((top + 38)) click 1
sleep 0.5
wait_picture "$work/x11-dealt.ppm" >/dev/null \
    || fail "under weston a click on the stock did not deal as under X11 (last screen: $work/screen.png)"
xdotool mousemove $((left + 300)) $((top + 300))
xdotool key alt+x
wait_end "Alt+X under weston"
[[ -f $(kept) ]] || fail "Alt+X kept no game under weston"
same_game "$work/x11-kept.kvn" "$(kept)" || fail "under weston another game was kept than under X11: $(cat "$work/cmp.log")"

new_home wayland-large 1080x928
start_wayland
at=$(wait_picture "$work/x11-large.ppm") \
    || fail "under weston the window at 1080x928 did not show the X11 window's pixels (last screen: $work/screen.png)"
read -r left top <<<"$at"
xdotool mousemove $((left + 300)) $((top + 300))
xdotool key alt+x
wait_end "Alt+X under weston at 1080x928"
size=$(remembered_size)
[[ $size == 1080x928 ]] || fail "under weston the window's size was remembered as $size, not 1080x928"

# A dialog that went leaves the game whole: a click on the board after the
# About box closed (where the desktop's decorations of the box would call
# back into a window freed), then Alt+X ends it as always.
new_home wayland-dialog
start_wayland
at=$(wait_picture "$work/x11-start.ppm") \
    || fail "under weston the window did not show for the About box (last screen: $work/screen.png)"
read -r left top <<<"$at"
xdotool mousemove $((left + 300)) $((top + 300))
for round in 1 2; do
    xdotool key alt+h
    sleep 0.4
    xdotool key a
    sleep 1
    xdotool key Return
    sleep 0.5
    xdotool mousemove $((left + 300 + round)) $((top + 300)) click 1
    sleep 0.5
    kill -0 "$game_pid" 2>/dev/null || fail "under weston a click on the board after the About box closed ended the game"
done
xdotool key alt+x
wait_end "Alt+X under weston after the About box"

# Without EGL no Wayland window can be shown: the program says so and ends
# instead of running unseen.
new_home no-egl
(cd "$games" && exec env -u DISPLAY WAYLAND_DISPLAY="$socket" SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1 \
    "$program" START.KVN) >"$work/game.log" 2>&1 &
game_pid=$!
wait_end "a start without EGL" 1
grep -q 'cannot open a window.*EGL' "$work/game.log" || fail "without EGL the program did not say why it ended"

# The compositor going away ends the game, which keeps its game.
new_home lost
start_wayland
at=$(wait_picture "$work/x11-start.ppm") || fail "under weston the window did not show again (last screen: $work/screen.png)"
read -r left top <<<"$at"
xdotool mousemove $((left + 628)) $((top + 38)) click 1
wait_picture "$work/x11-dealt.ppm" >/dev/null || fail "under weston the second click on the stock did not deal"
stop_weston
wait_end "the end of weston"
[[ -f $(kept) ]] || fail "the end of weston kept no game"
same_game "$work/x11-kept.kvn" "$(kept)" || fail "the end of weston kept another game: $(cat "$work/cmp.log")"

[[ -n "${WAYLAND_CHECK_OUT:-}" ]] && mkdir -p "$WAYLAND_CHECK_OUT" && cp "$work/screen.png" "$WAYLAND_CHECK_OUT/wayland-check.png"
echo "PASS: Wayland check"
