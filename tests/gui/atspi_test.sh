#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program as a screen reader meets it: a private session bus, the AT-SPI
# bus on it (switched on as a screen reader switches it on), a private virtual X display;
# then tests/gui/atspi_test.py walks and drives the window over AT-SPI with pyatspi and
# the keyboard (xdotool).
# Usage: atspi_test.sh PROGRAM CVLIST EMULATOR CLI [SCRIPT [ARGUMENT...]]: SCRIPT (in this
# folder, atspi_test.py unless named) gets CVLIST EMULATOR CLI, the run's folder and the
# ARGUMENTs.
set -u
program=$1
cvlist=$2
emulator=$3
cli=$4
script=${5:-atspi_test.py}
extra=("${@:6}")
here=$(cd "$(dirname "$0")" && pwd)

for tool in dbus-run-session dbus-send Xvfb xdotool pdftotext; do
    command -v "$tool" >/dev/null || { echo "$tool missing (tools/setup.sh test installs it)"; exit 1; }
done
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && launcher=$candidate && break
done
[ -n "$launcher" ] || { echo "at-spi-bus-launcher missing (package at-spi2-core)"; exit 1; }
# Debian's own Python, which has pyatspi, whatever python3 comes first on the PATH.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || { echo "pyatspi missing (package python3-pyatspi)"; exit 1; }

# Everything below runs inside its own session bus, which ends with this script.
if [ -z "${RAVELTA_ATSPI_SESSION:-}" ]; then
    RAVELTA_ATSPI_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work
# The program's history goes to this run's folder, never to the user's own.
export XDG_STATE_HOME=$work/state
# And the Lokliste, which every transfer files into.
export XDG_DATA_HOME=$work/data
# The window remembers where it found the controller: in this run's folder, not the user's.
export XDG_CONFIG_HOME=$work/config
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT

"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true" && break
    sleep 0.05
done
# What a screen reader does when it starts: the toolkits see it and open their bridges.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null ||
    { echo "the AT-SPI bus did not start"; cat "$work/launcher.log"; exit 1; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset QT_QPA_PLATFORM QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON

"$program" >"$work/program.log" 2>&1 &
pids+=($!)
"$python" "$here/$script" "$(realpath "$cvlist")" "$(realpath "$emulator")" "$(realpath "$cli")" "$work" "${extra[@]}"
rc=$?
[ "$rc" = 0 ] || { echo "--- program output"; cat "$work/program.log"; }
exit $rc
