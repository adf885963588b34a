#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the address of the Debian archive this machine installs from: the first URI of a
# "deb" source for the suite bookworm with the component main, in the order apt reads its
# sources (sources.list, then sources.list.d/ by name; one-line .list files and deb822
# .sources files). The debootstrap checks build their Debian 12 from it, so they need no
# address of their own and use the mirror this machine is allowed to reach.
# Usage: tools/apt_mirror.sh [ROOT]   (ROOT: where etc/apt lies, / by default)
set -euo pipefail
etc="${1:-}/etc/apt"
suite=bookworm

one_line() {
    # deb [option=value ...] URI SUITE COMPONENT...
    awk -v suite="$suite" '
        { sub(/#.*/, "") }
        $1 != "deb" { next }
        {
            line = $0
            sub(/^[ \t]*deb[ \t]+/, "", line)
            if (line ~ /^\[/) sub(/^\[[^]]*\][ \t]*/, "", line)
            n = split(line, word, /[ \t]+/)
            if (n < 3 || word[2] != suite) next
            for (i = 3; i <= n; i++) if (word[i] == "main") { print word[1]; exit }
        }' "$1"
}

deb822() {
    # Stanzas of "Field: value" lines, split by blank lines; a line that starts with a blank
    # continues the field before it (a Signed-By key, for one).
    awk -v suite="$suite" '
        function has(list, word) {
            list = " " list " "
            gsub(/[ \t]+/, " ", list)
            return index(list, " " word " ") > 0
        }
        function stanza_end() {
            if (!found && has(f["types"], "deb") && has(f["suites"], suite) &&
                has(f["components"], "main") && !has(tolower(f["enabled"]), "no") && f["uris"] != "") {
                split(f["uris"], uri, " ")
                print uri[1]
                found = 1
            }
            delete f
            name = ""
        }
        /^#/ { next }
        /^[ \t]*$/ { stanza_end(); next }
        /^[ \t]/ { if (name != "") f[name] = f[name] " " $0; next }
        {
            colon = index($0, ":")
            name = tolower(substr($0, 1, colon - 1))
            f[name] = substr($0, colon + 1)
        }
        END { stanza_end() }' "$1"
}

for file in "$etc/sources.list" "$etc"/sources.list.d/*; do
    [ -f "$file" ] || continue
    uri=""
    case "$file" in
        */sources.list | *.list) uri=$(one_line "$file") ;;
        *.sources) uri=$(deb822 "$file") ;;
    esac
    if [ -n "$uri" ]; then
        echo "$uri"
        exit 0
    fi
done
echo "apt_mirror.sh: no deb source for $suite main in $etc/sources.list or $etc/sources.list.d/" >&2
exit 1
