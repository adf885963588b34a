#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes from a folder its layer may not use (tools/layers.txt),
# or climbs out of its folder with "../", which would hide where an include points.
# Tests are held to their folder's layer too: a test in tests/<folder>/ includes what
# <folder> may, the emulator and its controller model (tools) and the test helpers
# (tests), so every test of the window lives in tests/gui. tests/tools meets the emulator
# over link's serial facility; tests/fuzz is a project of its own below the window;
# tests/support holds the helpers, the window's harness among them; tests/cli may drive
# the window too, where an end-to-end test holds ravelta-cli's report to the window's.
#   tools/check_layers.sh [SOURCE_DIR [LAYER_FILE]]
set -euo pipefail
top=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
layer_file=${2:-$top/tools/layers.txt}
[ -f "$layer_file" ] || layer_file=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/layers.txt

# folder: the project folders its files may include from (itself and its layers)
declare -A allowed=()
while IFS=: read -r folder below; do
    [[ -z "$folder" || "$folder" == \#* ]] && continue
    allowed[$folder]="$folder $below"
done <"$layer_file"
project_folders="${!allowed[*]} tests"

bad=0
report() {
    echo "$1"
    bad=1
}

# check FILE LABEL ALLOWED_FOLDERS
check() {
    local file=$1 label=$2 may=$3 included first
    while IFS= read -r included; do
        if [[ "$included" == ../* || "$included" == */../* ]]; then
            report "${file#"$top"/}: includes \"$included\": name the folder instead of climbing out with ../"
            continue
        fi
        first=${included%%/*}
        [ "$first" = "$included" ] && continue           # a file beside it
        [[ " $project_folders " == *" $first "* ]] || continue
        if [[ " $may " != *" $first "* ]]; then
            report "${file#"$top"/}: includes \"$included\", but $label may only include from: $may"
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
}

sources() { find "$1" -type f \( -name '*.h' -o -name '*.cpp' \) -print0; }

for folder in "${!allowed[@]}"; do
    [ -d "$top/$folder" ] || continue
    while IFS= read -r -d '' file; do check "$file" "$folder/" "${allowed[$folder]}"; done < <(sources "$top/$folder")
done

if [ -d "$top/tests" ]; then
    while IFS= read -r -d '' dir; do
        name=$(basename "$dir")
        [ "$name" = layers ] && continue  # the fixtures of this check
        case "$name" in
            core) may="core tests" ;;
            fuzz) may="core files link tests" ;;
            support) may="${!allowed[*]} tests" ;;
            tools) may="${allowed[tools]} link tests" ;;
            cli) may="${allowed[cli]} gui tools tests" ;;
            *) may="${allowed[$name]:-$name} tools tests" ;;
        esac
        while IFS= read -r -d '' file; do check "$file" "tests/$name/" "$may"; done < <(sources "$dir")
    done < <(find "$top/tests" -mindepth 1 -maxdepth 1 -type d -print0)
fi

if [ "$bad" -eq 0 ]; then echo "layers: every include points down"; fi
exit "$bad"
