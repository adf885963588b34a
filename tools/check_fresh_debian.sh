#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a fresh, minimal Debian 12 made with debootstrap: first the Debian way alone, apt-get
# build-dep (without recommended packages, as Debian's build machines) and dpkg-buildpackage
# with its tests by an ordinary user, to prove that debian/control names every build dependency; then the
# README's test command and the package check that CI runs after it, to prove that
# tools/setup.sh installs everything the build, the tests and the package's checks need.
# Needs root. Debian comes from the mirror this machine's apt installs from
# (tools/apt_mirror.sh), or from $MIRROR when that is set.
# Usage: tools/check_fresh_debian.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mirror=${MIRROR:-$("$top/tools/apt_mirror.sh")}
root=$(mktemp -d)
# The new system's root folder: mktemp makes it for its owner alone, and the build runs as
# an ordinary user inside.
chmod 755 "$root"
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
chroot "$root" /bin/bash -c "set -e
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    cd /src && apt-get build-dep -y -qq --no-install-recommends ./ >/dev/null
    # As an ordinary user, as Debian's build machines build (Rules-Requires-Root: no).
    useradd --create-home builder
    mkdir -p /build && cp -a /src /build/ravelta && chown -R builder: /build && cd /build/ravelta
    su builder -c 'dpkg-buildpackage -us -uc -j\$(nproc)' >/build/build.log 2>&1 ||
        { tail -n 60 /build/build.log; exit 1; }
    grep -E '^dpkg-deb: |tests passed' /build/build.log
    cd /src && bash tools/setup.sh test && bash tools/check_debian_package.sh build-deb"
