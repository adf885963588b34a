#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The long fault campaign, for a night's run: seeded random reads, writes, writes of the
# changes and undos of the real ravelta-cli against the emulator, one seeded fault each,
# and the promises checked after every run (tests/cli/fault_campaign.cpp says which). It
# prints the figures (runs, operations, faults by kind, exit codes, invariants held) and,
# for a run that broke a promise, its seed and the line that replays it.
#   tools/fault_campaign.sh [--runs N] [--first-seed S] [--jobs J]
# Defaults: 500 runs from seed 1, four at a time. The build folder is build/ beside this
# folder, or $RAVELTA_BUILD; the campaign and the programs it runs are built first.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${RAVELTA_BUILD:-$top/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target fault_campaign ravelta-cli ravelta-emulator >/dev/null
if [ "$#" -eq 0 ]; then
    set -- --runs 500 --first-seed 1 --jobs 4
fi
exec "$build/tests/cli/fault_campaign" "$@"
