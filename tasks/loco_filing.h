// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The snapshots a transfer left, filed under the entry of the loco on the line. The history
// names each by the loco the transfer found there; where several entries carry that number
// (a double-header on one address), the user is asked which one.
#include <set>
#include <string>
#include <vector>

#include "core/failure.h"
#include "files/loco_store.h"
#include "tasks/task_questions.h"

// The history's snapshot names now, to tell afterwards which ones a transfer left.
std::set<std::string> SnapshotNamesBefore(const std::string& historyFolder);

struct FilingOutcome {
    // Entries that could not be saved: the snapshots stay in the history, unfiled.
    std::vector<Failure> problems;
    // Numbers of a double-header that nobody chose for: their snapshots go by the store's
    // rule when it next files what no entry names.
    std::vector<int> unchosen;
};
// Files every snapshot in the store's history that is not in `before`. Asks `choose` once
// per number that several entries share; without it, nothing of such a number is filed.
FilingOutcome FileNewSnapshots(LocoStore& store, const std::set<std::string>& before,
                               const ChooseLoco& choose);
