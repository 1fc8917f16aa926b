#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the game and the tests need, when
# any is missing, then configures the build folder given as $1 with the rest
# of the arguments passed to CMake. The same names serve Debian 12 and 13;
# the one package named after a version (clang's run-time libraries, for the
# sanitizers and libFuzzer) is taken from the clang the release installs.
set -euo pipefail

packages=(
  cmake g++ make pkg-config python3 git
  libgtest-dev libfreetype-dev fonts-dejavu-core libpng-dev zlib1g-dev libsdl2-dev valgrind
  xvfb xauth xdotool imagemagick x11-apps x11-utils libx11-dev
  weston libdecor-0-plugin-1-cairo
  desktop-file-utils appstream man-db
  clang
  libbenchmark-dev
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

install_missing "${packages[@]}"
clang_major=$(clang -dumpversion | cut -d. -f1)
install_missing "libclang-rt-$clang_major-dev"

if [ "$#" -gt 0 ]; then
  build="$1"; shift
  cmake -S "$(dirname "$0")/.." -B "$build" "$@"
fi
