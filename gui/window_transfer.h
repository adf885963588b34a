// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every button that talks to the controller shares: a job on the runner's worker with
// the gate held, the session's events as report lines and progress as they arrive, and at
// the end the report's head on top of the list and a message box for failures.
#include <functional>
#include <string>
#include <vector>

#include "gui/transfer_runner.h"
#include "tasks/controller_tasks.h"

struct HandlerContext;

// The port in the field, the pace of "Schnell", the history's folder and the retries
// every window task uses.
TaskOptions WindowTaskOptions(const HandlerContext& window);

// Runs the job with the gate held, so no other handler starts until its end is shown.
void RunTransfer(HandlerContext& window, TransferRunner::Job job,
                 std::function<void(const TransferResult&)> done);

// The common end of a transfer: redraws, resets the progress bar, puts `above`, the
// summary (after a read also the CVs it could not read) and `below` on top of the report
// list, the stop line at its end, and shows the failures in a message box.
void FinishTransfer(HandlerContext& window, const TransferResult& result, TransferKind kind,
                    const std::vector<std::string>& above = {},
                    const std::vector<std::string>& below = {});

// A question box from the job, on the window's thread; the worker waits for the answer.
bool AskFromJob(HandlerContext& window, const std::string& title, const std::string& text,
                bool yesIsDefault);
