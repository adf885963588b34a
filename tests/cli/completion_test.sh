#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of ravelta-cli in a real bash: the function that "complete" registered
# for ravelta-cli is called as bash calls it on Tab, with the words of a command line, and
# its answer is compared. Port names come from the real program (and once from a stand-in
# that names adapters, so the test does not depend on this machine's devices). The commands,
# each command's options and what an option's value completes are those of the program's
# table of commands (cli/command_table.h, printed by cli_table), no more and no fewer, so a
# command or option the completion misses or makes up fails here.
# Usage: completion_test.sh COMPLETION_FILE RAVELTA_CLI CLI_TABLE
set -u
completion=$1
cli=$(realpath "$2")
table=$("$3") || {
    echo "FAILED: $3 did not print the table of commands"
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/files/Listen"
ln -s "$cli" "$work/bin/ravelta-cli"
touch "$work/files/CV-Liste_47.txt" "$work/files/CV-Liste_48.txt" "$work/files/report.txt"
export PATH="$work/bin:$PATH"

# shellcheck source=/dev/null
source "$completion"
registration=$(complete -p ravelta-cli 2>/dev/null)
function=$(sed -n 's/^complete -F \([^ ]*\) ravelta-cli$/\1/p' <<<"$registration")
failed=0
if [ -z "$function" ]; then
    echo "FAILED: no completion function registered for ravelta-cli ($registration)"
    exit 1
fi

# The words of the line up to the cursor, split as bash splits them for completion: at
# blanks, and "=" stands as a word of its own. A line that ends in a blank starts a new,
# empty word.
completions() {
    local line=$1 word
    COMP_WORDS=()
    local split=${line//=/ = }
    read -ra COMP_WORDS <<<"$split"
    [[ $line == *" " || $line == *"=" ]] && COMP_WORDS+=("")
    [[ $line == *"=" ]] && unset 'COMP_WORDS[-1]' && COMP_WORDS+=("=")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
    for word in "${COMPREPLY[@]}"; do echo "$word"; done | sort | paste -sd' '
}

expect() {
    local line=$1 wanted=$2 got
    got=$(completions "$line")
    if [ "$got" = "$wanted" ]; then
        echo "ok: '$line' -> $got"
    else
        echo "FAILED: '$line' gave '$got', expected '$wanted'"
        failed=1
    fi
}

cd "$work/files" || exit 1
machine_ports=$(ravelta-cli ports --names | sort | paste -sd' ')
# The table's facts: "command NAME ARGUMENTS ...", "options NAME -x --long ...", "value
# --long COMPLETES", "first WORD ...", "sections NAME ...".
sorted_help() { sed 's/,//' | sorted; }
words() { sed -n "s/^$1 //p" <<<"$table"; }
sorted() { tr ' ' '\n' | sed '/^$/d' | sort | paste -sd' '; }
commands=$(words command | cut -d' ' -f1 | sorted)
[ -n "$commands" ] || {
    echo "FAILED: the table names no command"
    exit 1
}
expect "ravelta-cli " "$(echo "$commands $(words first)" | sorted)"
# "help" takes a command, and itself.
expect "ravelta-cli help " "$(echo "$commands $(words first | cut -d' ' -f1)" | sorted)"
expect "ravelta-cli ve" "verify"
expect "ravelta-cli help w" "write"
expect "ravelta-cli write --" "--cvs --fast --help --lok --only-changed --port --quiet --report --retries --section"
expect "ravelta-cli write --section F" "Fahrverhalten Funktionen"
expect "ravelta-cli read --section Licht,Lok" "Licht,Loknummer"
expect "ravelta-cli ports " "--help --names -h"
expect "ravelta-cli probe -p " "$machine_ports"
expect "ravelta-cli verify -p CO" "COM1 COM2 COM3 COM4"
expect "ravelta-cli read --port=CO" "COM1 COM2 COM3 COM4"
expect "ravelta-cli read -p COM1 -o CV" "CV-Liste_47.txt CV-Liste_48.txt"
expect "ravelta-cli write -p COM1 --report r" "report.txt"
expect "ravelta-cli show " "CV-Liste_47.txt CV-Liste_48.txt Listen report.txt"
expect "ravelta-cli diff CV-Liste_47.txt CV-Liste_4" "CV-Liste_47.txt CV-Liste_48.txt"
expect "ravelta-cli frob " ""

# A stand-in program that finds two adapters: the names come from the program completed.
cat >"$work/bin/fake-cli" <<'FAKE'
#!/bin/sh
[ "$1 $2" = "ports --names" ] && printf '%s\n' COM1 COM2 COM3 COM4 /dev/ttyACM0 /dev/ttyUSB0
FAKE
chmod +x "$work/bin/fake-cli"
expect "$work/bin/fake-cli probe -p /dev/tty" "/dev/ttyACM0 /dev/ttyUSB0"
first=$(ravelta-cli ports --names | head -n 4 | paste -sd' ')
[ "$first" = "COM1 COM2 COM3 COM4" ] || {
    echo "FAILED: ports --names does not begin with COM1 to COM4: $first"
    failed=1
}

# Each command completes the options of its row in the table, no more and no fewer, and the
# options its --help lists; after the command, files where its arguments are files, else its
# options; after each option of its row that takes a value, what the table says the value is.
files_here="CV-Liste_47.txt CV-Liste_48.txt Listen report.txt"
sections=$(words sections | sorted)
while read -r command arguments _; do
    options=$(grep "^options $command " <<<"$table" | cut -d' ' -f3- | sorted)
    expect "ravelta-cli $command -" "$options"
    listed=$(ravelta-cli "$command" --help | grep -oE '^  (-[a-z], )?--[a-z-]+' | sorted_help)
    [ "$listed" = "$options" ] || {
        echo "FAILED: the table gives $command '$options', its --help lists '$listed'"
        failed=1
    }
    if [ "$arguments" = files ]; then
        expect "ravelta-cli $command " "$files_here"
    else
        expect "ravelta-cli $command " "$options"
    fi
    for option in $options; do
        case $(words value | sed -n "s/^$option //p") in
            files) expect "ravelta-cli $command $option " "$files_here" ;;
            ports) expect "ravelta-cli $command $option " "$machine_ports" ;;
            sections) expect "ravelta-cli $command $option " "$sections" ;;
        esac
    done
done < <(words command)
exit "$failed"
