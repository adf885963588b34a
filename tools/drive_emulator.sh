#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the real program against the controller emulator on a virtual X display, as a
# user would: types the emulator's port into the port field, presses "Lokfahrtregler
# auslesen", then "Lokfahrtregler beschreiben", and takes a screenshot after each.
# Usage: tools/drive_emulator.sh PROGRAM EMULATOR OUTDIR [CVLIST]
set -eu
program=$(realpath "$1"); emulator=$(realpath "$2"); out=$(realpath -m "$3")
cvs=${4:+$(realpath "$4")}
mkdir -p "$out"
# shellcheck source=tools/xvfb_session.sh
. "$(dirname "$0")/xvfb_session.sh"
start_display
trap 'kill $app $emu $xvfb 2>/dev/null; rm -rf "$work"' EXIT
"$emulator" --baud-pace ${cvs:+--cvs "$cvs"} --log "$out/emulator-received.bin" --save "$out/emulator-cvs.txt" >"$work/port" &
emu=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(head -1 "$work/port")
open_window "$program"
# The port field at (480, 80) of the page, below the 22-pixel row of tabs.
xdotool mousemove --window "$win" 560 112 click --repeat 3 1
xdotool key ctrl+a; xdotool type --delay 5 "$port"
start=$(date +%s%N)
xdotool mousemove --window "$win" 580 192 click 1   # Lokfahrtregler auslesen
sleep 6; import -window "$win" "$out/reading.png"
sleep 9; import -window "$win" "$out/after-read.png"
echo "read pressed $(( ($(date +%s%N) - start) / 1000000 )) ms ago"
xdotool mousemove --window "$win" 580 242 click 1   # Lokfahrtregler beschreiben
sleep 42; import -window "$win" "$out/after-write.png"
kill $emu; wait $emu 2>/dev/null || true
echo "port $port; screenshots and emulator files in $out"
