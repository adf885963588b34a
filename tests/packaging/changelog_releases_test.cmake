# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DRAVELTA_TOP=<source folder> -DCASE=<name> -P changelog_releases_test.cmake
# Feeds a changelog to the function that makes the metainfo's releases. "good" compares
# the whole result; the other cases are changelogs the build must refuse, and the test
# looks for the message that names the fault.
include(${RAVELTA_TOP}/packaging/changelog_releases.cmake)

set(signoff " -- Ravelta developers <dev@ravelta.invalid>")
if(CASE STREQUAL "good")
    set(text "ravelta (1.1.0) unstable; urgency=medium

  * Keeps CVs < 128 & > 0; drops the rest.
  * A long item that goes on
    on a second line.

${signoff}  Tue, 5 Jan 2027 10:00:00 +0000

ravelta (1.0.0) unstable; urgency=medium

  * First release.

${signoff}  Wed, 16 Dec 2026 03:00:00 +0000
")
elseif(CASE STREQUAL "stray-line")
    set(text "ravelta (1.0.0) unstable; urgency=medium

  * First release.
 - not an item

${signoff}  Wed, 16 Dec 2026 03:00:00 +0000
")
elseif(CASE STREQUAL "no-signoff")
    set(text "ravelta (1.0.0) unstable; urgency=medium

  * First release.
")
elseif(CASE STREQUAL "bad-month")
    set(text "ravelta (1.0.0) unstable; urgency=medium

  * First release.

${signoff}  Wed, 16 Dez 2026 03:00:00 +0000
")
else()
    message(FATAL_ERROR "unknown case '${CASE}'")
endif()

set(path ${CMAKE_CURRENT_BINARY_DIR}/changelog-${CASE})
file(WRITE ${path} "${text}")
ravelta_changelog_releases(${path} newest releases)
file(REMOVE ${path})

set(expected [[    <release version="1.1.0" date="2027-01-05">
      <description>
        <ul>
          <li>Keeps CVs &lt; 128 &amp; &gt; 0; drops the rest.</li>
          <li>A long item that goes on on a second line.</li>
        </ul>
      </description>
    </release>
    <release version="1.0.0" date="2026-12-16">
      <description>
        <ul>
          <li>First release.</li>
        </ul>
      </description>
    </release>]])
if(NOT newest STREQUAL "1.1.0")
    message(FATAL_ERROR "newest version: '${newest}', expected 1.1.0")
endif()
if(NOT releases STREQUAL expected)
    message(FATAL_ERROR "releases:\n${releases}\nexpected:\n${expected}")
endif()
message(STATUS "releases as expected")
