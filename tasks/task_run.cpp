// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/task_run.h"

#include "core/settings.h"
#include "tasks/controller_tasks.h"

TaskRun::TaskRun(TransferSession& session, const TaskOptions& options)
    : session_(session), canFile_(options.canFile), recorder_(options.historyFolder) {
    Open(options);
}

TaskRun::TaskRun(TransferSession& session, const TaskOptions& options, const CvImage& image,
                 const std::bitset<CvCount>& named)
    : session_(session), canFile_(options.canFile), recorder_(options.historyFolder, image, named) {
    Open(options);
}

void TaskRun::Open(const TaskOptions& options) {
    // Each session event goes to the recorder. The listener's id is kept so that End or the
    // destructor can remove it, because the callback captures this.
    listening_ = session_.Listen([this](const SessionEvent& event) { recorder_.Take(event); });
    // A dead line is said at once instead of asking every CV left of it.
    session_.EndOnLineLoss(true);
    session_.UseFastPace(options.fast);
}

// The recorder listens for the length of one task; the session may outlive it.
TaskRun::~TaskRun() {
    if (listening_) session_.StopListening(*listening_);
}

std::optional<int> TaskRun::LookUpLoco() {
    const std::optional<int> units = session_.Look(Cv::LocoUnits);
    const std::optional<int> tens = session_.Look(Cv::LocoTens);
    // The recorder is told only when both CVs showed, so LocoBefore is built from a complete pair.
    if (!units || !tens) return std::nullopt;
    recorder_.Looked(Cv::LocoUnits, *units);
    recorder_.Looked(Cv::LocoTens, *tens);
    return recorder_.LocoBefore();
}

bool TaskRun::MayWrite(std::optional<int> loco, TaskOutcome& outcome) const {
    // The write goes on when the loco is unknown, when no canFile check was given, or when the
    // check accepts the loco. Only a refusal notes the loco and stops the write.
    if (!loco || !canFile_ || canFile_(*loco)) return true;
    outcome.unfiledLoco = loco;
    return false;
}

void TaskRun::End(TaskOutcome& outcome) {
    if (listening_) session_.StopListening(*listening_);
    // Reset once the listener is removed, so the destructor does not remove the same listener a
    // second time.
    listening_.reset();
    const TransferResult& transfer = outcome.transfer;
    // The history is told whether the transfer ended early, by a stop or a lost line.
    recorder_.Finish(transfer.Stopped() || transfer.LineLost());
    outcome.historyProblem = recorder_.Problem();
}
