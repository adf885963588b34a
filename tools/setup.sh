#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One command for each of the things a newcomer or CI wants on Debian 12:
#   tools/setup.sh run       install what is missing, build, start Ravelta
#   tools/setup.sh test      install what is missing (also the package checks' tools),
#                            build, run every test
#   tools/setup.sh sanitize  build with AddressSanitizer and UBSan in build-asan, run every test
#   tools/setup.sh fuzz      build the libFuzzer targets with clang in build-fuzz, run each
#                            for 60 s (RAVELTA_FUZZ_SECONDS overrides), fail on any finding
set -euo pipefail
mode=${1:-run}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build"

case "$mode" in
    run | test | sanitize | fuzz) ;;
    *)
        echo "usage: tools/setup.sh run|test|sanitize|fuzz" >&2
        exit 2
        ;;
esac

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libxcb1-dev
          fonts-dejavu-core libgtest-dev libgmock-dev xvfb xauth xdotool time)
# The build makes the user guide's HTML page (F1) with Python-Markdown's markdown_py.
packages+=(python3-markdown)
# The screen-reader test: a session bus, the AT-SPI bus and pyatspi to walk the window.
packages+=(dbus at-spi2-core python3-pyatspi)
# The data sheet's tests read its PDF back with poppler's tools (pdftotext, pdfinfo, ...).
[[ $mode == test || $mode == sanitize ]] && packages+=(poppler-utils)
# The tree's habits (tools/check_style.sh): clang-format 14 and shellcheck.
[ "$mode" = test ] && packages+=(clang-format-14 shellcheck)
# libFuzzer ships with clang's runtime libraries, not with clang itself.
[ "$mode" = fuzz ] && packages+=(clang-14 libclang-rt-14-dev)
# What tools/check_debian_package.sh needs to build the Debian package (dpkg-buildpackage
# with debhelper), check it (lintian, hardening-check of devscripts, appstream,
# desktop-file-utils, man-db) and run its autopkgtest (autopkgtest, and bash-completion,
# xvfb and xdotool, which the tests depend on). Their recommended packages add nothing to
# the checks (devscripts alone would bring Debian's keyring, upload tools and more), so
# they come without. The package's build dependencies themselves come from
# debian/control, below.
check_packages=(lintian devscripts appstream desktop-file-utils man-db dpkg-dev file binutils
                debhelper autopkgtest bash-completion)

# What "run" builds: the programs, none of the tests and benchmarks.
run_targets=(ravelta ravelta-emulator ravelta-cli)

# Every test with a home of its own and none of the XDG folders set, so that a test, or a
# program it starts, that reached for the settings, history or Lokliste of whoever runs
# the tests would leave them there: anything named ravelta in it fails the run.
run_tests() {
    local home status=0 left
    home=$(mktemp -d)
    HOME=$home env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME \
        ctest --output-on-failure -j 2 --timeout 300 || status=$?
    left=$(find "$home" -iname '*ravelta*')
    if [ -n "$left" ]; then
        echo "A test wrote into the home of the user who runs the tests:" >&2
        echo "$left" >&2
        status=1
    fi
    rm -rf "$home"
    return "$status"
}

updated=no
install_missing() {
    local options=$1
    shift
    local missing=() p sudo=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    echo "Installing: ${missing[*]}"
    if [ "$updated" = no ]; then
        $sudo apt-get update -qq
        updated=yes
    fi
    # shellcheck disable=SC2086 # the options are words of their own
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $options "${missing[@]}"
}
install_missing "" "${packages[@]}"
if [ "$mode" = test ]; then
    install_missing --no-install-recommends "${check_packages[@]}"
    # The Build-Depends of debian/control, so the package build finds what it needs even
    # when the list above and debian/control drift apart.
    if ! dpkg-checkbuilddeps "$top/debian/control" 2>/dev/null; then
        sudo=""
        [ "$(id -u)" -ne 0 ] && sudo=sudo
        [ "$updated" = no ] && $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq "$top"
    fi
fi

case "$mode" in
    run)
        cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELTA_WERROR=ON >/dev/null
        cmake --build "$build" -j "$(nproc)" --target "${run_targets[@]}"
        if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
            echo "No graphical display here (DISPLAY is not set): Ravelta needs a desktop session." >&2
        fi
        exec "$build/gui/ravelta"
        ;;
    test)
        # The habits first, so a developer sees a misformatted file before a long run.
        bash "$top/tools/check_style.sh"
        cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELTA_WERROR=ON >/dev/null
        cmake --build "$build" -j "$(nproc)"
        cd "$build"
        run_tests
        ;;
    sanitize)
        asan="$top/build-asan"
        # Exported before the build too: test discovery runs the test binaries. Leaks are
        # suppressed only inside system libraries (see the file), never in our code.
        export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
        export LSAN_OPTIONS="suppressions=$top/tests/sanitizers/lsan.supp:print_suppressions=0"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        cmake -S "$top" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELTA_WERROR=ON \
            -DRAVELTA_SANITIZE=ON >/dev/null
        cmake --build "$asan" -j "$(nproc)"
        cd "$asan"
        run_tests
        ;;
    fuzz)
        fuzz="$top/build-fuzz"
        seconds=${RAVELTA_FUZZ_SECONDS:-60}
        # The fuzz targets are Qt-free, so their folder is configured as a project of its own.
        cmake -S "$top/tests/fuzz" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_COMPILER=clang++-14 -DRAVELTA_WERROR=ON -DRAVELTA_FUZZ=ON >/dev/null
        cmake --build "$fuzz" -j "$(nproc)"
        # libFuzzer adds what it finds to its corpus folder and writes crash files: both go
        # to a temporary folder so the repository stays as it is.
        work=$(mktemp -d)
        trap 'rm -rf "$work"' EXIT
        passed=0
        failed=0
        for target in fuzz_parse_number fuzz_cv_list fuzz_read_reply fuzz_write_reply; do
            mkdir "$work/$target"
            cp "$top/tests/fuzz/corpus/$target/"* "$work/$target/"
            log="$work/$target.log"
            # The dictionary and value profiling lead the fuzzer to numbers such as the
            # first index beyond the image, which plain mutation seldom spells in digits.
            if "$fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
                -dict="$top/tests/fuzz/$target.dict" -use_value_profile=1 \
                -artifact_prefix="$work/$target-" "$work/$target" >"$log" 2>&1; then
                passed=$((passed + 1))
                runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
                echo "$target: ${runs:-?} runs in $seconds s, no finding"
            else
                failed=$((failed + 1))
                # The report, then the failing input as libFuzzer prints it (bytes, Base64).
                echo "$target: FINDING" >&2
                grep -v -E '^(#[0-9]+|INFO:|MERGE)' "$log" | tail -n 80 >&2
            fi
        done
        echo "fuzz: $passed passed, $failed failed"
        [ "$failed" -eq 0 ]
        ;;
esac
