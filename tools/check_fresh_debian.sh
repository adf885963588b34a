#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the README's test command on a fresh, minimal Debian 12 made with debootstrap, then
# the package check that CI runs after it, to prove that tools/setup.sh installs
# everything the build, the tests and the package's checks need.
# Needs root. Debian comes from the mirror this machine's apt installs from
# (tools/apt_mirror.sh), or from $MIRROR when that is set.
# Usage: tools/check_fresh_debian.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mirror=${MIRROR:-$("$top/tools/apt_mirror.sh")}
root=$(mktemp -d)
cleanup() {
    for m in dev/pts dev sys proc; do mountpoint -q "$root/$m" && umount -l "$root/$m"; done
    rm -rf "$root"
}
trap cleanup EXIT
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
mount -t proc proc "$root/proc"; mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"; mount --bind /dev/pts "$root/dev/pts"
mkdir -p "$root/src"
git -C "$top" archive HEAD | tar -x -C "$root/src"
chroot "$root" /bin/bash -c "cd /src && bash tools/setup.sh test && bash tools/check_debian_package.sh build"
