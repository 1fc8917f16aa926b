#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file in the repository names its licence on an SPDX line
# within its first three lines; the fuzzers' seed files are data and exempt.
set -euo pipefail
cd "$(dirname "$0")/../.."

listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
if ! git ls-files -z >"$listing" || [ ! -s "$listing" ]; then
    echo "FAIL: cannot list the repository's files with git ls-files"
    exit 1
fi

missing=0
while IFS= read -r -d '' file; do
    case "$file" in
    tests/fuzz/corpus/*) continue ;;
    *.cpp | *.h | *.c | *.in | *.py | *.sh | *.cmake | *.dict | *.desktop | *.xml | *.hlp | *.[0-9] | \
    */CMakeLists.txt | CMakeLists.txt | .ci/run | debian/rules | debian/tests/*) ;;
    *) continue ;;
    esac
    if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: '; then
        echo "no SPDX-License-Identifier line: $file"
        missing=1
    fi
done <"$listing"
if [ "$missing" -ne 0 ]; then
    echo "FAIL: source files without a licence line"
    exit 1
fi
echo "licence check: every source file names its licence"
