#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program on a private virtual X display and writes one PNG per page
# into the given folder. With a CV list file as second argument, that list is loaded
# first through the program's own "CV-Liste laden" dialog. For looking, not asserting.
# Usage: tools/screenshots.sh PROGRAM OUTDIR [CVLIST]
set -eu
program=$(realpath "$1")
out=$(realpath -m "$2")
cvlist=${3:+$(realpath "$3")}
mkdir -p "$out"
# shellcheck source=tools/xvfb_session.sh
. "$(dirname "$0")/xvfb_session.sh"
start_display
trap 'kill $app $xvfb 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
open_window "$program"
# ImageMagick's import where it is installed; else the grabber beside this script, which
# needs only libX11 and Python, so that a machine set up by tools/setup.sh can take them too.
shot() {
    if command -v import >/dev/null; then
        import -window "$win" "$out/$1.png"
    else
        python3 "$(dirname "$0")/grab_window.py" "$win" "$out/$1.png"
    fi
}
next_page() { xdotool key --window "$win" ctrl+Tab; sleep 0.4; }

if [ -n "$cvlist" ]; then
    # Page 0 holds "CV-Liste laden" at (510, 250) within the page; the page starts
    # below the row of tabs.
    next_page; next_page; next_page
    xdotool mousemove --window "$win" 600 292 click 1
    sleep 1.5
    xdotool type --delay 5 "$cvlist"
    xdotool key Return
    sleep 1
    xdotool key --window "$win" ctrl+Tab; sleep 0.4
fi
shot page1-lokfahrtregler
next_page; shot page2-motor
next_page; shot page3-licht
next_page; shot page0-pc-dateien
echo "screenshots in $out"
