// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every button that talks to the controller shares: a job on the runner's worker with
// the gate held, the session's events as report lines and progress as they arrive, and at
// the end the report's head on top of the list and a message box for failures.
#include <functional>
#include <string>
#include <vector>

#include "gui/handlers/transfer_runner.h"
#include "tasks/controller_tasks.h"

struct HandlerContext;

// The port in the field, the pace of "Schnell", the history's folder and the retries
// every window task uses.
TaskOptions WindowTaskOptions(const HandlerContext& window);

// The opening every button that transfers CVs shares: the report list emptied for its
// report, and the window's task options.
TaskOptions OpenTransfer(HandlerContext& window);

// The pieces of RunTransfer that need the whole window.
TransferRunner& HoldForTransfer(HandlerContext& window);
TransferRunner::EventHandler ShowEventsOf(HandlerContext& window);
void ControllerAnswered(HandlerContext& window, const TransferResult& result);
void ReleaseAfterTransfer(HandlerContext& window);

// Runs the job, (TransferSession&, std::stop_token) -> its task's outcome, with the gate
// held, so no other handler starts until its end is shown; `done` gets the outcome on the
// window's thread.
template <typename Job, typename Done>
void RunTransfer(HandlerContext& window, Job job, Done done) {
    TransferRunner& runner = HoldForTransfer(window);
    const bool started = runner.Start(std::move(job), ShowEventsOf(window),
                                      [&window, done = std::move(done)](const auto& outcome) {
                                          ControllerAnswered(window, outcome.transfer);
                                          done(outcome);
                                          ReleaseAfterTransfer(window);
                                      });
    if (!started) ReleaseAfterTransfer(window);
}

// After a write: where every CV written was verified and the user did not say no, the
// controller holds what the window shows, so its edits count as kept. (User input waits
// while a transfer runs, so the window still shows the image written.)
void MarkKeptWhenWritten(HandlerContext& window, const TransferResult& result, bool refused);

// The common end of a transfer: redraws, resets the progress bar, puts `above`, the
// summary (after a read also the CVs it could not read) and `below` on top of the report
// list, the stop line at its end, and shows the failures in a message box.
void FinishTransfer(HandlerContext& window, const TransferResult& result, TransferKind kind,
                    const std::vector<std::string>& above = {},
                    const std::vector<std::string>& below = {});

// A question box from the job, on the window's thread; the worker waits for the answer.
bool AskFromJob(HandlerContext& window, const std::string& title, const std::string& text,
                bool yesIsDefault, const std::string& details = "");
