#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the game and the tests need, when
# any is missing, then configures the build folder given as $1 with the rest
# of the arguments passed to CMake. With --play first, only what building and
# running the game needs (a player's build, without the tests). The same
# names serve Debian 12 and 13; the one package named after a version
# (clang's run-time libraries, for the sanitizers and libFuzzer) is taken
# from the clang the release installs.
set -euo pipefail

play=0
if [ "${1:-}" = "--play" ]; then
  play=1
  shift
fi

play_packages=(
  cmake g++ make pkg-config
  libfreetype-dev fonts-dejavu-core libpng-dev zlib1g-dev libsdl2-dev libdecor-0-plugin-1-cairo
  libspeechd-dev libdbus-1-dev
)
test_packages=(
  python3 git
  libgtest-dev valgrind
  xvfb xauth xdotool imagemagick x11-apps x11-utils libx11-dev
  weston openbox
  desktop-file-utils appstream man-db
  clang
  libbenchmark-dev
  dbus-daemon speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
updated=0

# Installs those of the packages named that are not installed yet.
install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ "${#missing[@]}" -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  if [ "$updated" -eq 0 ]; then
    $sudo apt-get update
    updated=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

install_missing "${play_packages[@]}"
if [ "$play" -eq 0 ]; then
  install_missing "${test_packages[@]}"
  clang_major=$(clang -dumpversion | cut -d. -f1)
  install_missing "libclang-rt-$clang_major-dev"
fi

if [ "$#" -gt 0 ]; then
  build="$1"; shift
  cmake -S "$(dirname "$0")/.." -B "$build" "$@"
fi
