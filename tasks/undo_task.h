// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Undo of the newest write in the history: what it overwrote goes back, but only onto a
// controller that still holds what that write wrote, and only the CVs that differ.
#include <string>
#include <vector>

#include "files/history.h"
#include "tasks/controller_tasks.h"
#include "tasks/snapshots.h"

enum class UndoFinding {
    Found,
    HistoryOff,    // no history folder: nothing was ever kept
    NoWrite,       // no write with its before-write snapshot in the history
    Unreadable,    // a snapshot of the newest write cannot be read: `path`, `why`
    NamesNothing,  // the before-write snapshot names no CV: `path`
};

struct UndoPlan {
    UndoFinding finding = UndoFinding::NoWrite;
    std::string folder;
    Snapshot written;  // the newest write's snapshots
    Snapshot before;
    CvListContent writtenList;
    CvListContent beforeList;
    std::string path;  // with Unreadable and NamesNothing
    Failure why;       // with Unreadable
};
UndoPlan FindUndo(const std::string& folder);

struct UndoOutcome : TaskOutcome {
    std::vector<int> writtenCvs;
    std::vector<int> differing;  // where the controller did not hold the write
    // Written by that write, but their old value is in no before-write snapshot: never put
    // back, never counted as put back; an undo with any of them has failed.
    std::vector<int> unknownCvs;
    bool refused = false;  // it did not, and the user said no
};
// The plan must be Found. Where the controller does not hold what the write wrote, the user
// is asked (Question::NotAsWritten, with the CVs that differ or could not be read): yes
// writes back all the same, and without `ask` nothing is written.
UndoOutcome Undo(TransferSession& session, const TaskOptions& options, const UndoPlan& plan,
                 std::stop_token stop, const AskUser& ask);
