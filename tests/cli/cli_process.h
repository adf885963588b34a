// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ravelta-cli as a child process, the way a shell or a script runs it: standard input from
// /dev/null, its own stdout and stderr (pipes, so no progress bar), its exit code, and the
// wall time from the spawn to the reaped exit. The program's path comes from the build as
// RAVELTA_CLI_PATH.
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"

using CliResult = ChildEnd;

class CliProcess : public ChildProcess {
  public:
    explicit CliProcess(std::vector<std::string> arguments)
        : ChildProcess(WithProgram(RAVELTA_CLI_PATH, std::move(arguments)),
                       {ChildInput::DevNull, ChildOutput::Capture, ChildOutput::Capture}) {}
};

// Runs ravelta-cli to its end; after timeoutMs it is killed.
inline CliResult RunCli(std::vector<std::string> arguments, int timeoutMs = 120000) {
    CliProcess process(std::move(arguments));
    return process.Finish(timeoutMs);
}
