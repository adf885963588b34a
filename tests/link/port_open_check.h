// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a second program can open a port right now: the test of "the port is free".
// The checking program's path comes from the build as PORT_OPEN_CHECK.
#include <string>

#include "tests/support/child_process.h"

// Exit code of the second program: 0 it took the port, 3 it was refused; -1 when it did
// not end within 10 s.
inline int SecondProgramOpens(const std::string& port) {
    ChildProcess check({PORT_OPEN_CHECK, port}, {});
    return check.Finish(10000).exitCode;
}
