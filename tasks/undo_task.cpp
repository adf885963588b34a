// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/undo_task.h"

#include <algorithm>

#include "tasks/cv_sets.h"

namespace {

// The newest write: its "written" snapshot and the "before-write" one of the same time.
bool FindLastWrite(const std::vector<Snapshot>& snapshots, UndoPlan& plan) {
    const auto written = std::find_if(snapshots.begin(), snapshots.end(), [](const Snapshot& s) {
        return s.kind == SnapshotKind::Written;
    });
    if (written == snapshots.end()) return false;
    const auto before = std::find_if(snapshots.begin(), snapshots.end(), [&](const Snapshot& s) {
        return s.kind == SnapshotKind::BeforeWrite && s.stamp == written->stamp;
    });
    if (before == snapshots.end()) return false;
    plan.written = *written;
    plan.before = *before;
    return true;
}

bool Load(const Snapshot& snapshot, CvListContent& content, UndoPlan& plan) {
    Result<LoadedSnapshot> loaded = LoadSnapshot(snapshot);
    if (!loaded) {
        plan.finding = UndoFinding::Unreadable;
        plan.path = snapshot.path;
        plan.why = loaded.Why();
        return false;
    }
    content = std::move(loaded.Value().content);
    return true;
}

}  // namespace

UndoPlan FindUndo(const std::string& folder) {
    UndoPlan plan;
    plan.folder = folder;
    if (folder.empty()) {
        plan.finding = UndoFinding::HistoryOff;
        return plan;
    }
    if (!FindLastWrite(ListHistory(folder), plan)) {
        plan.finding = UndoFinding::NoWrite;
        return plan;
    }
    if (!Load(plan.written, plan.writtenList, plan) || !Load(plan.before, plan.beforeList, plan))
        return plan;
    if (plan.beforeList.named.none()) {
        plan.finding = UndoFinding::NamesNothing;
        plan.path = plan.before.path;
        return plan;
    }
    plan.finding = UndoFinding::Found;
    return plan;
}

UndoOutcome Undo(TransferSession& session, const TaskOptions& options, const UndoPlan& plan,
                 std::stop_token stop, const AskUser& ask) {
    const std::vector<int> chosen = CvsOf(plan.beforeList.named);
    // What the controller holds after the undo, so that its snapshot names the loco
    // number the controller then has.
    CvImage after = plan.writtenList.image;
    for (const int cv : chosen) after.Store(cv, plan.beforeList.image.Read(cv));
    // The controller must still hold what that write wrote: else another loco is on the
    // line, or it was changed since, and the old values would land where they do not belong.
    OnlyChangesOutcome changed =
        WriteChangesRecorded(session, options, plan.beforeList.image, chosen, after,
                             plan.beforeList.named, plan.writtenList, stop, ask);
    UndoOutcome outcome;
    static_cast<TaskOutcome&>(outcome) = changed;
    outcome.writtenCvs = std::move(changed.writtenCvs);
    outcome.differing = std::move(changed.differing);
    outcome.unknownCvs = std::move(changed.unknownCvs);
    outcome.refused = changed.refused;
    return outcome;
}
