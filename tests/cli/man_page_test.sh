#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The man page of ravelta-cli against the program's table of commands (cli/command_table.h,
# printed by cli_table): the synopsis and the section that the table names for each command
# hold every command and no other; the section it names for each option holds an entry of
# every option and of no other; an option's entry states the default the program has. A
# command or option added to the program without its man page entry, or one the page still
# describes after it went, fails here.
# Usage: man_page_test.sh MAN_PAGE CLI_TABLE
set -u
page=$1
table=$("$2") || {
    echo "FAILED: $2 did not print the table of commands"
    exit 1
}
failed=0
sorted() { tr ' ' '\n' | sed '/^$/d' | sort -u | paste -sd' '; }

# The lines of one section (".SH NAME" up to the next ".SH"), with "\-" as "-" and the font
# escapes dropped, so the names read as typed.
section() {
    awk -v name="$1" '/^\.SH / { inside = ($0 == ".SH " name || $0 == ".SH \"" name "\"") ; next }
                      inside' "$page" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g'
}
# The tags of a section's entries: the line after each .TP and .TQ.
tags() { section "$1" | awk 'tag { print; tag = 0 } /^\.T[PQ]$/ { tag = 1 }'; }

compare() {
    local what=$1 page_names=$2 table_names=$3
    if [ "$page_names" = "$table_names" ]; then
        echo "ok: $what: $page_names"
    else
        echo "FAILED: $what names '$page_names', the table '$table_names'"
        echo "  only in the man page: $(comm -23 <(tr ' ' '\n' <<<"$page_names") <(tr ' ' '\n' <<<"$table_names") | paste -sd' ')"
        echo "  only in the table:    $(comm -13 <(tr ' ' '\n' <<<"$page_names") <(tr ' ' '\n' <<<"$table_names") | paste -sd' ')"
        failed=1
    fi
}

commands=$(sed -n 's/^command \([^ ]*\) .*/\1/p' <<<"$table" | sorted)
[ -n "$commands" ] || {
    echo "FAILED: the table names no command"
    exit 1
}
# The synopsis: ".B ravelta\-cli write" starts each command's line.
synopsis=$(section "ÜBERSICHT" | sed -n 's/^\.B ravelta-cli \([a-z][a-z-]*\).*/\1/p' | sorted)
compare "the synopsis" "$synopsis" "$commands"

# Each command's entry: the first word of its tag (".BI \"probe -p \" PORT").
while read -r man_section; do
    wanted=$(sed -n "s/^command \([^ ]*\) [^ ]* $man_section\$/\1/p" <<<"$table" | sorted)
    entries=$(tags "$man_section" | sed -e 's/^\.[A-Z]* *//' -e 's/"//g' -e 's/ .*//' | sorted)
    compare "the commands of $man_section" "$entries" "$wanted"
done < <(sed -n 's/^command [^ ]* [^ ]* \(.*\)/\1/p' <<<"$table" | sort -u)

# Each option's entry: every name its tag gives (".BR -q \", \" --quiet").
while read -r man_section; do
    wanted=$(sed -n "s/^option \([^ ]*\) $man_section\$/\1/p" <<<"$table" | sorted)
    entries=$(tags "$man_section" | grep -oE '(^|[ "])--?[a-z][a-z-]*' | sed 's/^[ "]//' | sorted)
    compare "the options of $man_section" "$entries" "$wanted"
done < <(sed -n 's/^option [^ ]* \(.*\)/\1/p' <<<"$table" | sort -u)
# The defaults: "(Vorgabe 2" in the entry of --retries, from its tag to the next entry.
while read -r option value; do
    entry=$(section OPTIONEN | awk -v option="$option" '
        /^\.T[PQ]$/ { tag = 1; next }
        tag { inside = index($0, option " ") > 0 || $0 ~ (option "$"); tag = 0 }
        inside')
    if grep -q "Vorgabe $value\b" <<<"$entry"; then
        echo "ok: the entry of $option says its default, $value"
    else
        echo "FAILED: the entry of $option does not say \"Vorgabe $value\": $entry"
        failed=1
    fi
done < <(sed -n 's/^default //p' <<<"$table")
exit "$failed"
