#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The CI check of the kept game with the real program on a real (virtual)
# screen.
#
#   tools/ci/kept-game-check.sh PROGRAM
#
# For every way a game can end (Exit, the close button, SIGTERM, SIGHUP, the
# display going away, and SIGKILL a second and a half after a move), starts
# PROGRAM with a saved game, moves a card with the mouse, ends it that way and
# finds the game after the move in the kept file (~/.local/state/kovani/
# kept-game.kvn) with the caption and path of the saved game and the move's
# step in its history; once, starts again without a saved game and finds
# the same board under the same caption, and after the SIGKILL finds that
# Backspace takes the move back. Then: a saved game on the command line wins over the kept game
# and leaves it alone; a damaged kept file is set aside and a new game
# dealt; KeepGame=0 keeps nothing.
#
# Needs: Xvfb, xdotool, import and compare (imagemagick), cc and the X11
# headers (libx11-dev), python3.
set -u

program=${1:-}
if [[ -z "$program" || ! -x "$program" ]]; then
    echo "usage: $0 PROGRAM (an executable file)" >&2
    exit 2
fi
program=$(realpath "$program")
here=$(cd "$(dirname "$0")" && pwd)
check="kept game check of $program"
# shellcheck source=tools/ci/session.sh
source "$here/session.sh"

need_tools Xvfb xdotool import compare cc python3
build_xclose
start_xvfb 1280x1024
unset XDG_STATE_HOME KOVANI_SCALE
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME/kovani"
# A back that does not animate, so that two screenshots can be compared.
printf '[Defaults]\nDeck=2\n' >"$XDG_CONFIG_HOME/kovani/kovani.ini"
kept="$HOME/.local/state/kovani/kept-game.kvn"

games="$work/games"
mkdir -p "$games"
tops=5,6,34,9,20,45,13,1,27,40
python3 "$here/make-saved-game.py" "$games/MOVES.KVN" 7 "$tops" || fail "cannot write the position"
python3 "$here/make-saved-game.py" --move 0,1 "$work/expected.kvn" 7 "$tops" || fail "cannot write the expected game"

# Starts the program in the games folder with the arguments given and waits
# for a window captioned $1.
start_game() {
    local caption=$1
    shift
    (cd "$games" && exec "$program" "$@") >"$work/game.log" 2>&1 &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$caption\$" 2>/dev/null | head -n1)
    [[ -n "$window" ]] || fail "no window captioned \"$caption\""
    sleep 0.3
}

# Red 5 of column 0 dragged onto red 6 of column 1 (client points lie 20
# pixels below the window's top, under the menu bar).
drag_the_five() {
    xdotool mousemove --window "$window" 25 115 mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove --window "$window" $((25 + 11 * step)) $((115 + 3 * step))
        sleep 0.05
    done
    xdotool mouseup 1
}

# Waits for the game to end and checks its exit status.
ended_with() {
    local want=$1 how=$2
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after $how"
    wait "$game_pid" 2>/dev/null
    local status=$?
    game_pid=""
    [[ $status -eq $want ]] || fail "the game ended with status $status after $how, not $want"
}

# The kept file holds the expected game (the time and the undo flag aside)
# with the caption and path of MOVES.KVN.
kept_is_the_move() {
    [[ -f "$kept" ]] || fail "nothing was kept after $1"
    python3 - "$kept" "$work/expected.kvn" "$games/MOVES.KVN" <<'PY' || fail "the kept game after $1 is not the game after the move"
import struct, sys
kept, expected = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
game, trailer = kept[:len(expected)], kept[len(expected):]
# Face-down cards carry the back of the deck in use: any back is a back.
def same(i):
    back = 136 <= i < 976 and (i - 136) % 8 == 0 and game[i] > 52 and expected[i] > 52
    return game[i] == expected[i] or back or i in (8, 10, 11)
differ = [i for i in range(len(expected)) if not same(i)]
assert not differ, f"bytes {differ[:8]} differ"
# The move is a step of the history, which the trailer holds after the path.
assert trailer[:8] == b"KVNKEPT2", trailer[:8]
n, = struct.unpack("<H", trailer[8:10]); caption = trailer[10:10 + n]
m, = struct.unpack("<H", trailer[10 + n:12 + n]); path = trailer[12 + n:12 + n + m]
assert caption == b"Kovani - MOVES", caption
assert path == sys.argv[3].encode(), path
history = trailer[12 + n + m:]
h, = struct.unpack("<I", history[:4])
assert h == len(history) - 4 and h > 0, (h, len(history))
done, undone = struct.unpack("<HH", history[4:8])
assert (done, undone) == (1, 0), (done, undone)
PY
}

endings=(exit close term hup display kill)
for ending in "${endings[@]}"; do
    rm -f "$kept"
    start_game "Kovani - MOVES" MOVES.KVN
    [[ $ending == kill ]] && import -window "$window" "PNG24:$work/unmoved.png"
    drag_the_five
    sleep 0.3
    [[ $ending == exit ]] && import -window "$window" "PNG24:$work/moved.png"
    case $ending in
        exit) xdotool key alt+x; ended_with 0 "Alt+X" ;;
        close) "$work/xclose" "$window" || fail "cannot close the window"; ended_with 0 "the close button" ;;
        term) kill -TERM "$game_pid"; ended_with 0 SIGTERM ;;
        hup) kill -HUP "$game_pid"; ended_with 0 SIGHUP ;;
        display)
            kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
            ended_with 1 "the display went away"
            grep -q "connection to the display was lost" "$work/game.log" || fail "the lost display was not said"
            start_xvfb 1280x1024
            ;;
        kill) sleep 1.5; kill -KILL "$game_pid"; ended_with 137 SIGKILL ;;
    esac
    kept_is_the_move "$ending"
    if [[ $ending == kill ]]; then
        # The step outlived the kill: Backspace takes the move back.
        start_game "Kovani - MOVES"
        xdotool key BackSpace
        sleep 0.5
        import -window "$window" "PNG24:$work/undone.png" || fail "cannot capture the window"
        differ=$(compare -metric AE "$work/unmoved.png[590x550+0+0]" "$work/undone.png[590x550+0+0]" null: 2>&1)
        [[ "$differ" == "0" ]] || fail "Backspace after the kill did not take the move back: $differ pixels differ"
        "$work/xclose" "$window"
        ended_with 0 "closing the game taken back"
    fi
    if [[ $ending == exit ]]; then
        # The next start goes on with it, under the same caption (the
        # stock and the status line's clock left out of the comparison).
        start_game "Kovani - MOVES"
        import -window "$window" "PNG24:$work/again.png" || fail "cannot capture the window"
        differ=$(compare -metric AE "$work/moved.png[590x550+0+0]" "$work/again.png[590x550+0+0]" null: 2>&1)
        [[ "$differ" == "0" ]] || fail "the game that came back differs from the one kept in $differ pixels"
        "$work/xclose" "$window"
        ended_with 0 "closing the game that came back"
        kept_is_the_move "the game that came back was closed"
    fi
done

# A saved game on the command line wins, and leaves the kept game alone.
python3 "$here/make-saved-game.py" "$games/START.KVN" 3 || fail "cannot write START.KVN"
before=$(md5sum <"$kept")
start_game "Kovani - START" START.KVN
"$work/xclose" "$window"
ended_with 0 "closing START"
[[ $(md5sum <"$kept") == "$before" ]] || fail "a game from the command line that did not change replaced the kept game"

# A damaged kept file is set aside, said once, and a new game is dealt.
printf 'not a game' >"$kept"
start_game "Kovani - Deal [0-9]+"
grep -q "kept-game.kvn.damaged" "$work/game.log" || fail "the damaged kept game was not said: $(cat "$work/game.log")"
[[ $(grep -c . "$work/game.log") -eq 1 ]] || fail "more than one line about the damaged kept game"
[[ -f "$kept.damaged" ]] || fail "the damaged kept game was not set aside"
"$work/xclose" "$window"
ended_with 0 "closing the new game"

# KeepGame=0: nothing is kept, and a kept game is not taken.
printf '[Defaults]\nDeck=2\nKeepGame=0\n' >"$XDG_CONFIG_HOME/kovani/kovani.ini"
rm -rf "$HOME/.local/state"
start_game "Kovani - MOVES" MOVES.KVN
drag_the_five
sleep 1.5
"$work/xclose" "$window"
ended_with 0 "closing with KeepGame=0"
[[ ! -e "$HOME/.local/state/kovani" ]] || fail "KeepGame=0 kept something"

# Classic=1: the classic caption, and nothing kept, whatever KeepGame says.
printf '[Defaults]\nDeck=2\nClassic=1\nKeepGame=1\n' >"$XDG_CONFIG_HOME/kovani/kovani.ini"
start_game "Kovani"
xdotool key space
sleep 1.5
"$work/xclose" "$window"
ended_with 0 "closing with Classic=1"
[[ ! -e "$HOME/.local/state/kovani" ]] || fail "Classic=1 kept something"

echo "PASS: kept game check of $program"
