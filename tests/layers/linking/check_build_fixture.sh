#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the layer fixture once per kind of call: calls that point down link, a core that
# calls the window and a command line that calls the window do not.
#   check_build_fixture.sh SOURCE_DIR
set -uo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# build CASE CALL: gives the build's exit code; its output in $work/CASE.log
build() {
    local dir="$work/$1"
    { cmake -S "$top/tests/layers/linking" -B "$dir" -DRAVELTA_SOURCE_DIR="$top" \
        -DRAVELTA_FIXTURE_CALL="$2" && cmake --build "$dir"; } >"$work/$1.log" 2>&1
}

expect() {  # CASE CALL builds|fails [PATTERN]
    local code=0
    build "$1" "$2" || code=$?
    if [ "$3" = builds ] && [ "$code" -ne 0 ]; then
        echo "$1: should build, failed:"; tail -n 20 "$work/$1.log"; failed=1
    elif [ "$3" = fails ] && { [ "$code" -eq 0 ] || ! grep -q -- "$4" "$work/$1.log"; }; then
        echo "$1: should fail with \"$4\":"; tail -n 20 "$work/$1.log"; failed=1
    else
        echo "$1: $3 as it should"
    fi
}

expect downward GUI_CALLS_LINK builds
expect core-calls-window CORE_CALLS_GUI fails "undefined reference to .GuiFunction"
expect command-line-calls-window CLI_CALLS_GUI fails "undefined reference to .GuiFunction"
exit "$failed"
