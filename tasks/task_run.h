// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The policy every task of both front ends shares, once: a dead line ends the transfer at
// once, the pace is the one chosen, the history listens to the session for the length of
// the task and keeps its snapshots when the task ends, and a transfer learns the loco on
// the line from CV 1 and 2 (a write always, a read where it does not read both).
#include <bitset>
#include <functional>
#include <optional>

#include "core/cv_image.h"
#include "link/transfer_session.h"
#include "tasks/history_recorder.h"

struct TaskOptions;
struct TaskOutcome;

class TaskRun {
  public:
    // A read: the CVs it reads become a snapshot.
    TaskRun(TransferSession& session, const TaskOptions& options);
    // A write of `image`: the CVs named, and what they held before.
    TaskRun(TransferSession& session, const TaskOptions& options, const CvImage& image,
            const std::bitset<CvCount>& named);
    ~TaskRun();
    TaskRun(const TaskRun&) = delete;
    TaskRun& operator=(const TaskRun&) = delete;

    // After the probe: the controller's loco number from CV 1 and 2 (two exchanges of the
    // report), under which the transfer's snapshots are filed. None when it did not show
    // both.
    std::optional<int> LookUpLoco();
    // A write that chose what it writes from its read: that, before the write's first CV,
    // and the loco its snapshots are filed under.
    void WillWrite(const CvImage& image, const std::bitset<CvCount>& named, int fileUnder) {
        recorder_.WillWrite(image, named);
        recorder_.FileUnder(fileUnder);
    }
    // The controller's loco number before the write, as far as it was seen.
    std::optional<int> LocoBefore() const { return recorder_.LocoBefore(); }
    // Before a write's first CV: false, with the loco noted in the outcome, when the front
    // end cannot tell the entry of the loco on the line (TaskOptions::canFile). A loco
    // whose number did not show is filed as the history files it.
    bool MayWrite(std::optional<int> loco, TaskOutcome& outcome) const;
    // After the session's Finish: the snapshots kept, and why the history could not be
    // written, into the outcome.
    void End(TaskOutcome& outcome);

  private:
    void Open(const TaskOptions& options);

    TransferSession& session_;
    std::function<bool(int loco)> canFile_;
    HistoryRecorder recorder_;
    std::optional<TransferSession::ListenerId> listening_;
};
