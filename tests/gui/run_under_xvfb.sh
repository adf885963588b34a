#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program on a private virtual X display, waits for its window, closes
# it with the close box's request and checks that it ends with exit code 0. Prints the
# time to the open window and the peak memory. Also checks that without any display
# the program ends at once with code 1 and one line on stderr saying why, and that --help
# and --version work there.
set -u
program=$1
closer=$2

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "Xvfb or xdotool missing"; exit 1
fi

# No display at all: the window cannot open, and a failure is not reported as success.
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" 2>&1 >/dev/null)
rc=$?
if [ "$rc" != 1 ]; then echo "without a display the exit code was $rc"; exit 1; fi
if [ "$said" != "ravelta: kein Fenster möglich: keine grafische Sitzung (DISPLAY ist nicht gesetzt)" ]; then
    echo "without a display stderr said: $said"; exit 1
fi
# --help and --version answer without a display, on stdout, with code 0.
for option in --help -h --version; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" "$option" 2>&1)
    rc=$?
    case "$option:$out" in
        --help:"Aufruf: ravelta "* | -h:"Aufruf: ravelta "* | --version:"ravelta "[0-9]*) ;;
        *) echo "$option without a display said: $out"; exit 1 ;;
    esac
    if [ "$rc" != 0 ]; then echo "$option without a display: exit code $rc"; exit 1; fi
done

work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
# The window reads its remembered port from this run's folder, never the user's, and so
# its history, its Lokliste and its cache.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state \
    XDG_CACHE_HOME=$work/cache
# -noreset: by default the server resets when its last client leaves, and a program that
# connects during that reset (right after an xdotool search has come and gone) is refused.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset QT_QPA_PLATFORM

start=$(date +%s%N)
if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "%M" -o "$work/peak" "$program" &
else
    echo "?" >"$work/peak"; "$program" &
fi
pid=$!
# Polled every 10 ms: xdotool's own --sync only looks twice a second.
for _ in $(seq 2000); do
    xdotool search --onlyvisible --name '^Ravelta$' >/dev/null 2>&1 && break
    kill -0 $pid 2>/dev/null || break  # the program ended without a window
    sleep 0.01
done
opened=$(date +%s%N)
if ! xdotool search --name '^Ravelta$' >/dev/null 2>&1; then
    echo "no window appeared on $DISPLAY"; cat "$work/xvfb.log"; kill $pid; exit 1
fi
sleep 0.5
"$closer" Ravelta || { echo "could not send the close request"; kill $pid; exit 1; }
timeout 10 tail --pid=$pid -f /dev/null
wait $pid
rc=$?
echo "window open after $(( (opened - start) / 1000000 )) ms; peak memory $(cat "$work/peak") KiB; exit code $rc"
[ "$rc" = 0 ]
