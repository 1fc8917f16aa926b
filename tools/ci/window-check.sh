#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The CI check of the real program on a real (virtual) screen.
#
#   tools/ci/window-check.sh PROGRAM
#
# Starts a private Xvfb without a window manager, runs PROGRAM with a fresh
# home folder and waits for its window "Kovani - Deal N". Opens help with
# F1, then checks that a second start ends at once with status 0, leaves one
# game window and brings it above the help window with the keyboard, and
# that a second start with --deal 1234 has the running game deal it. Deals the
# whole stock with Space until "There are no more cards" shows, answers it
# with Enter and presses F2 without touching the window: the keyboard must
# have come back to the game, which deals a new game. Captures the window
# and checks the fresh board on the screenshot. Destroys the help window, the
# About box and a message box from another client, which must leave the game
# running, then closes the window as a desktop's close button does and
# expects the program to end with status 0.
# Then starts it again with a saved game on its command line, saves that game
# under a new name typed into the dialog, deals, restores the copy through
# the dialog and compares the board with the one it started with. Last, in a
# restored position, moves a card with a mouse drag and another with the
# keyboard, takes the second back with Backspace, saves, and compares the
# saved game byte for byte with the one expected. And finishes a restored,
# nearly won timed game with a double-click and Remove, enters a name in the
# Winner dialog and finds it in kovani.scr.
#
# Needs: Xvfb (xvfb), xdotool, xwininfo (x11-utils), import and convert
# (imagemagick), cc and the X11 headers (libx11-dev), python3.
# Every start of the game runs in the check's scratch folder, as the game
# makes kovani.scr in the folder it starts in; the folder the check is run
# from is never written to.
#
# Environment: WINDOW_CHECK_OUT   folder for the screenshot (default: a new
#                                 folder under $TMPDIR, named at the end)
#              WINDOW_CHECK_SPOT  X,Y of board that is bare after a fresh
#                                 deal and covered after the whole stock is
#                                 dealt (default: under the fifth column)
set -u

program=${1:-}
if [[ -z "$program" || ! -x "$program" ]]; then
    echo "usage: $0 PROGRAM (an executable file)" >&2
    exit 2
fi
program=$(realpath "$program")
here=$(cd "$(dirname "$0")" && pwd)
if [[ -n "${WINDOW_CHECK_OUT:-}" ]]; then
    mkdir -p "$WINDOW_CHECK_OUT"
    out=$(realpath "$WINDOW_CHECK_OUT")
else
    out=$(mktemp -d "${TMPDIR:-/tmp}/kovani-window-check.XXXXXX")
fi
shot="$out/window-check.png"

check="window check of $program"
# shellcheck source=tools/ci/session.sh
source "$here/session.sh"

need_tools Xvfb xdotool xwininfo import convert cc python3
build_xclose
start_xvfb 1024x768
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME" "$work/start"
cd "$work/start" || fail "cannot enter $work/start"

# The game's window ("Kovani - Deal N") and its message boxes ("Kovani").
find_windows() {
    xdotool search --onlyvisible --name '^Kovani( - Deal [0-9]+)?$' 2>/dev/null
}

# Waits up to 5 s until find_windows gives $1 windows.
wait_for_windows() {
    for _ in $(seq 50); do
        [[ $(find_windows | wc -l) -eq $1 ]] && return 0
        sleep 0.1
    done
    return 1
}

# The windows on the screen from the top down, as X ids in decimal.
stacking() {
    local id rest
    xwininfo -root -children | while read -r id rest; do
        [[ $id == 0x* ]] && printf '%d\n' "$id"
    done
}

focused() {
    xdotool getwindowfocus 2>/dev/null
}

# No speech service and no session bus here: with no Speech key the game
# asks the desktop, hears of no screen reader and says nothing of speaking.
SPEECHD_ADDRESS="unix_socket:$work/no-speech.sock" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
    "$program" >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kovani - Deal [0-9]+$' 2>/dev/null | head -n1)
[[ -n "$window" ]] || fail "no visible window named \"Kovani - Deal N\" within 20 s"
kill -0 "$game_pid" 2>/dev/null || fail "the program ended after opening its window"

# Help opens in a window of its own, above the game.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key F1
help=$(timeout 10 xdotool search --sync --onlyvisible --name 'Kovani Help$' 2>/dev/null | head -n1)
[[ -n "$help" ]] || fail "F1 opened no help window"
[[ $(stacking | grep -m1 -x -e "$window" -e "$help") == "$help" ]] || fail "the help window opened below the game"

# A second start brings the game to the top, keyboard and all, and ends.
timeout 10 "$program" >"$work/second.log" 2>&1
second=$?
[[ $second -eq 0 ]] || fail "a second start ended with status $second (124: it did not end within 10 s)"
sleep 0.5
count=$(find_windows | wc -l)
[[ $count -eq 1 ]] || fail "$count windows named Kovani after a second start, expected 1"
kill -0 "$game_pid" 2>/dev/null || fail "the first program ended when the second started"
[[ $(stacking | grep -m1 -x -e "$window" -e "$help") == "$window" ]] \
    || fail "a second start left the help window above the game"
[[ $(focused) == "$window" ]] || fail "a second start did not give the game the keyboard"

# A second start with a deal number hands it to the running game.
timeout 10 "$program" --deal 1234 >"$work/second.log" 2>&1
second=$?
[[ $second -eq 0 ]] || fail "a second start with --deal ended with status $second"
for _ in $(seq 50); do
    [[ $(xdotool getwindowname "$window" 2>/dev/null) == "Kovani - Deal 1234" ]] && break
    sleep 0.1
done
[[ $(xdotool getwindowname "$window" 2>/dev/null) == "Kovani - Deal 1234" ]] \
    || fail "the running game did not deal 1234 for a second start: \"$(xdotool getwindowname "$window")\""

# Deal the stock out: eight deals, then the ninth brings the message box,
# which Enter answers. The keyboard must come back to the game by itself.
for _ in $(seq 9); do
    xdotool key space
    sleep 0.2
done
wait_for_windows 2 || fail "no message box after dealing the whole stock"
xdotool key Return
wait_for_windows 1 || fail "Enter did not close the message box"
[[ $(focused) == "$window" ]] || fail "the keyboard did not come back to the game after the message box"

# Deal a new game, let the drawing settle, and look at the board. The game
# in play has moves: the game asks first, and No is its default.
xdotool key F2
wait_for_windows 2 || fail "F2 over a game with moves did not ask first"
xdotool key Return
wait_for_windows 1 || fail "Enter did not answer the question"
[[ $(xdotool getwindowname "$window") == "Kovani - Deal 1234" ]] || fail "No did not keep the game in play"
xdotool key F2
wait_for_windows 2 || fail "F2 over a game with moves did not ask first"
xdotool key y
wait_for_windows 1 || fail "y did not answer the question"
sleep 1.5
import -window "$window" "PNG24:$shot" || fail "cannot capture window $window"
convert "$shot" -depth 8 "$work/shot.ppm" || fail "cannot convert the screenshot"
python3 "$here/check-board.py" "$work/shot.ppm" "${WINDOW_CHECK_SPOT:-300,240}" \
    || fail "the board on $shot is not a freshly dealt game (was F2 lost?)"

# Windows destroyed by another client, as some window managers and
# accessibility tools close them, leave the game running: the help window,
# a dialog and a message box.
still_running() {
    sleep 0.5
    kill -0 "$game_pid" 2>/dev/null || fail "destroying $1 from another client ended the game: $(cat "$work/game.log")"
}
xdotool key F1
help=$(timeout 10 xdotool search --sync --onlyvisible --name 'Kovani Help$' 2>/dev/null | head -n1)
[[ -n "$help" ]] || fail "F1 opened no help window"
"$work/xclose" --destroy "$help" || fail "cannot destroy the help window"
still_running "the help window"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key alt+h
sleep 0.3
xdotool key a
about=$(timeout 10 xdotool search --sync --onlyvisible --name '^About Kovani$' 2>/dev/null | head -n1)
[[ -n "$about" ]] || fail "no About box"
"$work/xclose" --destroy "$about" || fail "cannot destroy the About box"
still_running "the About box"
for _ in $(seq 9); do
    xdotool key space
    sleep 0.2
done
wait_for_windows 2 || fail "no message box after dealing the whole stock again"
box=$(xdotool search --onlyvisible --name '^Kovani$' 2>/dev/null | head -n1)
"$work/xclose" --destroy "$box" || fail "cannot destroy the message box"
still_running "a message box"
wait_for_windows 1 || fail "the destroyed message box is still counted"
xdotool key F1
timeout 10 xdotool search --sync --onlyvisible --name 'Kovani Help$' >/dev/null 2>&1 \
    || fail "help does not open again after its window was destroyed"
[[ $(grep -c 'went away' "$work/game.log") -le 1 ]] || fail "the vanished windows were said more than once"
! grep -q 'cannot speak' "$work/game.log" || fail "without Speech=1 or a screen reader the game tried to speak"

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

# Saved games: start with one on the command line, save it under a new name
# typed into the dialog, deal a new game, restore the saved one through the
# dialog and see the same board again. The stock (animated) and the status
# line (the clock) are left out of the comparison.
games="$work/games"
mkdir -p "$games"
python3 "$here/make-saved-game.py" "$games/START.KVN" 7 || fail "cannot write the saved game"
# This game speaks, to a speech service that is not there: it says so once
# and plays on.
ini="$XDG_CONFIG_HOME/kovani/kovani.ini"
mkdir -p "$(dirname "$ini")"
if grep -q '^\[Defaults\]' "$ini" 2>/dev/null; then
    sed -i '/^\[Defaults\]/a Speech=1' "$ini"
else
    printf '[Defaults]\nSpeech=1\n' >>"$ini"
fi
(cd "$games" && SPEECHD_ADDRESS="unix_socket:$work/no-speech.sock" exec "$program" START.KVN) >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kovani - START$' 2>/dev/null | head -n1)
[[ -n "$window" ]] || fail "no window captioned \"Kovani - START\" after starting with START.KVN"
sleep 0.5
board() {
    import -window "$window" "PNG24:$work/full.png" || fail "cannot capture window $window"
    convert "$work/full.png" -crop 590x550+0+0 +repage "$1" || fail "cannot crop the screenshot"
}
# Waits up to 5 s for the caption to match the pattern $1.
caption_is() {
    for _ in $(seq 50); do
        [[ $(xdotool getwindowname "$window" 2>/dev/null) =~ $1 ]] && return 0
        sleep 0.1
    done
    return 1
}
dialog() {
    xdotool key alt+g
    sleep 0.3
    xdotool key "$1"
    timeout 10 xdotool search --sync --onlyvisible --name "^$2\$" >/dev/null 2>&1 || fail "no dialog \"$2\""
}
board "$work/saved.png"
dialog s "Save a Game"
xdotool type copy
xdotool key Return
for _ in $(seq 50); do [[ -f "$games/copy.kvn" ]] && break; sleep 0.1; done
[[ -f "$games/copy.kvn" ]] || fail "saving as \"copy\" made no copy.kvn"
same_game "$games/START.KVN" "$games/copy.kvn" || fail "copy.kvn differs from the game it saved: $(cat "$work/cmp.log")"
xdotool key F2  # the restored game has no move yet: no question
caption_is '^Kovani - Deal [0-9]+$' || fail "F2 after saving did not deal a new game"
dialog r "Restore a Saved Game"
xdotool type copy
xdotool key Return
caption_is '^Kovani - copy$' || fail "restoring \"copy\" did not name it in the caption"
sleep 0.5
board "$work/restored.png"
differ=$(compare -metric AE "$work/saved.png" "$work/restored.png" null: 2>&1)
[[ "$differ" == "0" ]] || fail "the restored board differs from the saved one in $differ pixels"
"$work/xclose" "$window" || fail "cannot close window $window"
wait "$game_pid"
status=$?
game_pid=""
[[ $status -eq 0 ]] || fail "the program ended with status $status after restoring a game"
[[ $(grep -c 'cannot speak' "$work/game.log") -eq 1 ]] \
    || fail "a game asked to speak without a speech service did not say so once: $(cat "$work/game.log")"
sed -i '/^Speech=/d' "$ini"

# Moves: a restored position where red 5 fits on red 6 and green 8 on red 9.
# A mouse drag moves the 5, a keyboard carry moves the 8, Backspace takes the
# 8 back; the game saved afterwards must hold exactly the position after the
# first move, as make-saved-game.py works it out.
tops=5,6,34,9,20,45,13,1,27,40
python3 "$here/make-saved-game.py" "$games/MOVES.KVN" 7 "$tops" || fail "cannot write the position"
python3 "$here/make-saved-game.py" --move 0,1 "$work/expected.kvn" 7 "$tops" || fail "cannot write the expected game"
(cd "$games" && exec "$program" MOVES.KVN) >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kovani - MOVES$' 2>/dev/null | head -n1)
[[ -n "$window" ]] || fail "no window captioned \"Kovani - MOVES\""
sleep 0.3
# Client points are 20 pixels below the menu bar's top in the window.
xdotool mousemove --window "$window" 25 115 mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$window" $((25 + 11 * step)) $((115 + 3 * step))
    sleep 0.05
done
xdotool mouseup 1
sleep 0.3
for key in Tab Right Right Return Right Return; do
    xdotool key "$key"
    sleep 0.1
done
xdotool key BackSpace
sleep 0.3
dialog s "Save a Game"
xdotool type after
xdotool key Return
for _ in $(seq 50); do [[ -f "$games/after.kvn" ]] && break; sleep 0.1; done
[[ -f "$games/after.kvn" ]] || fail "saving as \"after\" made no after.kvn"
same_game "$work/expected.kvn" "$games/after.kvn" \
    || fail "the game saved after the moves differs from the expected one: $(cat "$work/cmp.log")"
"$work/xclose" "$window" || fail "cannot close window $window"
wait "$game_pid"
status=$?
game_pid=""
[[ $status -eq 0 ]] || fail "the program ended with status $status after the moves"

# The end of a timed game: a near-finished game restored from the command
# line, a double-click sends its red ace home, Remove (F10) finishes it, the
# Winner dialog takes a typed name, the High Scores dialog follows, and
# kovani.scr holds the name once the program has ended.
python3 "$here/make-saved-game.py" --near-finished "$games/NEAR.KVN" || fail "cannot write the near-finished game"
(cd "$games" && exec "$program" NEAR.KVN) >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kovani - NEAR$' 2>/dev/null | head -n1)
[[ -n "$window" ]] || fail "no window captioned \"Kovani - NEAR\""
sleep 0.3
# The ace lies on top of column 0, at client y 255: window y 275. Foundation
# 0 (client 15, 10) must change from its empty marker to the ace.
board "$work/before-ace.png"
xdotool mousemove --window "$window" 35 285 click --repeat 2 --delay 80 1
sleep 0.5
board "$work/ace.png"
changed=$(compare -metric AE "$work/before-ace.png[56x56+15+30]" "$work/ace.png[56x56+15+30]" null: 2>&1)
[[ "$changed" =~ ^[0-9]+$ && $changed -gt 300 ]] \
    || fail "the double-clicked ace did not go to foundation 0 ($changed pixels changed there)"
xdotool key F10
timeout 10 xdotool search --sync --onlyvisible --name '^Winner$' >/dev/null 2>&1 || fail "no Winner dialog after Remove"
xdotool type Ada
xdotool key Return
timeout 10 xdotool search --sync --onlyvisible --name '^High Scores$' >/dev/null 2>&1 || fail "no High Scores dialog after the Winner dialog"
xdotool key Escape
sleep 0.3
"$work/xclose" "$window" || fail "cannot close window $window"
wait "$game_pid"
status=$?
game_pid=""
[[ $status -eq 0 ]] || fail "the program ended with status $status after the win"
python3 - "$games/kovani.scr" <<'PY' || fail "kovani.scr does not hold the winner"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert len(data) == 33 and data[0] == 1, f"{len(data)} bytes, count {data[:1]}"
name = bytes((b - 0x6B) % 256 for b in data[1:31].split(b"\0")[0])
points, = struct.unpack("<h", data[31:33])
assert name == b"Ada" and points > 2000, (name, points)
PY

echo "PASS: window check of $program (screenshot: $shot)"
