#!/usr/bin/env bash
# Installs a built .deb on a fresh, minimal Debian 12 made with debootstrap, then checks
# that the desktop entry is there and that the program its Exec line names opens its
# window under Xvfb. Needs root and Debian's package mirror.
# Usage: tools/check_package.sh ravelta_X_amd64.deb
set -euo pipefail
deb=$(realpath "$1")
mirror=${MIRROR:-http://deb.debian.org/debian}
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
chroot "$root" /bin/bash -euo pipefail -c "
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq /tmp/$(basename "$deb") >/dev/null
    echo 'package installed'
    test -f /usr/share/applications/ravelta.desktop && echo 'desktop entry present'
    test -f /usr/share/icons/hicolor/scalable/apps/ravelta.svg && echo 'icon present'
    apt-get install -y -qq xvfb xdotool >/dev/null
    exec_line=\$(sed -n 's/^Exec=//p' /usr/share/applications/ravelta.desktop)
    Xvfb :57 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
    sleep 1
    DISPLAY=:57 \$exec_line >/tmp/out 2>&1 &
    app=\$!
    DISPLAY=:57 timeout 20 xdotool search --sync --name '^Ravelta\$' >/dev/null && echo 'window opened from the desktop entry'
    kill \$app
"
