#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game's window and its dialogs under a window manager (openbox) on a
# 1920 x 1080 and a 1280 x 1024 screen.
#
#   tools/ci/fit-check.sh PROGRAM
#
# Starts the game at the classic size, with --scale 2 and --scale 3, with a
# remembered size of 2400 x 1400 and remembered maximised. Each time the
# window must lie wholly on the screen with the frame the window manager
# gives it; the About box must be drawn at the scale the board is shown at
# (its classic size times the board's scale), and a click on its Ok button,
# found at that scale, must close it. The window is then closed as the
# desktop's close button does and the program must end with status 0.
#
# Needs: Xvfb (xvfb), openbox, xdotool, xprop and xwininfo (x11-utils), cc and the X11
# headers (libx11-dev), python3.
set -u

program=${1:-}
if [[ -z "$program" || ! -x "$program" ]]; then
    echo "usage: $0 PROGRAM (an executable file)" >&2
    exit 2
fi
program=$(realpath "$program")
here=$(cd "$(dirname "$0")" && pwd)
check="fit check of $program"
# shellcheck source=tools/ci/session.sh
source "$here/session.sh"

need_tools Xvfb openbox xdotool xprop xwininfo cc python3
build_xclose

# X Y WIDTH HEIGHT of a window's own area, and LEFT RIGHT TOP BOTTOM of the
# frame the window manager put round it.
geometry() {
    # xwininfo, as xdotool counts the frame in twice under some window managers.
    xwininfo -id "$1" 2>/dev/null | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
        END { print x + 0, y + 0, w + 0, h + 0 }'
}
frame() {
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ','
}

# Waits up to 5 s for a visible window named $1 and prints its id.
window_named() {
    timeout 5 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1
}

about_size=""
run_case() {
    local screen=$1 name=$2
    shift 2
    local folder="$work/$screen-$name"
    local ini="$folder/home/.config/kovani/kovani.ini"
    mkdir -p "${ini%/*}"
    cd "$folder" || fail "cannot enter $folder"
    case $name in
    remembered) printf '[Window]\nWidth=2400\nHeight=1400\nMaximized=0\n' >"$ini" ;;
    maximised) printf '[Window]\nWidth=675\nHeight=580\nMaximized=1\n' >"$ini" ;;
    esac
    HOME="$folder/home" XDG_CONFIG_HOME="$folder/home/.config" XDG_STATE_HOME="$folder/home/.state" \
        XDG_RUNTIME_DIR="$folder" "$program" "$@" >"$work/game.log" 2>&1 &
    game_pid=$!
    local window
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kovani - Deal [0-9]+$' 2>/dev/null | head -n1)
    [[ -n "$window" ]] || fail "$screen $name: no window \"Kovani - Deal N\" within 20 s"
    # The window manager tells the frame a moment after the window shows,
    # and the game fits itself again then.
    sleep 2
    local x y w h left right top bottom
    read -r x y w h <<<"$(geometry "$window")"
    read -r left right top bottom <<<"$(frame "$window")"
    [[ -n "${bottom:-}" ]] || fail "$screen $name: the window manager gives the window no frame"
    local sw=${screen%x*} sh=${screen#*x}
    if ((x - left < 0 || y - top < 0 || x + w + right > sw || y + h + bottom > sh)); then
        fail "$screen $name: the window ($w x $h at $x,$y, frame $left $right $top $bottom) is not wholly on the screen"
    fi
    if [[ $name == maximised ]] && ((w + left + right < sw - 2)); then
        fail "$screen $name: the window is $w x $h, not maximised"
    fi

    # The About box at the board's scale, and its Ok button where it is shown.
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    xdotool key --clearmodifiers alt+h
    sleep 0.3
    xdotool key a
    local about
    about=$(window_named '^About Kovani$')
    [[ -n "$about" ]] || fail "$screen $name: Help > About opened no About box"
    sleep 0.3
    local ax ay aw ah
    read -r ax ay aw ah <<<"$(geometry "$about")"
    if [[ $name == classic ]]; then
        about_size="$aw $ah"
    else
        python3 - "$w" "$h" "$aw" "$ah" $about_size <<'EOF' || fail "$screen $name: the About box is $aw x $ah beside a board of $w x $h"
import sys
w, h, aw, ah, aw0, ah0 = map(int, sys.argv[1:])
scale = min(w / 675, h / 580)
sys.exit(0 if abs(aw - aw0 * scale) <= 2 and abs(ah - ah0 * scale) <= 2 else 1)
EOF
    fi
    # Ok is centred in the box's width, 138 of its 150 dialog units down.
    xdotool mousemove $((ax + aw / 2)) $((ay + ah * 138 / 150)) click 1
    for _ in $(seq 30); do
        xdotool search --onlyvisible --name '^About Kovani$' >/dev/null 2>&1 || break
        sleep 0.1
    done
    xdotool search --onlyvisible --name '^About Kovani$' >/dev/null 2>&1 \
        && fail "$screen $name: a click on Ok of the About box ($aw x $ah at $ax,$ay) did not close it"

    "$work/xclose" "$window" || fail "$screen $name: cannot close the window"
    wait_end "$screen $name: the close request"
    echo "fit check: $screen $name: $w x $h at $x,$y, About $aw x $ah"
}

for screen in 1920x1080 1280x1024; do
    start_xvfb "$screen"
    # openbox ends with its display.
    openbox >"$work/openbox.log" 2>&1 &
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    run_case "$screen" classic
    run_case "$screen" scale2 --scale 2
    run_case "$screen" scale3 --scale 3
    run_case "$screen" remembered
    run_case "$screen" maximised
    stop_xvfb
done
echo "fit check: passed"
