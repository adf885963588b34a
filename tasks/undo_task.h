// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Undo of the newest write of the loco on the line: what it overwrote goes back, but only
// onto a controller that still holds what that write wrote, and only the CVs that differ.
// Where that write finished earlier ones of the loco that were stopped or cut, the state
// before the first of them goes back, in one job.
#include <optional>
#include <string>
#include <vector>

#include "files/history.h"
#include "tasks/controller_tasks.h"
#include "tasks/snapshots.h"

enum class UndoFinding {
    Found,
    HistoryOff,    // no history folder: nothing was ever kept
    NoWrite,       // no write with its before-write snapshot in the history
    OtherLoco,     // writes there are, but none of the loco on the line: `newestLoco`'s last
    Unreadable,    // a snapshot of the write to undo cannot be read: `path`, `why`
    NamesNothing,  // the before-write snapshot names no CV: `path`
};

struct UndoPlan {
    UndoFinding finding = UndoFinding::NoWrite;
    std::string folder;
    std::optional<int> loco;  // the loco on the line the undo is for, where it was known
    int newestLoco = -1;      // the loco the newest write of all was filed under
    Snapshot written;         // the write to undo: its snapshots
    Snapshot before;
    // The earlier writes of the loco, stopped or cut, that this one finished: oldest
    // first. The undo puts back the state before the first of them.
    std::vector<Snapshot> finished;
    CvListContent writtenList;  // what the writes wrote, the newest value of each CV
    CvListContent beforeList;   // what the controller held before the first of them
    std::string path;           // with Unreadable and NamesNothing
    Failure why;                // with Unreadable
};
// Whether there is a write to undo at all, of any loco: the newest of them.
UndoPlan FindUndo(const std::string& folder);
// The history is on and holds a write (whether its snapshots can be read is the loco's
// plan to say).
inline bool AnyWriteToUndo(const UndoPlan& plan) {
    return plan.finding != UndoFinding::HistoryOff && plan.finding != UndoFinding::NoWrite;
}
// The newest write of the loco (filed under it, or one that put its number on the
// controller), with the stopped or cut ones of that loco it finished.
UndoPlan FindUndo(const std::string& folder, int loco);

// The loco the newest write of all was filed under, where it is another than the one the
// plan is for; -1 where it is the same or the loco on the line was not known.
int NewestOtherLoco(const UndoPlan& plan);

struct UndoOutcome : TaskOutcome {
    UndoPlan plan;  // as found after the read, for the loco on the line
    std::vector<int> writtenCvs;
    std::vector<int> differing;  // where the controller did not hold the write
    // Written by that write, but their old value is in no before-write snapshot: never put
    // back, never counted as put back; an undo with any of them has failed.
    std::vector<int> unknownCvs;
    bool refused = false;  // it did not, and the user said no
    // What the controller holds when the undo is over, as far as it showed it: the values
    // read before, the CVs written back, and for a CV whose verify failed what that showed.
    // A CV it did not show is not known.
    CvImage controller;
};
// Reads the controller, finds the write to undo of the loco it holds (CV 1 and 2; the
// newest write of all where it did not show them) in the history of `options`, and writes
// back the CVs that differ from the state before it. Where the controller does not hold
// what the write wrote, the user is asked (Question::NotAsWritten, with the CVs that differ
// or could not be read): yes writes back all the same, and without `ask` nothing is
// written. Without a write to undo (plan.finding) nothing is written.
UndoOutcome Undo(TransferSession& session, const TaskOptions& options, std::stop_token stop,
                 const AskUser& ask);
