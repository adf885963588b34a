#!/usr/bin/env bash
# One command for each of the two things a newcomer wants on Debian 12:
#   tools/setup.sh run    install what is missing, build, start Ravelta
#   tools/setup.sh test   install what is missing, build, run every test
set -euo pipefail
mode=${1:-run}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libxcb1-dev fonts-dejavu-core
          libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELTA_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

case "$mode" in
    run)
        if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
            echo "No graphical display here (DISPLAY is not set): Ravelta needs a desktop session." >&2
        fi
        exec "$build/app/ravelta"
        ;;
    test)
        cd "$build"
        exec ctest --output-on-failure -j 2 --timeout 300
        ;;
    *)
        echo "usage: tools/setup.sh run|test" >&2
        exit 2
        ;;
esac
