#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: version_check.sh PROGRAM EXPECTED
# PROGRAM --version must print exactly EXPECTED and a line end, nothing on standard error,
# and end with 0, all without a display: the package's man pages and scripts rely on it
# working on a console, and the window program must answer before it needs a window.
set -u
program=$1
expected=$2
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version >"$out" 2>"$err"
code=$?
status=0
if [ "$code" -ne 0 ]; then
    echo "exit code $code, expected 0" >&2
    status=1
fi
if [ "$(cat "$out")" != "$expected" ] || [ "$(tail -c 1 "$out" | od -An -c | tr -d ' ')" != '\n' ]; then
    echo "standard output: '$(cat "$out")', expected '$expected' and a line end" >&2
    status=1
fi
if [ -s "$err" ]; then
    echo "standard error: $(cat "$err")" >&2
    status=1
fi
exit $status
