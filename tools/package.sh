#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the working tree into out/ at the top of the
# repository, then checks it with lintian, which must report no error and no
# warning. Installs the packaging tools and the build dependencies with apt
# when any is missing. hardening-check looks at both programs too.
#
#   tools/package.sh [--twice]
#
# The build runs in a copy of the tree in a fresh temporary folder (tracked
# files and new ones not ignored by git; build folders and out/ stay
# behind), with the unit and headless tests unless DEB_BUILD_OPTIONS has
# nocheck. --twice builds a second time in another folder, without the
# tests, and checks that both builds gave the same bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

twice=0
case "${1:-}" in
"") ;;
--twice) twice=1 ;;
*) echo "usage: $0 [--twice]" >&2; exit 2 ;;
esac

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
apt_install() {
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$@"
}

tools=(dpkg-dev debhelper lintian devscripts git appstream)
missing=()
for package in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt_install "${missing[@]}"
fi
if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
    echo "Installing the build dependencies of debian/control"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y --no-install-recommends "$root"
fi

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)

# Copies the working tree into DIR/kovani-VERSION and builds there; the
# results land in DIR.
build_in() {
    local dir=$1 tree="$1/kovani-$version"
    mkdir -p "$tree"
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$root" ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
            tar -C "$root" --null -T - -cf - | tar -C "$tree" -xf -
    else
        tar -C "$root" --exclude='./build*' --exclude=./out --exclude=./.git -cf - . | tar -C "$tree" -xf -
    fi
    (cd "$tree" && dpkg-buildpackage -us -uc -j"$(nproc)")
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kovani-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
build_in "$scratch/first"

rm -rf out
mkdir -p out
find "$scratch/first" -maxdepth 1 -type f -exec cp -t out/ {} +
deb="out/kovani_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "FAIL: no $deb"; exit 1; }

# The version the game prints is the changelog's.
dpkg-deb -x "$deb" "$scratch/unpacked"
said=$("$scratch/unpacked/usr/games/kovani" --version | head -n 1)
if [ "$said" != "Kovani $version" ]; then
    echo "FAIL: the game says \"$said\", debian/changelog says $version"
    exit 1
fi

# PIE, stack protector, fortified functions, RELRO and BIND_NOW in every
# program, and control-flow protection (x86's CET, AArch64's BTI and PAC)
# where the tool chain can give it. A program is marked as protected only
# when every object linked into it is, the C library's start files
# included, and those of Debian 12 and 13 are not. An empty program built
# with the package's flags tells which marks this tool chain gives: a check
# that it fails there is passed over, and said.
probe="$scratch/probe"
mkdir -p "$probe"
printf 'int main() { return 0; }\n' >"$probe/empty.cpp"
(
    cd "$probe"
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    # shellcheck disable=SC2046  # the flags are words
    c++ $(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) empty.cpp \
        $(dpkg-buildflags --get LDFLAGS) -o empty
) >/dev/null 2>&1 || true
empty=$(hardening-check "$probe/empty" 2>/dev/null || true)
passed_over=()
if ! grep -q 'Control flow integrity: yes' <<<"$empty"; then
    passed_over+=(--nocfprotection)
    echo "hardening-check: this tool chain marks no program as protected by CET"
fi
# Older versions of hardening-check know no branch protection at all.
if grep -q 'Branch Protection:' <<<"$empty" && ! grep -q 'Branch Protection: yes' <<<"$empty"; then
    passed_over+=(--nobranchprotection)
    echo "hardening-check: this tool chain marks no program as protected by BTI and PAC"
fi
hardening-check "${passed_over[@]}" "$scratch/unpacked/usr/games/"{kovani,kvnconv,kvnsolve}

# The one lintian warning the package overrides (debian/kovani.lintian-
# overrides) is AppStream 1.0's on the missing home page: nothing else may
# stand behind it.
tools/ci/appstream-validate.sh validate-tree "$scratch/unpacked"

echo "Lintian:"
lintian --fail-on error,warning --display-info --info "out/kovani_${version}_${arch}.changes"
echo "lintian: no error and no warning"

if [ "$twice" -eq 1 ]; then
    DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" build_in "$scratch/second"
    differ=0
    for file in out/*.deb; do
        if ! cmp -s "$file" "$scratch/second/$(basename "$file")"; then
            echo "FAIL: $(basename "$file") differs between two builds in two folders"
            differ=1
        fi
    done
    if [ "$differ" -ne 0 ]; then
        mkdir -p out/second
        cp "$scratch/second"/*.deb out/second/
        echo "The second build's packages are in out/second to compare."
        exit 1
    fi
    echo "reproducible: the second build gave the same bytes"
fi
ls -l out
