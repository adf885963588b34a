// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a user asks of a controller, once for both front ends. Each task runs on a session
// the front end made (its port, pause and event sink), asks the stop token before each
// CV, keeps the history, and gives a typed result; the front ends put it into words.
// Every task ends at once when the line is lost and asks failed CVs again (`retries`
// further passes, the input queue drained before each CV).
#include <bitset>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/cv_image.h"
#include "files/cv_list_file.h"
#include "files/history.h"
#include "link/transfer_session.h"
#include "tasks/differences.h"
#include "tasks/task_questions.h"
#include "tasks/transfer_passes.h"

constexpr int kDefaultRetries = 2;

struct TaskOptions {
    std::string port;
    int retries = kDefaultRetries;
    // Each exchange ends as soon as its reply is complete, falling back to the 100 ms
    // pause for the rest of the transfer on anything unexpected.
    bool fast = false;
    // Where the snapshots go; empty: no history.
    std::string historyFolder = HistoryFolder();
    // Whether the front end can tell which entry of the Lokliste a transfer of this loco
    // belongs to (ravelta-cli cannot for a double-header without --lok). A write of a loco
    // it cannot tell is turned down before its first CV, so that nothing is written whose
    // snapshots would belong to nobody. Without it, every loco can be told.
    std::function<bool(int loco)> canFile;
};

// What every task gives besides its own findings.
struct TaskOutcome {
    TransferResult transfer;
    // Why the history could not be written; nothing when it was, or is off.
    std::optional<Failure> historyProblem;
    // A write turned down before its first CV because the entry of this loco, the one on
    // the line, could not be told (TaskOptions::canFile).
    std::optional<int> unfiledLoco;
};

// "Schnittstelle testen", `ravelta-cli probe`: the probe alone, nothing kept.
TaskOutcome FindController(TransferSession& session, const TaskOptions& options);

// Back up: reads the CVs into `image` (a CV that fails keeps its value) and keeps a
// snapshot of what came.
TaskOutcome BackUp(TransferSession& session, const TaskOptions& options,
                   const std::vector<int>& cvs, CvImage& image, std::stop_token stop = {});

// Write all: writes and verifies the CVs of the image, keeping the image about to be
// written and, CV by CV, what it replaced. `changedCvs` are the CVs whose value before
// differed from the one written (as far as the controller showed it) and whose verify
// showed the new one. The controller's
// loco number is read after the probe (CV 1 and 2), and the snapshots are filed under it;
// with `ask` given, where it is not the one about to be written the user is asked
// (Question::OtherLoco); no writes nothing (refused).
struct WriteAllOutcome : TaskOutcome {
    std::vector<int> changedCvs;
    std::vector<int> unknownCvs;  // written, but their old value was not shown
    // The controller's loco number before the write, where it showed CV 1 and 2.
    std::optional<int> locoBefore;
    bool refused = false;
};
WriteAllOutcome WriteAll(TransferSession& session, const TaskOptions& options,
                         const std::vector<int>& cvs, const CvImage& image,
                         std::stop_token stop = {}, const AskUser& ask = {});

// Compare: reads the CVs (kept as a read in the history), then the differences between
// `wanted` and the controller over the CVs both name and that were read: first the wanted
// value, second the controller's. Nothing is written.
struct CompareOutcome : TaskOutcome {
    CvImage controller;
    std::vector<CvDifference> differences;
};
CompareOutcome Compare(TransferSession& session, const TaskOptions& options,
                       const std::vector<int>& cvs, const CvImage& wanted,
                       const std::bitset<CvCount>& named, std::stop_token stop = {});

// Write only the changes: reads all CVs, then writes and verifies those of `chosen` whose
// value differs or could not be read, on the port opened once. With `ask` given and
// something to write, the user sees the changes found and the chosen CVs that could not be
// read before anything is written (Question::Changes); no writes nothing (refused).
struct OnlyChangesOutcome : TaskOutcome {
    std::vector<int> writtenCvs;
    // Chosen CVs whose read failed: written all the same, once the write's own selection
    // shows them.
    std::vector<int> unreadCvs;
    CvImage before;      // the controller's values as read
    CvImage controller;  // what it holds afterwards, as far as it showed it
    bool refused = false;
};
OnlyChangesOutcome WriteOnlyChanges(TransferSession& session, const TaskOptions& options,
                                    const CvImage& wanted, const std::vector<int>& chosen,
                                    std::stop_token stop = {}, const AskUser& ask = {});
