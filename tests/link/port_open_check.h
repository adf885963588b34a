// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a second program can open a port right now: the test of "the port is free".
// The checking program's path comes from the build as PORT_OPEN_CHECK.
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

// Exit code of the second program: 0 it took the port, 3 it was refused.
inline int SecondProgramOpens(const std::string& port) {
    std::vector<std::string> args = {PORT_OPEN_CHECK, port};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
