#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Lokliste's window on a private virtual X display, for looking, not asserting: a few
# locos with history snapshots of a read and two writes each, names, notes and a photo
# set through ravelta-cli, then "Lokliste..." clicked on the page "PC-Dateien". Writes
# pc-dateien.png (the page with its button), lokliste.png (the list, the first loco's
# fields and timeline) and lokliste-diesel.png (the search "Diesel" typed, the loco found
# with its timeline) into the given folder.
# Usage: tools/lokliste_screenshots.sh PROGRAM CLI OUTDIR
set -eu
program=$(realpath "$1")
cli=$(realpath "$2")
out=$(realpath -m "$3")
mkdir -p "$out"
# shellcheck source=tools/xvfb_session.sh
. "$(dirname "$0")/xvfb_session.sh"
start_display
app=
trap 'kill $app $xvfb 2>/dev/null; rm -rf "$work"' EXIT
tools=$(cd "$(dirname "$0")" && pwd)
grab() { python3 "$tools/grab_window.py" "$1" "$2"; }
export XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
history=$XDG_STATE_HOME/ravelta/history
mkdir -p "$history"

# A CV list: CV n holds (n * 7 + 3) mod 256, loco number and inertia as given; with a
# list of CVs, only those lines.
cv_list() {
    local loco=$1 inertia=$2 only=${3:-}
    for cv in $(seq 0 127); do
        if [ -n "$only" ] && ! [[ " $only " == *" $cv "* ]]; then continue; fi
        case $cv in
            1) value=$((loco % 10)) ;;
            2) value=$((loco / 10)) ;;
            3) value=$inertia ;;
            *) value=$(((cv * 7 + 3) % 256)) ;;
        esac
        printf ' %d , %d \r\n' "$cv" "$value"
    done
}
snapshot() { cv_list "$3" "$4" "${5:-}" >"$history/$1_lok$3_$2.txt"; }
for loco in 3 12 23 47 64; do
    snapshot "2026-12-10_08-0$((loco % 10))-00.000" read "$loco" 5
    snapshot "2026-12-14_19-30-00.000" before-write "$loco" 5 3
    snapshot "2026-12-14_19-30-00.000" written "$loco" 7 3
    snapshot "2026-12-16_09-10-58.123" before-write "$loco" 7 "3 4"
    snapshot "2026-12-16_09-10-58.123" written "$loco" 12 3
done
"$cli" locos >/dev/null
"$cli" loco 47 --name "Köf II" --notes "Rangierlok, neue Haftreifen" >/dev/null
"$cli" loco 64 --name "BR 64" --notes "Dampflok, Bubikopf" >/dev/null

cd "$work"
open_window "$program"
grab "$win" "$work/photo.png"
"$cli" loco 23 --name "V 200" --notes "Rote Diesel, Motor im März getauscht" \
    --installation "Regler unter dem Führerhaus" --photo "$work/photo.png" >/dev/null
# Page 1 is up; three times Ctrl+Tab reach page 0, "PC-Dateien". Its "Lokliste..." stands at
# (510, 450) within the page, 180 x 40; the page starts below the row of tabs.
for _ in 1 2 3; do xdotool key --window "$win" ctrl+Tab; sleep 0.3; done
grab "$win" "$out/pc-dateien.png"
xdotool mousemove --window "$win" 600 492 click 1
list=$(timeout 20 xdotool search --sync --name '^Lokliste$' | head -1)
xdotool windowsize "$list" 1000 640
sleep 1
grab "$list" "$out/lokliste.png"
xdotool windowfocus --sync "$list" 2>/dev/null || true
xdotool key --window "$list" ctrl+f
xdotool type --delay 20 "Diesel"
sleep 0.8
grab "$list" "$out/lokliste-diesel.png"
echo "screenshots in $out"
