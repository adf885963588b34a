#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: apt_mirror_test.sh tools/apt_mirror.sh
# Each case lays out etc/apt in a scratch root and says which URI apt_mirror.sh must find
# there, or "-" when it must find none and fail. The hosts are reserved .invalid names.
set -u
script=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0

# case NAME EXPECTED, then the files as "PATH<TAB>CONTENT" lines on standard input;
# "\n" in CONTENT is a line end.
check() {
    local name=$1 expected=$2 root="$scratch/$1" path content got code
    mkdir -p "$root/etc/apt/sources.list.d"
    while IFS=$'\t' read -r path content; do
        printf '%b' "$content" >"$root/etc/apt/$path"
    done
    got=$("$script" "$root" 2>/dev/null)
    code=$?
    if { [ "$expected" = - ] && [ "$code" -ne 0 ] && [ -z "$got" ]; } ||
        { [ "$expected" != - ] && [ "$code" -eq 0 ] && [ "$got" = "$expected" ]; }; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED $name: got '$got' (exit $code), expected '$expected'" >&2
    fi
}

check deb822_skips_security_suite http://archive.invalid/debian <<'EOF'
sources.list.d/debian.sources	Types: deb\n# a comment\nURIs: http://security.invalid/debian-security\nSuites: bookworm-security\nComponents: main\n\nTypes: deb\nURIs: http://archive.invalid/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n
EOF

check deb822_needs_main_and_deb_and_enabled http://fourth.invalid/debian <<'EOF'
sources.list.d/a.sources	Types: deb-src\nURIs: http://first.invalid/debian\nSuites: bookworm\nComponents: main\n\nTypes: deb\nURIs: http://second.invalid/debian\nSuites: bookworm\nComponents: contrib non-free\n\nTypes: deb\nURIs: http://third.invalid/debian\nSuites: bookworm\nComponents: main\nEnabled: no\n\ntypes: deb deb-src\nuris: http://fourth.invalid/debian http://fifth.invalid/debian\nsuites:\tbookworm\ncomponents: contrib main\nSigned-By:\n -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD9K7UgrkyL3atyc\n
EOF

check deb822_continuation_lines_belong_to_their_field http://archive.invalid/debian <<'EOF'
sources.list.d/debian.sources	Types: deb\nURIs:\n http://archive.invalid/debian\nSuites: bookworm\nComponents:\n contrib\n main\n
EOF

check one_line_with_options_and_comments http://archive.invalid/debian <<'EOF'
sources.list	# deb http://commented.invalid/debian bookworm main\ndeb-src http://source.invalid/debian bookworm main\ndeb http://security.invalid/debian-security bookworm-security main\ndeb [arch=amd64 signed-by=/usr/share/keyrings/k.gpg] http://archive.invalid/debian bookworm contrib main # trailing\n
EOF

check sources_list_before_sources_list_d http://listed.invalid/debian <<'EOF'
sources.list	deb http://listed.invalid/debian bookworm main\n
sources.list.d/a.sources	Types: deb\nURIs: http://dotd.invalid/debian\nSuites: bookworm\nComponents: main\n
EOF

check files_of_sources_list_d_by_name http://b.invalid/debian <<'EOF'
sources.list.d/c.list	deb http://c.invalid/debian bookworm main\n
sources.list.d/b.sources	Types: deb\nURIs: http://b.invalid/debian\nSuites: bookworm\nComponents: main\n
sources.list.d/a.list.disabled	deb http://a.invalid/debian bookworm main\n
EOF

check other_suites_only - <<'EOF'
sources.list	deb http://archive.invalid/debian trixie main\n
sources.list.d/debian.sources	Types: deb\nURIs: http://archive.invalid/debian\nSuites: bookworm-updates\nComponents: main\n
EOF

check no_sources_at_all - </dev/null

echo "apt_mirror: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
