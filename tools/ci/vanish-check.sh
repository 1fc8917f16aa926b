#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Windows of the game destroyed by another client, as some window managers
# and accessibility tools close them, never stop the game.
#
#   tools/ci/vanish-check.sh PROGRAM [ROUNDS]
#
# Without a window manager and under openbox, opens the help window, each
# dialog (Restore, Save, Deck, Preference, High Scores, Statistics, Deal
# Number, About) and a message box, ROUNDS times each (10 by default), and
# destroys it from another client. After each the keys go where the
# keyboard is, without a click: F2 must deal a new game (its caption
# changes) and F1 must open help. A game that no longer answers fails the
# check; so does one that ended. Under openbox, each dialog and the message
# box must offer neither minimise nor maximise, and a dialog must come back
# with the game brought back from minimised, with the keyboard. Last, the
# game's own window destroyed while a dialog holds it must end the game, its
# game kept.
#
# Needs: Xvfb (xvfb), openbox, xdotool, xprop (x11-utils), cc and the X11
# headers (libx11-dev).
set -u

program=${1:-}
rounds=${2:-10}
if [[ -z "$program" || ! -x "$program" ]]; then
    echo "usage: $0 PROGRAM [ROUNDS] (an executable file)" >&2
    exit 2
fi
program=$(realpath "$program")
here=$(cd "$(dirname "$0")" && pwd)
check="vanish check of $program"
# shellcheck source=tools/ci/session.sh
source "$here/session.sh"

need_tools Xvfb openbox xdotool xprop cc
build_xclose

# Waits up to 5 s for a visible window whose name matches $1 and prints
# the first one found.
appears() {
    local found
    for _ in $(seq 100); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
        if [[ -n "$found" ]]; then
            echo "$found"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# Waits up to 5 s until no visible window's name matches $1.
gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    return 1
}

caption() { xdotool getwindowname "$main" 2>/dev/null; }

alive() {
    kill -0 "$game_pid" 2>/dev/null || fail "$mode: the game ended after $1"
}

# F2 deals (answering y when the game in play is to be given up) and F1
# opens help, which is closed again; both from the keyboard where it is.
answers() {
    local before box help
    before=$(caption)
    xdotool key F2
    for _ in $(seq 100); do
        [[ $(caption) != "$before" ]] && break
        box=$(xdotool search --onlyvisible --name '^Kovani$' 2>/dev/null | head -n1)
        if [[ -n "$box" ]]; then
            xdotool key y
            gone '^Kovani$' || fail "$mode: y did not answer the question after $1"
        fi
        sleep 0.05
    done
    [[ $(caption) != "$before" ]] || fail "$mode: F2 dealt no new game after $1 (the game hangs or lost the keyboard)"
    xdotool key F1
    help=$(appears 'Kovani Help$') || fail "$mode: F1 opened no help after $1"
    "$work/xclose" "$help" || fail "$mode: cannot close the help window"
    gone 'Kovani Help$' || fail "$mode: the help window did not close after $1"
}

# Opens a window with the keys $2 ... (xdotool key arguments), waits for
# the window named $1, destroys it and sees the game answer.
vanish() {
    local name=$1 what
    shift
    what="\"$name\" was destroyed"
    xdotool key --clearmodifiers "$@"
    local window
    window=$(appears "$name") || fail "$mode: $* opened no window \"$name\""
    if [[ $mode == "under openbox" ]]; then
        dialog_is_a_dialog "$window" "$name"
    fi
    "$work/xclose" --destroy "$window" || fail "$mode: cannot destroy \"$name\""
    gone "$name" || fail "$mode: \"$name\" is still shown after it was destroyed"
    alive "$what"
    answers "$what"
}

# Under a window manager, a dialog or message box offers neither minimise
# nor maximise; checked once for each.
checked=" "
dialog_is_a_dialog() {
    [[ $checked == *" $2 "* ]] && return 0
    checked+="$2 "
    local actions
    actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null)
    [[ $actions == *_NET_WM_ACTION_CLOSE* ]] || fail "$mode: the window manager does not manage \"$2\": $actions"
    if [[ $actions == *MINIMIZE* || $actions == *MAXIMIZE* ]]; then
        fail "$mode: \"$2\" may be minimised or maximised: $actions"
    fi
}

# Starts the game with a home of its own in $folder, waits for its window
# ($main) and gives it the keyboard.
start_game() {
    HOME="$folder/home" XDG_CONFIG_HOME="$folder/home/.config" XDG_STATE_HOME="$folder/home/.state" \
        XDG_RUNTIME_DIR="$folder" "$program" >"$work/game.log" 2>&1 &
    game_pid=$!
    main=$(appears '^Kovani - Deal [0-9]+$') || fail "$mode: no window \"Kovani - Deal N\" ($1)"
    sleep 0.5
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || xdotool windowfocus --sync "$main"
}

run_mode() {
    mode=$1
    folder="$work/$mode"
    mkdir -p "$folder/home"
    cd "$folder" || fail "cannot enter $folder"
    start_game "the first start"
    for round in $(seq "$rounds"); do
        xdotool key F1
        local help
        help=$(appears 'Kovani Help$') || fail "$mode: F1 opened no help"
        "$work/xclose" --destroy "$help" || fail "$mode: cannot destroy the help window"
        gone 'Kovani Help$' || fail "$mode: the help window is still shown after it was destroyed"
        alive "the help window was destroyed"
        answers "the help window was destroyed"
        vanish '^Restore a Saved Game$' alt+g r
        vanish '^Save a Game$' alt+g s
        vanish '^Change Deck$' alt+o d
        vanish '^Preference$' alt+o p
        vanish '^High Scores$' alt+g h
        vanish '^Statistics$' alt+o s
        vanish '^Deal Number$' alt+g n
        vanish '^About Kovani$' alt+h a
        # A move, so that F2 asks first: the question is the message box.
        xdotool key space
        sleep 0.1
        vanish '^Kovani$' F2
    done
    if [[ $mode == "under openbox" ]]; then
        # The game minimised and brought back with a dialog up: the dialog
        # comes with it and has the keyboard.
        xdotool key --clearmodifiers alt+o s
        appears '^Statistics$' >/dev/null || fail "$mode: Alt+O S opened no Statistics dialog"
        xdotool windowminimize --sync "$main" || fail "$mode: cannot minimise the game"
        gone '^Statistics$' || fail "$mode: the Statistics dialog stayed when the game was minimised"
        xdotool windowactivate --sync "$main" >/dev/null 2>&1
        appears '^Statistics$' >/dev/null || fail "$mode: the Statistics dialog did not come back with the game"
        sleep 0.3
        xdotool key Return
        gone '^Statistics$' || fail "$mode: Enter did not reach the Statistics dialog brought back with the game"
    fi
    "$work/xclose" "$main" || fail "$mode: cannot close the game's window"
    wait_end "$mode: the close request"

    # The game's own window destroyed while a dialog holds it: the dialog
    # is cancelled and the game ends, its game kept, rather than running
    # on unseen.
    start_game "the second start"
    xdotool key space
    xdotool key --clearmodifiers alt+o s
    appears '^Statistics$' >/dev/null || fail "$mode: Alt+O S opened no Statistics dialog"
    "$work/xclose" --destroy "$main" || fail "$mode: cannot destroy the game's window"
    wait_end "$mode: its window was destroyed under the Statistics dialog"
    [[ -s "$folder/home/.state/kovani/kept-game.kvn" ]] || fail "$mode: the game whose window was destroyed is not kept"
    echo "vanish check: $mode: $rounds rounds, every window destroyed, the game answered each time;" \
        "its own window destroyed under a dialog ended it with its game kept"
}

start_xvfb 1280x1024
run_mode "without a window manager"
stop_xvfb

start_xvfb 1280x1024
# openbox ends with its display.
openbox >"$work/openbox.log" 2>&1 &
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
run_mode "under openbox"
stop_xvfb
echo "vanish check: passed"
