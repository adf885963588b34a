#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a built .deb on a fresh, minimal Debian 12 made with debootstrap, then checks
# that the desktop entry, icon, metainfo, copyright, changelog, user guide, example list and
# bash completion are there, that `man` shows each installed page, that each program names its version without a display,
# and that the program the desktop entry's Exec line names opens its window under Xvfb.
# Needs root. Debian comes from the mirror this machine's apt installs from
# (tools/apt_mirror.sh), or from $MIRROR when that is set.
# Usage: tools/check_package.sh build-deb/ravelta_X_amd64.deb
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deb=$(realpath "$1")
mirror=${MIRROR:-$("$top/tools/apt_mirror.sh")}
version=$(dpkg-deb -f "$deb" Version)
root=$(mktemp -d)
cleanup() {
    for m in proc sys dev/pts dev; do umountpoint="$root/$m"; mountpoint -q "$umountpoint" && umount -l "$umountpoint"; done
    rm -rf "$root"
}
trap cleanup EXIT
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
echo "debootstrap into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
mount -t proc proc "$root/proc"; mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"; mount --bind /dev/pts "$root/dev/pts"
cp "$deb" "$root/tmp/"

# What runs inside the fresh system: $1 the .deb, $2 its version.
cat >"$root/tmp/check_inside.sh" <<'INSIDE'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
deb=$1
version=$2
passed=0
failed=0
check() {
    local what=$1
    shift
    if "$@" >/dev/null 2>&1; then
        passed=$((passed + 1))
        echo "ok: $what"
    else
        failed=$((failed + 1))
        echo "FAILED: $what" >&2
    fi
}
version_is() { [ "$(env -u DISPLAY "$1" --version)" = "$1 $version" ]; }
# The page's name line, as man lays it out (justified, so the blanks may be more than one).
man_shows() {
    local text
    text=$(MANPAGER=cat MANWIDTH=80 man "$1")
    grep -qE "^ +$1 +- " <<<"$text"
}

apt-get update -qq
apt-get install -y -qq "$deb" >/dev/null
echo "package installed"
check "desktop entry present" test -f /usr/share/applications/ravelta.desktop
check "icon present" test -f /usr/share/icons/hicolor/scalable/apps/ravelta.svg
check "metainfo present, naming the desktop entry" \
    grep -q '<launchable type="desktop-id">ravelta.desktop</launchable>' /usr/share/metainfo/de.ravelta.Ravelta.metainfo.xml
check "copyright present" test -f /usr/share/doc/ravelta/copyright
check "changelog present" test -f /usr/share/doc/ravelta/changelog.gz
check "user guide present" test -f /usr/share/doc/ravelta/user-guide.md.gz
check "example CV list present" test -f /usr/share/doc/ravelta/examples/beispiel-cv-liste.txt
check "bash completion present" test -f /usr/share/bash-completion/completions/ravelta-cli
# Every program and every man page the package installs.
programs=$(dpkg -L ravelta | sed -n 's|^/usr/bin/||p')
pages=$(dpkg -L ravelta | sed -n 's|^/usr/share/man/man1/\(.*\)\.1\.gz$|\1|p')
check "programs and man pages installed" test -n "$programs" -a -n "$pages"
for program in $programs; do
    check "$program --version without a display" version_is "$program"
done
# The terminal front end answers from the installed package, in German, with its commands.
# The help is taken whole first: grep -q ends at its first match, and under pipefail the
# program's next write into the closed pipe would fail the check.
cli_help() {
    local help
    help=$(ravelta-cli --help) && grep -q '^Aufruf: ravelta-cli BEFEHL' <<<"$help" &&
        grep -q 'verify -p PORT DATEI' <<<"$help"
}
check "ravelta-cli --help lists its commands" cli_help

apt-get install -y -qq man-db xvfb xdotool >/dev/null
for page in $pages; do
    check "man $page shows the page" man_shows "$page"
done

exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/ravelta.desktop)
Xvfb :57 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
xvfb=$!
sleep 1
# The Exec line as the desktop would run it: split into words, no shell.
# shellcheck disable=SC2086
DISPLAY=:57 $exec_line >/tmp/out 2>&1 &
app=$!
check "window opened from the desktop entry" \
    env DISPLAY=:57 timeout 20 xdotool search --sync --name '^Ravelta$'
kill "$app" "$xvfb" 2>/dev/null || true
echo "package on a fresh Debian 12: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
INSIDE
chroot "$root" /bin/bash /tmp/check_inside.sh "/tmp/$(basename "$deb")" "$version"
