// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every command that talks to the controller sets up the same way.
#include "cli/commands.h"
#include "cli/terminal.h"
#include "link/posix_serial.h"
#include "link/sleep_pause.h"
#include "link/transfer_session.h"
#include "tasks/controller_tasks.h"

// The port and the pause of a real run, the terminal's events, the session on them, and the
// task's options from the command line.
struct TransferSetUp {
    explicit TransferSetUp(const Invocation& call)
        : events(!call.quiet), session(serial, pause, events.Sink()) {
        options.port = call.port;
        options.retries = call.retries;
        options.fast = call.fast;
        options.canFile = [lok = call.lok](int loco) { return EntryTold(loco, lok); };
    }
    PosixSerial serial;
    SleepPause pause;
    InterruptAsStop interrupts;
    TerminalEvents events;
    TransferSession session;
    TaskOptions options;
};

// The end of every task: the progress bar off the screen, and a history that could not
// be written said once.
void EndTask(TransferSetUp& line, const TaskOutcome& outcome);
