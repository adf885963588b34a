#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The habits the tree keeps, checked where a developer sees them first (tools/setup.sh test)
# and in CI: every C++ source as clang-format 14 formats it with the repository's
# .clang-format, and every shell script clean under shellcheck (sourced files followed).
# Fix with: clang-format-14 -i $(git ls-files '*.cpp' '*.h')
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format-14 --dry-run --Werror "${sources[@]}"; then
    echo "check_style: C++ sources not formatted (clang-format-14 -i FILE)" >&2
    status=1
fi
mapfile -t scripts < <(git ls-files '*.sh' .ci/run 'debian/tests/*' | grep -v '^debian/tests/control$')
if ! shellcheck -x "${scripts[@]}"; then
    echo "check_style: shellcheck found problems in the scripts above" >&2
    status=1
fi
[ $status -eq 0 ] && echo "check_style: ${#sources[@]} C++ sources formatted, ${#scripts[@]} scripts clean"
exit $status
