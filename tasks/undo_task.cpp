// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/undo_task.h"

#include <algorithm>

#include "core/settings.h"
#include "tasks/cv_sets.h"
#include "tasks/task_run.h"
#include "tasks/transfer_passes.h"

namespace {

struct Write {
    Snapshot written;
    Snapshot before;
};

// The writes in the history, newest first: each "written" snapshot with the "before-write"
// one of the same time.
std::vector<Write> Writes(const std::vector<Snapshot>& snapshots) {
    std::vector<Write> writes;
    for (const Snapshot& s : snapshots) {
        if (s.kind != SnapshotKind::Written) continue;
        const auto before =
            std::find_if(snapshots.begin(), snapshots.end(), [&](const Snapshot& b) {
                return b.kind == SnapshotKind::BeforeWrite && b.stamp == s.stamp;
            });
        if (before != snapshots.end()) writes.push_back({s, *before});
    }
    return writes;
}

// A write of the loco: filed under it, or one that put its number on the controller.
bool OfLoco(const Write& write, int loco) {
    return write.written.locoNumber == loco || write.written.locoAfter == loco;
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

// `later` over `content` where it names a CV.
void Over(CvListContent& content, const CvListContent& later) {
    for (const int cv : CvsOf(later.named)) content.image.Store(cv, later.image.Read(cv));
    content.named |= later.named;
}

// The writes to undo, newest first: what they wrote, newest over older, and what the
// controller held before the first, older over newer.
void Assemble(const std::vector<Write>& chain, UndoPlan& plan) {
    plan.written = chain.front().written;
    plan.before = chain.back().before;
    for (auto write = chain.rbegin(); write != chain.rend(); ++write) {
        CvListContent written;
        if (!Load(write->written, written, plan)) return;
        Over(plan.writtenList, written);
    }
    for (const Write& write : chain) {
        CvListContent before;
        if (!Load(write.before, before, plan)) return;
        Over(plan.beforeList, before);
    }
    for (std::size_t i = chain.size(); i-- > 1;) plan.finished.push_back(chain[i].written);
    if (plan.beforeList.named.none()) {
        plan.finding = UndoFinding::NamesNothing;
        plan.path = plan.before.path;
        return;
    }
    plan.finding = UndoFinding::Found;
}

UndoPlan Find(const std::string& folder, std::optional<int> loco) {
    UndoPlan plan;
    plan.folder = folder;
    plan.loco = loco;
    if (folder.empty()) {
        plan.finding = UndoFinding::HistoryOff;
        return plan;
    }
    std::vector<Write> writes = Writes(ListHistory(folder));
    if (writes.empty()) {
        plan.finding = UndoFinding::NoWrite;
        return plan;
    }
    plan.newestLoco = writes.front().written.locoNumber;
    if (loco) std::erase_if(writes, [&](const Write& w) { return !OfLoco(w, *loco); });
    if (writes.empty()) {
        plan.finding = UndoFinding::OtherLoco;
        return plan;
    }
    // A write that ran to its end after ones that did not: those were its first part.
    std::size_t first = 1;
    if (!WriteEndedEarly(writes.front().written))
        while (first < writes.size() && WriteEndedEarly(writes[first].written)) ++first;
    writes.resize(first);
    Assemble(writes, plan);
    return plan;
}

// Where the controller does not hold what it must (or could not tell).
std::vector<int> NotHeld(const ChangedWriteResult& read, const CvListContent& mustHold) {
    std::vector<int> differing;
    for (const int cv : CvsOf(mustHold.named)) {
        const bool lost =
            std::find(read.unread.begin(), read.unread.end(), cv) != read.unread.end();
        if (lost || read.before.Read(cv) != mustHold.image.Read(cv)) differing.push_back(cv);
    }
    return differing;
}

}  // namespace

int NewestOtherLoco(const UndoPlan& plan) {
    return plan.loco && plan.newestLoco != *plan.loco ? plan.newestLoco : -1;
}

UndoPlan FindUndo(const std::string& folder) { return Find(folder, std::nullopt); }

UndoPlan FindUndo(const std::string& folder, int loco) { return Find(folder, loco); }

UndoOutcome Undo(TransferSession& session, const TaskOptions& options, std::stop_token stop,
                 const AskUser& ask) {
    // A write, though what it writes is known only after its read.
    TaskRun run(session, options, CvImage(), {});
    UndoOutcome outcome;
    ChangedWriteResult changed;
    CvImage wanted;
    std::vector<int> chosen;
    if (ReadBeforeChanges(session, options.port, changed, stop, options.retries)) {
        const std::optional<int> loco = LocoRead(changed);
        outcome.plan = Find(options.historyFolder, loco);
        const UndoPlan& plan = outcome.plan;
        changed.refused = plan.finding != UndoFinding::Found || !run.MayWrite(loco, outcome);
        if (!changed.refused) {
            wanted = plan.beforeList.image;
            chosen = CvsOf(plan.beforeList.named);
            // What the controller holds after the undo, for its own "written" snapshot.
            CvImage after = plan.writtenList.image;
            for (const int cv : chosen) after.Store(cv, wanted.Read(cv));
            run.WillWrite(after, plan.beforeList.named, loco.value_or(plan.written.locoNumber));
            // The controller must still hold what was written: else another loco is on
            // the line, or it was changed since, and the old values would land where they
            // do not belong.
            outcome.differing = NotHeld(changed, plan.writtenList);
            outcome.refused =
                !outcome.differing.empty() &&
                !(ask && ask(Question::NotAsWritten{outcome.differing, NewestOtherLoco(plan)}));
            changed.refused = outcome.refused;
        }
    }
    WriteTheChanges(session, changed, wanted, chosen, stop, options.retries);
    outcome.controller = ControllerAfter(changed, wanted);
    outcome.transfer = std::move(changed.transfer);
    outcome.writtenCvs = std::move(changed.writtenCvs);
    // What the history cannot tell is not put back: the CVs the writes wrote whose old
    // value no before-write snapshot holds.
    if (outcome.plan.finding == UndoFinding::Found)
        outcome.unknownCvs = CvsOf(outcome.plan.writtenList.named & ~outcome.plan.beforeList.named);
    run.End(outcome);
    return outcome;
}
