#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh build -DCMAKE_BUILD_TYPE=Release -DKOVANI_WERROR=ON
cmake --build build -j2 --target kovani
exec build/bin/kovani "$@"
