#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the game and the tests need, when
# any is missing, then configures the build folder given as $1 with the rest
# of the arguments passed to CMake.
set -euo pipefail

packages=(
  cmake g++ make pkg-config python3
  libgtest-dev libfreetype-dev fonts-dejavu-core libpng-dev zlib1g-dev libsdl2-dev valgrind
  xvfb xauth xdotool imagemagick x11-apps x11-utils libx11-dev
  desktop-file-utils appstream man-db
  clang libclang-rt-14-dev
  libbenchmark-dev
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "$#" -gt 0 ]; then
  build="$1"; shift
  cmake -S "$(dirname "$0")/.." -B "$build" "$@"
fi
