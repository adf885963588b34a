#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check on a small tree with one finding of each kind: an include that points
# up, one that climbs out with "../", and a core test that reaches into the window. The
# allowed includes beside them must pass.
#   check_layers_test.sh SOURCE_DIR
set -uo pipefail
top=$1
out=$("$top/tools/check_layers.sh" "$top/tests/layers/upward" "$top/tools/layers.txt")
code=$?
expected=(
    'core/uses_window.h: includes "gui/main_window.h", but core/ may only include from: core '
    'link/climbs.h: includes "../gui/main_window.h": name the folder instead of climbing out with ../'
    'tests/core/widget_test.cpp: includes "gui/widgets.h", but tests/core/ may only include from: core tests'
)
failed=0
[ "$code" -ne 0 ] || { echo "the check passed a tree with findings"; failed=1; }
for line in "${expected[@]}"; do
    grep -qxF -- "$line" <<<"$out" || { echo "missing: $line"; failed=1; }
done
[ "$(wc -l <<<"$out")" -eq "${#expected[@]}" ] || { echo "more findings than the fixture holds:"; failed=1; }
[ "$failed" -eq 0 ] || { echo "--- the check said:"; echo "$out"; }
exit "$failed"
