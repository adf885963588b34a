#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package the way Debian builds it and checks it:
#  1. the source package from this checkout (dpkg-source -b, exactly what dpkg-buildpackage
#     packs), unpacked into a folder of its own and built there with dpkg-buildpackage
#     -us -uc, which runs the tests during the build;
#  2. lintian -I --pedantic on the .dsc, the .changes and the .deb: no error, no warning, no
#     hardening tag, every override with its reason on the line above it;
#  3. the man pages (man --warnings), the desktop entry, the AppStream metainfo, the
#     hardening of the programs, and one version in the package, the programs, the
#     changelog and the metainfo;
#  4. autopkgtest with the null runner on the built .deb (debian/tests: the installed
#     ravelta-cli against the installed emulator, the installed window under Xvfb). It
#     installs the package on this machine, so it needs root; a package that was not
#     installed before is purged again afterwards. The tests get an empty home, in which
#     nothing of Ravelta's may be left after them;
#  5. reproducibility: the same source built again in another folder, later, with another
#     umask and time zone and DEB_BUILD_OPTIONS=nocheck, gives byte-identical .deb files.
# The results (.dsc, .tar.xz, .deb, .changes, .buildinfo, the build log) stay in OUTDIR,
# build-deb/ in the checkout by default. Needs the packages of tools/setup.sh test.
# Usage: tools/check_debian_package.sh [--no-autopkgtest] [--no-rebuild] [OUTDIR]
set -euo pipefail
shopt -s nullglob
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
autopkgtest=yes
rebuild=yes
out=""
for argument in "$@"; do
    case "$argument" in
        --no-autopkgtest) autopkgtest=no ;;
        --no-rebuild) rebuild=no ;;
        -*)
            echo "usage: tools/check_debian_package.sh [--no-autopkgtest] [--no-rebuild] [OUTDIR]" >&2
            exit 2
            ;;
        *) out=$argument ;;
    esac
done
out=${out:-$top/build-deb}
if [ "$autopkgtest" = yes ] && [ "$(id -u)" -ne 0 ]; then
    echo "autopkgtest installs the package on this machine: run as root, or with --no-autopkgtest" >&2
    exit 2
fi
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAILED: $1" >&2; }
started=$(date +%s)
lap=$started
timing() {
    local now
    now=$(date +%s)
    echo "time: $1 $((now - lap)) s"
    lap=$now
}

name=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Source)
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
jobs=$(nproc)

# The source package. "debian/rules clean" first takes away what an earlier build in the
# checkout left, as dpkg-buildpackage does before it packs the source.
(cd "$top" && debian/rules clean >/dev/null 2>&1) || true
(cd "$work" && dpkg-source -b "$top" >"$out/source.log" 2>&1) || {
    cat "$out/source.log" >&2
    echo "package: dpkg-source -b failed" >&2
    exit 1
}
dsc="$work/${name}_${version}.dsc"

# tar-ignore leaves out any folder of that name, at any depth: a tracked file it drops
# would be missing from every build of the source package, tests included. Only git's own
# files are meant to stay out.
if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
    missing=$(comm -23 <(git -C "$top" ls-files | grep -v -E '(^|/)\.git(ignore|attributes|modules)$' | LC_ALL=C sort) \
        <(tar -tJf "$work/${name}_${version}.tar.xz" | sed "s#^[^/]*/##" | LC_ALL=C sort))
    if [ -n "$missing" ]; then
        echo "package: the source package leaves out tracked files:" >&2
        echo "$missing" >&2
        exit 1
    fi
    echo "ok: the source package holds every tracked file"
fi

# Builds the source package in a folder of its own; $1 the folder, the rest the environment.
build() {
    local folder=$1 log=$2
    shift 2
    dpkg-source -x "$dsc" "$folder/$name-$version" >/dev/null
    if ! (cd "$folder/$name-$version" && env "$@" dpkg-buildpackage -us -uc -j"$jobs" >"$log" 2>&1); then
        tail -n 60 "$log" >&2
        echo "package: dpkg-buildpackage failed in $folder (log: $log)" >&2
        exit 1
    fi
}

first="$work/first"
mkdir -p "$first"
build "$first" "$out/build.log" PATH="$PATH"
grep -E '^(dpkg-buildpackage|dpkg-source|dpkg-genchanges|dpkg-deb): ' "$out/build.log" | grep -v 'warning: using a gain-root-command' || true
tests=$(grep -E '^[0-9]+% tests passed' "$out/build.log" || echo "no test summary")
echo "tests during the build: $tests"
cp "$first"/*.dsc "$first"/*.tar.* "$first"/*.deb "$first"/*.changes "$first"/*.buildinfo "$out/"
deb="$out/${name}_${version}_${arch}.deb"
changes="$out/${name}_${version}_${arch}.changes"
dsc_out="$out/${name}_${version}.dsc"
ls -l "$out"
timing "dpkg-buildpackage with tests"

# lintian with every tag shown, the informational and pedantic ones too, on the source and
# the binary package and the upload that names them. Overridden tags are listed (O:) so
# that an override cannot hide a hardening tag.
lintian_status=0
lintian -I --pedantic --show-overrides --fail-on error,warning "$dsc_out" "$changes" "$deb" \
    >"$out/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$out/lintian.log" || true
if [ "$lintian_status" -ne 0 ]; then
    fail "lintian: errors or warnings (exit $lintian_status)"
elif grep -q ': hardening-' "$out/lintian.log"; then
    fail "lintian: hardening tags"
else
    pass "lintian on $(basename "$dsc_out"), $(basename "$changes"), $(basename "$deb"): no error, no warning, no hardening tag"
fi
timing lintian

root="$work/root"
dpkg-deb -x "$deb" "$root"

# Each override stands right below a comment line that says why it does not apply.
for overrides in "$top/debian/ravelta.lintian-overrides" "$top"/debian/source/lintian-overrides; do
    [ -f "$overrides" ] || continue
    unexplained=$(awk '/^#/ { reason = 1; next }
                       /^[[:space:]]*$/ { reason = 0; next }
                       { if (!reason) print; reason = 0 }' "$overrides")
    if [ -n "$unexplained" ]; then
        fail "lintian overrides in ${overrides#"$top"/} without a reason on the line above: $unexplained"
    else
        pass "lintian overrides in ${overrides#"$top"/}: each with its reason"
    fi
done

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
        # dh_strip's stripped copy in debian/ravelta has the same build ID but no symbols.
        [ "$(build_id "$candidate")" = "$id" ] || continue
        objdump -d --no-show-raw-insn "$candidate" >"$work/disasm" 2>/dev/null || continue
        entry=$(awk '/^[0-9a-f]+ <main>:$/ { getline; print $2; exit }' "$work/disasm")
        if [ -n "$entry" ]; then
            echo "$entry"
            return
        fi
    done < <(find "$first" -type f -name "$(basename "$1")" -perm -u+x)
}
for program in "$root"/usr/bin/*; do
    name_=$(basename "$program")
    report=$(hardening-check "$program" || true)
    echo "$report"
    bad=$(echo "$report" | sed -n 's/^ \([^:]*\): \(.*\)$/\1|\2/p' | while IFS='|' read -r check result; do
        case "$result" in
            yes*) ;;
            unknown*) ;;
            no*)
                if [ "$check" = "Control flow integrity" ] && [ "$cet_startfiles" = no ] &&
                    [ "$(main_entry "$program")" = endbr64 ]; then
                    echo "note: $name_: control flow integrity cannot be marked here ($startfile lacks the mark); main begins with endbr64" >&2
                else
                    echo "$check"
                fi
                ;;
        esac
    done)
    if [ -z "$bad" ]; then
        pass "hardening-check $name_"
    else
        fail "hardening-check $name_: $(echo "$bad" | paste -sd,)"
    fi
done

# One version everywhere: the package, every program, the changelog and the metainfo.
package_version=$(dpkg-deb -f "$deb" Version)
versions="package $package_version"
expected="package $version"
for program in "$root"/usr/bin/*; do
    name_=$(basename "$program")
    versions+=", $name_ --version: $("$program" --version 2>&1 || true)"
    expected+=", $name_ --version: $name_ $version"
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
timing "man, desktop, AppStream, hardening, version checks"

# The installed package's own tests, as Debian's CI runs them.
if [ "$autopkgtest" = yes ]; then
    installed_before=$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null || true)
    status=0
    # The null runner runs the tests on this machine, in the home of whoever runs them (su
    # gives root's back): here they get an empty one and no XDG folders, and whatever of
    # Ravelta's they leave in it is a test writing into the developer's own.
    home="$work/autopkgtest-home"
    mkdir "$home"
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME \
        autopkgtest --env="HOME=$home" --output-dir "$out/autopkgtest" \
        --summary-file "$out/autopkgtest.summary" \
        "$deb" "$dsc_out" -- null >"$out/autopkgtest.log" 2>&1 || status=$?
    case "$installed_before" in
        *"install ok installed"*) ;;
        *) dpkg --purge "$name" >/dev/null 2>&1 || true ;;
    esac
    cat "$out/autopkgtest.summary" 2>/dev/null || true
    if [ "$status" -eq 0 ]; then
        pass "autopkgtest (null runner): every test passed"
    else
        tail -n 60 "$out/autopkgtest.log" >&2
        fail "autopkgtest (null runner): exit $status (log: $out/autopkgtest.log)"
    fi
    left=$(find "$home" -iname '*ravelta*')
    if [ -z "$left" ]; then
        pass "autopkgtest: nothing of Ravelta's left in the tests' home"
    else
        fail "autopkgtest: the tests wrote into their home: $(echo "$left" | tr '\n' ' ')"
    fi
    timing autopkgtest
fi

# The same source, built again elsewhere and later, must give the same bytes. The time
# stamps come from the changelog (SOURCE_DATE_EPOCH), the paths are mapped away by
# dpkg-buildflags; the umask and time zone differ on purpose.
if [ "$rebuild" = yes ]; then
    second="$work/second-build/elsewhere"
    mkdir -p "$second"
    build "$second" "$out/build-second.log" PATH="$PATH" TZ=Pacific/Kiritimati \
        DEB_BUILD_OPTIONS="nocheck" bash -c 'umask 0007 && exec "$@"' umask
    same=0
    different=0
    for built in "$first"/*.deb; do
        other="$second/$(basename "$built")"
        if cmp -s "$built" "$other"; then
            same=$((same + 1))
            echo "same bytes: $(basename "$built") $(sha256sum <"$built" | cut -c1-16)"
        else
            different=$((different + 1))
            echo "DIFFERENT: $(basename "$built")" >&2
            if command -v diffoscope >/dev/null; then
                diffoscope --text - "$built" "$other" | head -n 80 >&2 || true
            else
                diff <(dpkg-deb -c "$built" | awk '{print $1, $3, $6}') \
                    <(dpkg-deb -c "$other" | awk '{print $1, $3, $6}') >&2 || true
            fi
        fi
    done
    if [ "$different" -eq 0 ] && [ "$same" -gt 0 ]; then
        pass "reproducible: $same .deb files byte-identical from a second build in another folder"
    else
        fail "reproducible: $different of $((same + different)) .deb files differ"
    fi
    timing "second build (nocheck) and comparison"
fi

echo "package: $passed passed, $failed failed in $(($(date +%s) - started)) s; results in $out"
[ "$failed" -eq 0 ]
