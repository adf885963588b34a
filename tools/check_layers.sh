#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes from a folder above its own. The arrows point down
# only: the front ends (gui/, cli/) build on the domain (editor/, files/, link/, render/),
# which builds on core/. editor/ may draw with render/; nothing else calls across.
#   tools/check_layers.sh [SOURCE_DIR]
set -euo pipefail
top=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}

# folder: the project folders its files may include from
declare -A allowed=(
    [core]="core"
    [link]="core link"
    [files]="core files"
    [render]="core render"
    [editor]="core render editor"
    [gui]="core link files render editor gui"
    [cli]="core link files render editor cli"
    [tools]="core files tools"
)
project_folders="core link files render editor gui cli tools"

bad=0
for folder in "${!allowed[@]}"; do
    [ -d "$top/$folder" ] || continue
    while IFS= read -r -d '' file; do
        while IFS= read -r included; do
            first=${included%%/*}
            [ "$first" = "$included" ] && continue           # a file beside it
            [[ " $project_folders " == *" $first "* ]] || continue
            if [[ " ${allowed[$folder]} " != *" $first "* ]]; then
                echo "${file#"$top"/}: includes \"$included\", but $folder/ may only include from: ${allowed[$folder]}"
                bad=1
            fi
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    done < <(find "$top/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
if [ "$bad" -eq 0 ]; then echo "layers: every include points down"; fi
exit "$bad"
