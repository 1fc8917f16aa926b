#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the game and starts it as the desktop's
# menu does, in the player's data folder, where kovani.scr and the saved
# games live (never in the source tree); a saved game on the command line is
# named relative to the folder this was called from.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD
tools/setup.sh --play build -DCMAKE_BUILD_TYPE=Release -DKOVANI_WERROR=OFF -DKOVANI_BUILD_TESTS=OFF
cmake --build build -j2 --target kovani
cd "$caller"
exec "$root/build/bin/kovani" --data-folder "$@"
