# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that show the real program on a private virtual X display.
# start_display: starts Xvfb on a free display, exports DISPLAY, sets $xvfb and $work.
# open_window PROGRAM: starts the program, sets $app and $win once its window is up.
# The variables are for the scripts that source this file.
# shellcheck disable=SC2034
start_display() {
    work=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    unset QT_QPA_PLATFORM
    # A port the user's window remembered would show in the pictures, and a read here
    # would change what the user's window remembers and file snapshots into the user's
    # history and Lokliste: settings, data, state and cache are this session's own.
    export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state \
        XDG_CACHE_HOME=$work/cache
}

open_window() {
    "$1" 2>/dev/null &
    app=$!
    win=$(timeout 20 xdotool search --sync --name '^Ravelta$' | head -1)
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    sleep 0.5
}
