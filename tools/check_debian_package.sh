#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the .deb from a configured and built build folder with cpack and checks it the way
# Debian would: lintian (no error, no warning, no hardening tag; every override with its
# reason), the man pages (man --warnings), the desktop entry, the AppStream metainfo, the
# hardening of the programs, and that the programs, package, changelog and metainfo name
# one version. Needs lintian, devscripts, appstream, desktop-file-utils and man-db, which
# tools/setup.sh test installs.
# Usage: tools/check_debian_package.sh BUILD_DIR
set -euo pipefail
shopt -s nullglob
if [ $# -ne 1 ] || [ ! -f "$1/CPackConfig.cmake" ]; then
    echo "usage: tools/check_debian_package.sh BUILD_DIR (a configured and built build folder)" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAILED: $1" >&2; }

rm -f "$build"/ravelta_*.deb
if ! (cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1); then
    cat "$work/cpack.log" >&2
    echo "package: cpack failed" >&2
    exit 1
fi
debs=("$build"/ravelta_*.deb)
if [ "${#debs[@]}" -ne 1 ]; then
    echo "package: cpack made ${#debs[@]} .deb files, expected one" >&2
    exit 1
fi
deb=${debs[0]}
echo "package: $deb"
root="$work/root"
dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)

# lintian with every tag shown, the informational and pedantic ones too.
# Overridden tags are listed (O:) so that an override cannot hide a hardening tag.
lintian_status=0
lintian -I --pedantic --show-overrides --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
    lintian_status=$?
grep -v 'running with root privileges' "$work/lintian" || true
if [ "$lintian_status" -ne 0 ]; then
    fail "lintian: errors or warnings (exit $lintian_status)"
elif grep -q ': hardening-' "$work/lintian"; then
    fail "lintian: hardening tags"
else
    pass "lintian: no error, no warning, no hardening tag"
fi

# Each override stands right below a comment line that says why it does not apply.
overrides="$root/usr/share/lintian/overrides/ravelta"
if [ -f "$overrides" ]; then
    unexplained=$(awk '/^#/ { reason = 1; next }
                       /^[[:space:]]*$/ { reason = 0; next }
                       { if (!reason) print; reason = 0 }' "$overrides")
    if [ -n "$unexplained" ]; then
        fail "lintian overrides without a reason on the line above: $unexplained"
    else
        pass "lintian overrides: each with its reason"
    fi
fi

# Every installed man page renders without a warning from man or groff.
pages=("$root"/usr/share/man/man*/*)
man_failed=0
for page in "${pages[@]}"; do
    warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null || echo "man failed")
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null || true)
    if [ -n "$warnings" ] || [ -z "$text" ]; then
        echo "${page#"$root"}: ${warnings:-renders empty}" >&2
        man_failed=1
    fi
done
if [ "${#pages[@]}" -eq 0 ]; then
    fail "man pages: none installed"
elif [ "$man_failed" -eq 0 ]; then
    pass "man pages: ${#pages[@]} without warnings"
else
    fail "man pages"
fi

desktops=("$root"/usr/share/applications/*.desktop)
if [ "${#desktops[@]}" -gt 0 ] && desktop-file-validate "${desktops[@]}"; then
    pass "desktop entry valid"
else
    fail "desktop-file-validate"
fi

# The whole tree, so the desktop entry that the metainfo names as its launchable is
# looked up too.
metainfos=("$root"/usr/share/metainfo/*.metainfo.xml)
if [ "${#metainfos[@]}" -gt 0 ] && appstreamcli validate-tree --no-net --pedantic "$root"; then
    pass "AppStream metainfo valid"
else
    fail "appstreamcli validate-tree"
fi

# hardening-check: every line "yes". "unknown" means the program has nothing of that kind
# (no variable-sized stack allocation for stack clash, no libc call that fortify covers).
# Control flow integrity is marked on a program only when every object linked into it
# carries the mark; Debian 12's glibc start files do not, so while they lack it the check
# asks instead that our code has the landing instruction -fcf-protection puts at the
# entry of each function: it looks at main in the build folder's unstripped copy of the
# program, the one with the same build ID.
startfile=$(realpath "$(cc -print-file-name=Scrt1.o)" 2>/dev/null || true)
cet_startfiles=no
readelf -n "$startfile" >"$work/notes" 2>/dev/null || true
grep -q 'x86 feature: IBT, SHSTK' "$work/notes" && cet_startfiles=yes
build_id() { readelf -n "$1" 2>/dev/null | sed -n 's/^ *Build ID: //p'; }
main_entry() {
    local id candidate entry
    id=$(build_id "$1")
    while IFS= read -r candidate; do
        # cpack's own stripped staging copy has the same build ID but no symbols.
        [ "$(build_id "$candidate")" = "$id" ] || continue
        objdump -d --no-show-raw-insn "$candidate" >"$work/disasm" 2>/dev/null || continue
        entry=$(awk '/^[0-9a-f]+ <main>:$/ { getline; print $2; exit }' "$work/disasm")
        if [ -n "$entry" ]; then
            echo "$entry"
            return
        fi
    done < <(find "$build" -type f -name "$(basename "$1")" -perm -u+x)
}
for program in "$root"/usr/bin/*; do
    name=$(basename "$program")
    report=$(hardening-check "$program" || true)
    echo "$report"
    bad=$(echo "$report" | sed -n 's/^ \([^:]*\): \(.*\)$/\1|\2/p' | while IFS='|' read -r check result; do
        case "$result" in
            yes*) ;;
            unknown*) ;;
            no*)
                if [ "$check" = "Control flow integrity" ] && [ "$cet_startfiles" = no ] &&
                    [ "$(main_entry "$program")" = endbr64 ]; then
                    echo "note: $name: control flow integrity cannot be marked here ($startfile lacks the mark); main begins with endbr64" >&2
                else
                    echo "$check"
                fi
                ;;
        esac
    done)
    if [ -z "$bad" ]; then
        pass "hardening-check $name"
    else
        fail "hardening-check $name: $(echo "$bad" | paste -sd,)"
    fi
done

# One version everywhere: the package, every program, the changelog and the metainfo.
versions="package $version"
expected="package $version"
for program in "$root"/usr/bin/*; do
    name=$(basename "$program")
    versions+=", $name --version: $("$program" --version 2>&1 || true)"
    expected+=", $name --version: $name $version"
done
versions+=", changelog: $(zcat "$root/usr/share/doc/ravelta/changelog.gz" 2>/dev/null |
    sed -n '1s/^ravelta (\([^)]*\)).*/\1/p' || true)"
versions+=", metainfo: $(cat "$root"/usr/share/metainfo/*.xml 2>/dev/null |
    sed -n 's/.*<release version="\([^"]*\)".*/\1/p' | head -n 1 || true)"
expected+=", changelog: $version, metainfo: $version"
if [ "$versions" = "$expected" ]; then
    pass "one version: $version"
else
    fail "versions differ: $versions"
fi

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
