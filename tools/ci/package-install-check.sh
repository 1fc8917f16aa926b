#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package on a fresh minimal Debian, as a player installs it.
#
#   sudo tools/ci/package-install-check.sh [--release NAME] out/kovani_VERSION_ARCH.deb [BASE.tgz]
#
# Unpacks a minimal Debian of release NAME (bookworm, Debian 12, unless
# named; BASE.tgz, a tarball of `debootstrap --variant=minbase NAME`; made
# with debootstrap when not given) into a scratch folder (Debian 12 takes
# this machine's package sources, another release those debootstrap
# wrote), installs the package there with `apt install ./FILE.deb`, and
# checks that every library the programs need came with it. Then, as a
# player account of that system and on a private Xvfb of this machine: starts
# the game from its menu entry's Exec line with a PATH that lacks /usr/games,
# checks that it opens, finds its help (F1) and keeps its files where the
# README says, and runs the package's smoke test (debian/tests/smoke) there.
# Needs root, network access to the Debian mirror, Xvfb, xdotool, cc and the
# X11 headers. Not part of tools/test.sh: it makes a whole system.
set -u

release=bookworm
if [[ ${1:-} == --release ]]; then
    release=${2:-}
    shift 2
fi
deb=${1:-}
base=${2:-}
if [[ -z "$deb" || ! -f "$deb" || "$(id -u)" -ne 0 ]]; then
    echo "usage (as root): $0 [--release NAME] FILE.deb [BASE.tgz]" >&2
    exit 2
fi
deb=$(realpath "$deb")
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
check="package install check"
# shellcheck source=tools/ci/session.sh
source "$here/session.sh"
need_tools Xvfb xdotool cc tar

root="$work/root"
mkdir -p "$root"
unmount() {
    for m in tmp/.X11-unix dev/pts dev proc sys; do umount -l "$root/$m" 2>/dev/null; done
}
trap 'unmount; cleanup' EXIT
if [[ -n "$base" ]]; then
    tar -C "$root" -xzf "$base" || fail "cannot unpack $base"
else
    need_tools debootstrap
    debootstrap --variant=minbase "$release" "$root" >"$work/debootstrap.log" 2>&1 \
        || fail "debootstrap failed: $(tail -n 3 "$work/debootstrap.log")"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
if [[ $release == bookworm && -f /etc/apt/sources.list.d/debian.sources ]]; then
    cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/" && rm -f "$root/etc/apt/sources.list"
fi
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

cp "$deb" "$root/tmp/"
in_root apt-get update >"$work/apt.log" 2>&1 || fail "apt-get update failed: $(tail -n 3 "$work/apt.log")"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1 \
    || fail "apt install failed: $(tail -n 5 "$work/apt.log")"
echo "installed: $(grep -c '^Setting up' "$work/apt.log") packages set up"
for program in /usr/games/kovani /usr/games/kvnconv /usr/games/kvnsolve; do
    in_root ldd "$program" >"$work/ldd.log" 2>&1 || fail "ldd $program failed: $(cat "$work/ldd.log")"
    ! grep -q 'not found' "$work/ldd.log" || fail "$program misses libraries: $(grep 'not found' "$work/ldd.log")"
done
[[ -f "$root/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" ]] || fail "the DejaVu fonts did not come with the package"

in_root useradd --create-home --shell /bin/sh player || fail "cannot add a player account"
home="$root/home/player"
entry="$root/usr/share/applications/org.kovani.Kovani.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ *%[fFuU]//g')
[[ -n "$exec_line" ]] || fail "the desktop entry has no Exec line"

build_xclose
start_xvfb 1024x768
# The player's session: no /usr/games on the PATH, as for a menu started by
# a session that never read /etc/profile.
chroot --userspec=player:player "$root" /usr/bin/env -i HOME=/home/player LANG=C.UTF-8 \
    PATH=/usr/bin:/bin DISPLAY="$DISPLAY" /bin/sh -c "cd / && exec $exec_line" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kovani - Deal [0-9]+$' 2>/dev/null | head -n1)
[[ -n "$window" ]] || fail "no window from the menu entry's Exec line \"$exec_line\""
echo "ok: the menu entry's Exec line \"$exec_line\" opened the game"
xdotool key --window "$window" F1
help=$(timeout 20 xdotool search --sync --onlyvisible --name 'Kovani Help$' 2>/dev/null | head -n1)
[[ -n "$help" ]] || fail "the installed game does not find its help"
echo "ok: F1 opened the help"
if [[ -n "${PACKAGE_CHECK_SHOTS:-}" ]]; then
    import -window root "$PACKAGE_CHECK_SHOTS/installed-game.png" 2>/dev/null
fi
"$work/xclose" "$help" || true
sleep 0.5
"$work/xclose" "$window" || fail "cannot close the game"
wait "$game_pid"
status=$?
game_pid=""
[[ $status -eq 0 ]] || fail "the game ended with status $status"
for file in .local/share/kovani/kovani.scr .local/state/kovani/kept-game.kvn; do
    [[ -f "$home/$file" ]] || fail "no ~/$file after a game"
done
echo "ok: the game keeps kovani.scr in ~/.local/share/kovani and the game in ~/.local/state/kovani"

# The smoke test of the installed package, in that system.
mkdir -p "$root/src/debian/tests" "$root/src/tools/ci"
cp "$source_tree/debian/tests/smoke" "$root/src/debian/tests/"
cp "$source_tree/tools/ci/make-saved-game.py" "$root/src/tools/ci/"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends python3 >>"$work/apt.log" 2>&1 \
    || fail "cannot install python3: $(tail -n 3 "$work/apt.log")"
chroot --userspec=player:player "$root" /usr/bin/env -i HOME=/home/player LANG=C.UTF-8 PATH=/usr/bin:/bin \
    /bin/sh -c 'cd /src && debian/tests/smoke' || fail "the smoke test failed"
echo "package install check on $release: passed"
