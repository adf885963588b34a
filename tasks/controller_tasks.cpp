// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/controller_tasks.h"

#include <algorithm>

#include "core/settings.h"
#include "tasks/history_recorder.h"

namespace {

// The recorder listens for the length of one task; the session may outlive it.
class Recording {
  public:
    Recording(TransferSession& session, const TaskOptions& options, HistoryRecorder& recorder)
        : session_(session) {
        session_.Observe([&recorder](const SessionEvent& event) { recorder.Take(event); });
        // A dead line is said at once instead of asking every CV left of it.
        session_.EndOnLineLoss(true);
        session_.UseFastPace(options.fast);
    }
    ~Recording() { session_.Observe({}); }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

  private:
    TransferSession& session_;
};

std::bitset<CvCount> SetOf(const std::vector<int>& cvs) {
    std::bitset<CvCount> set;
    for (const int cv : cvs)
        if (CvImage::InRange(cv)) set.set(static_cast<std::size_t>(cv));
    return set;
}

}  // namespace

TaskOutcome BackUp(TransferSession& session, const TaskOptions& options,
                   const std::vector<int>& cvs, CvImage& image, std::stop_token stop) {
    HistoryRecorder recorder(options.historyFolder);
    TaskOutcome outcome;
    {
        Recording recording(session, options, recorder);
        outcome.transfer = ReadCvs(session, options.port, cvs, image, stop, options.retries);
    }
    recorder.Finish();
    outcome.historyProblem = recorder.Problem();
    return outcome;
}

WriteAllOutcome WriteAll(TransferSession& session, const TaskOptions& options,
                         const std::vector<int>& cvs, const CvImage& image, std::stop_token stop,
                         const LocoCheck& sameLoco) {
    HistoryRecorder recorder(options.historyFolder, image, SetOf(cvs));
    WriteAllOutcome outcome;
    std::bitset<CvCount> changed;
    std::bitset<CvCount> shown;  // written CVs whose old value the controller showed
    std::bitset<CvCount> written;
    CvImage old;
    std::bitset<CvCount> oldKnown;
    const auto learn = [&](int cv, int value) {
        if (!CvImage::InRange(cv) || oldKnown.test(static_cast<std::size_t>(cv))) return;
        old.Store(cv, value);
        oldKnown.set(static_cast<std::size_t>(cv));
    };
    {
        Recording recording(session, options, recorder);
        session.Observe([&](const SessionEvent& event) {
            recorder.Take(event);
            // A retry sees the value already written: no change, and no word on the old.
            const auto* w = std::get_if<Event::CvWritten>(&event);
            if (!w || !CvImage::InRange(w->cv)) return;
            written.set(static_cast<std::size_t>(w->cv));
            if (!w->before) return;
            shown.set(static_cast<std::size_t>(w->cv));
            if (*w->before != w->value) changed.set(static_cast<std::size_t>(w->cv));
            learn(w->cv, *w->before);
        });
        session.Begin(options.port, TransferKind::Write);
        if (sameLoco) {
            const std::optional<int> units = session.Look(Cv::LocoUnits);
            const std::optional<int> tens = session.Look(Cv::LocoTens);
            if (units && tens) {
                learn(Cv::LocoUnits, *units);
                learn(Cv::LocoTens, *tens);
                // The recorder names the before-write snapshot from these too.
                recorder.Take(Event::CvRead{Cv::LocoUnits, *units});
                recorder.Take(Event::CvRead{Cv::LocoTens, *tens});
                const int loco = LocoNumber(old);
                outcome.refused = loco != LocoNumber(image) && !sameLoco(loco);
            }
        }
        std::vector<int> failed;
        if (!outcome.refused) failed = session.Write(cvs, image, stop, options.retries);
        outcome.transfer = session.Finish();
        outcome.transfer.failedCvs = std::move(failed);
    }
    recorder.Finish();
    for (int cv = 0; cv < CvCount; ++cv) {
        const auto i = static_cast<std::size_t>(cv);
        if (changed.test(i)) outcome.changedCvs.push_back(cv);
        if (written.test(i) && !shown.test(i)) outcome.unknownCvs.push_back(cv);
    }
    if (oldKnown.test(Cv::LocoUnits) && oldKnown.test(Cv::LocoTens))
        outcome.locoBefore = LocoNumber(old);
    outcome.historyProblem = recorder.Problem();
    return outcome;
}

CompareOutcome Compare(TransferSession& session, const TaskOptions& options,
                       const std::vector<int>& cvs, const CvImage& wanted,
                       const std::bitset<CvCount>& named, std::stop_token stop) {
    CompareOutcome outcome;
    static_cast<TaskOutcome&>(outcome) = BackUp(session, options, cvs, outcome.controller, stop);
    // A CV that could not be read is no difference: the front end lists it as failed.
    std::bitset<CvCount> compared = named & SetOf(cvs);
    for (const int cv : outcome.transfer.failedCvs)
        if (CvImage::InRange(cv)) compared.reset(static_cast<std::size_t>(cv));
    if (outcome.transfer.Reached())
        outcome.differences = Differences(wanted, compared, outcome.controller, compared);
    return outcome;
}

OnlyChangesOutcome WriteChangesRecorded(TransferSession& session, const TaskOptions& options,
                                        const CvImage& wanted, const std::vector<int>& chosen,
                                        const CvImage& recorded,
                                        const std::bitset<CvCount>& recordedNamed,
                                        std::stop_token stop, const ChangedWriteCheck& check) {
    HistoryRecorder recorder(options.historyFolder, recorded, recordedNamed);
    OnlyChangesOutcome outcome;
    {
        Recording recording(session, options, recorder);
        ChangedWriteResult changed =
            WriteChangedCvs(session, options.port, wanted, chosen, stop, options.retries, check);
        outcome.transfer = std::move(changed.transfer);
        outcome.writtenCvs = std::move(changed.writtenCvs);
        outcome.unreadCvs = std::move(changed.unreadCvs);
        outcome.before = changed.before;
        outcome.refused = changed.refused;
    }
    recorder.Finish();
    outcome.historyProblem = recorder.Problem();
    return outcome;
}

OnlyChangesOutcome WriteOnlyChanges(TransferSession& session, const TaskOptions& options,
                                    const CvImage& wanted, const std::vector<int>& chosen,
                                    std::stop_token stop, const ChangesConfirm& confirm) {
    const std::bitset<CvCount> set = SetOf(chosen);
    ChangedWriteCheck check;
    if (confirm)
        check = [&](const CvImage& read, const std::vector<int>& unread) {
            std::bitset<CvCount> readable = set;
            std::vector<int> unreadChosen;
            for (const int cv : unread)
                if (CvImage::InRange(cv) && set.test(static_cast<std::size_t>(cv))) {
                    readable.reset(static_cast<std::size_t>(cv));
                    unreadChosen.push_back(cv);
                }
            return confirm(Differences(wanted, readable, read, readable), unreadChosen);
        };
    return WriteChangesRecorded(session, options, wanted, chosen, wanted, set, stop, check);
}
