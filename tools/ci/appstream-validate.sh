#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# appstreamcli's validation of the game's software-centre description.
#
#   tools/ci/appstream-validate.sh validate FILE.metainfo.xml
#   tools/ci/appstream-validate.sh validate-tree FOLDER   (an installed tree)
#
# The game has no public home page, and AppStream 1.0 (Debian 13) warns of
# that: url-homepage-missing. That one warning is expected; any other
# warning and every error fail, with appstreamcli's report.
set -u
if [[ $# -ne 2 || ( $1 != validate && $1 != validate-tree ) ]]; then
    echo "usage: $0 validate FILE | validate-tree FOLDER" >&2
    exit 2
fi
expected='^[[:space:]]*W: [^ ]+ url-homepage-missing$'
if report=$(appstreamcli "$1" --no-net "$2" 2>&1); then
    exit 0
fi
others=$(grep -E '^[[:space:]]*[EW]: ' <<<"$report" | grep -v -E "$expected")
if [[ -z $others ]] && grep -q -E "$expected" <<<"$report"; then
    exit 0
fi
echo "$report"
exit 1
