#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The CI check of the installed game as a desktop player meets it.
#
#   tools/ci/install-check.sh BUILD-FOLDER
#
# Installs the build into a fresh prefix, validates the desktop entry and the
# software-centre description, renders both manual pages, then in a private
# Xvfb without a window manager: starts the game from its desktop entry's
# Exec line and checks that it finds its help and keeps kovani.scr in the
# player's data folder; shows a restored game at --scale 1 and 2 and checks
# that the second screenshot is the first with every pixel doubled; plays
# the same move at both scales and in a window the player made 1.6 times
# as large, and checks that the saved games are the same; and checks that
# the window opens again at the size it was left at, and that a scale too
# large for the desktop is brought down to what fits.
#
# Needs: cmake, desktop-file-validate (desktop-file-utils), appstreamcli
# (appstream), man (man-db), Xvfb, xdotool, xwininfo (x11-utils), import,
# convert and compare (imagemagick), cc and the X11 headers, python3.
set -u

build=${1:-}
if [[ -z "$build" || ! -d "$build" ]]; then
    echo "usage: $0 BUILD-FOLDER" >&2
    exit 2
fi
build=$(realpath "$build")
here=$(cd "$(dirname "$0")" && pwd)
check="install check"
# shellcheck source=tools/ci/session.sh
source "$here/session.sh"

need_tools cmake desktop-file-validate appstreamcli man Xvfb xdotool xwininfo import convert compare cc python3

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
entry="$prefix/share/applications/org.kovani.Kovani.desktop"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
"$here/appstream-validate.sh" validate "$prefix/share/metainfo/org.kovani.Kovani.metainfo.xml" >"$work/appstream.log" \
    || fail "the metainfo does not validate: $(cat "$work/appstream.log")"
for page in man6/kovani.6 man1/kvnconv.1 man1/kvnsolve.1; do
    MANWIDTH=80 man -l "$prefix/share/man/$page" >"$work/page.txt" 2>"$work/page.err" || fail "man -l $page failed"
    grep -q '^NAME' "$work/page.txt" || fail "man -l $page shows no NAME section"
    [[ ! -s "$work/page.err" ]] || fail "man -l $page warns: $(head -n 3 "$work/page.err")"
done
for size in 16 22 24 32 48 64 128 256 512; do
    [[ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/kovani.png" ]] || fail "no ${size}x${size} icon"
done
[[ -s "$prefix/share/icons/hicolor/scalable/apps/kovani.svg" ]] || fail "no scalable icon"

build_xclose
# Large enough for the game at scale 2.
start_xvfb 1600x1300
unset KOVANI_SCALE KOVANI_DATA_DIR
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME/kovani" "$work/elsewhere"
# A back that does not animate, so that two screenshots can be compared.
printf '[Defaults]\nDeck=2\n' >"$XDG_CONFIG_HOME/kovani/kovani.ini"

wait_window() {
    timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1
}
stop_game() {
    "$work/xclose" "$1" || fail "cannot close window $1"
    wait "$game_pid"
    local status=$?
    game_pid=""
    [[ $status -eq 0 ]] || fail "the game ended with status $status"
    # The X server may list the window of a client that has just ended a
    # moment longer; the next game's window is not to be taken for it.
    for _ in $(seq 50); do
        xwininfo -id "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the window $1 of the game that ended stays"
}

# From the desktop entry, as a menu starts it: its Exec line without the
# file code, from another folder, the installed programs on the path.
exec_line=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ *%[fFuU]//g')
[[ -n "$exec_line" ]] || fail "the desktop entry has no Exec line"
(cd "$work/elsewhere" && PATH="$prefix/bin:$PATH" exec $exec_line) >"$work/game.log" 2>&1 &
game_pid=$!
window=$(wait_window '^Kovani - Deal [0-9]+$')
[[ -n "$window" ]] || fail "no window from the desktop entry's Exec line \"$exec_line\""
[[ -f "$XDG_DATA_HOME/kovani/kovani.scr" ]] || fail "kovani.scr is not in the player's data folder"
[[ ! -e "$work/elsewhere/kovani.scr" ]] || fail "kovani.scr landed in the folder the menu started from"
xdotool key F1
[[ -n "$(wait_window 'Kovani Help$')" ]] || fail "the installed game does not find its help"
stop_game "$window"

# The same restored game at scale 1, 2 and 1.6 (last: the size it leaves is
# the one the next start takes): with the classic pixel art the
# same picture, doubled, and drawn sharp ("2s") another one; at every scale
# the same move leaving the same saved game.
games="$work/games"
mkdir -p "$games"
tops=5,6,34,9,20,45,13,1,27,40
python3 "$here/make-saved-game.py" --untimed "$games/START.KVN" 7 "$tops" || fail "cannot write the game"
# A point of the classic window (x, y of its frame) in a window shown at
# NUM / DEN: the middle of that pixel's magnified square.
at() {
    echo $((($1 * 2 + 1) * num / (2 * den)))
}
for scale in 1 2 2s 1.6; do
    case $scale in
        1.6) num=8 den=5 ask=2 ;;
        2s) num=2 den=1 ask=2 ;;
        *) num=$scale den=1 ask=$scale ;;
    esac
    if [[ $scale == 2s ]]; then
        printf '[Defaults]\nDeck=2\n' >"$XDG_CONFIG_HOME/kovani/kovani.ini"
    else
        printf '[Defaults]\nDeck=2\nPixelArt=1\n' >"$XDG_CONFIG_HOME/kovani/kovani.ini"
    fi
    (cd "$games" && exec "$prefix/bin/kovani" --scale "$ask" START.KVN) >"$work/game.log" 2>&1 &
    game_pid=$!
    window=$(wait_window '^Kovani - START$')
    [[ -n "$window" ]] || fail "no window at scale $scale"
    if [[ $scale == 1.6 ]]; then
        # Made larger by the player: 1080 x 928 is the classic 675 x 580 at 1.6.
        xdotool windowsize "$window" 1080 928
    fi
    sleep 0.5
    import -window "$window" "PNG24:$work/scale$scale.png" || fail "cannot capture the window at scale $scale"
    # Red 5 of column 0 onto red 6 of column 1; client points lie 20 pixels
    # below the window's top (the menu bar).
    xdotool mousemove --window "$window" "$(at 25)" "$(at 115)" mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove --window "$window" "$(at $((25 + 11 * step)))" "$(at $((115 + 3 * step)))"
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.3
    xdotool key alt+g
    sleep 0.3
    xdotool key s
    timeout 10 xdotool search --sync --onlyvisible --name '^Save a Game$' >/dev/null 2>&1 || fail "no Save dialog at scale $scale"
    name="scale${scale/./}"  # a dot would start the file's extension
    xdotool type "$name"
    xdotool key Return
    for _ in $(seq 50); do [[ -f "$games/$name.kvn" ]] && break; sleep 0.1; done
    [[ -f "$games/$name.kvn" ]] || fail "no saved game at scale $scale"
    stop_game "$window"
done
convert "$work/scale1.png" -scale 200% "$work/doubled.png" || fail "cannot double the scale-1 screenshot"
differ=$(compare -metric AE "$work/doubled.png" "$work/scale2.png" null: 2>&1)
[[ "$differ" == "0" ]] || fail "at scale 2 the window is not the scale-1 window doubled ($differ pixels differ)"
differ=$(compare -metric AE "$work/doubled.png" "$work/scale2s.png" null: 2>&1)
[[ "$differ" =~ ^[0-9]+$ && "$differ" -gt 1000 ]] || fail "drawn sharp at scale 2 the window is the scale-1 window doubled"
for scale in 2 16 2s; do
    same_game "$games/scale1.kvn" "$games/scale$scale.kvn" \
        || fail "the move at scale $scale saved another game than at scale 1: $(cat "$work/cmp.log")"
done
cmp -s "$games/START.KVN" "$games/scale1.kvn" && fail "the drag moved no card"

# The window comes back at the size the player left it at (1080 x 928
# above), and a scale asked for that the desktop cannot hold is brought
# down to the largest size that fits.
window_size() {
    xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
(cd "$games" && exec "$prefix/bin/kovani" START.KVN) >"$work/game.log" 2>&1 &
game_pid=$!
window=$(wait_window '^Kovani - START$')
[[ -n "$window" ]] || fail "no window without a scale"
size=$(window_size "$window")
[[ $size == 1080x928 ]] || fail "the window opened at $size, not at the 1080x928 it was left at"
stop_game "$window"
(cd "$games" && exec "$prefix/bin/kovani" --scale 3 START.KVN) >"$work/game.log" 2>&1 &
game_pid=$!
window=$(wait_window '^Kovani - START$')
[[ -n "$window" ]] || fail "no window at scale 3"
size=$(window_size "$window")
# 3 x 675 x 580 on a 1600 x 1300 screen: 2.24 times, 1512 x 1300.
[[ $size == 1512x1300 ]] || fail "at scale 3 the window opened at $size, not brought down to 1512x1300"
stop_game "$window"

[[ -n "${INSTALL_CHECK_OUT:-}" ]] && cp "$work"/scale*.png "$INSTALL_CHECK_OUT"/
echo "PASS: install check"
