// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/controller_tasks.h"

#include <algorithm>

#include "core/settings.h"
#include "tasks/cv_sets.h"
#include "tasks/task_run.h"

namespace {

// What a write of all CVs did to each, from the values the controller showed before: a
// listener of its own beside the history's.
class WriteTally {
  public:
    explicit WriteTally(TransferSession& session)
        : session_(session),
          id_(session.Listen([this](const SessionEvent& event) { Take(event); })) {}
    ~WriteTally() { session_.StopListening(id_); }
    WriteTally(const WriteTally&) = delete;
    WriteTally& operator=(const WriteTally&) = delete;

    // Changed: the controller showed another value before and the verify the new one. A
    // CV whose verify failed in the end may still hold its old value: no change to claim.
    std::vector<int> Changed() const { return CvsOf(changed_ & verified_); }
    // Written, but their old value was not shown.
    std::vector<int> Unknown() const { return CvsOf(written_ & ~shown_); }

  private:
    void Take(const SessionEvent& event) {
        // A retry sees the value already written: no change, and no word on the old.
        const auto* w = std::get_if<Event::CvWritten>(&event);
        if (!w || !CvImage::InRange(w->cv)) return;
        const auto cv = static_cast<std::size_t>(w->cv);
        written_.set(cv);
        if (w->verified) verified_.set(cv);
        if (!w->before) return;
        shown_.set(cv);
        if (*w->before != w->value) changed_.set(cv);
    }

    TransferSession& session_;
    TransferSession::ListenerId id_;
    std::bitset<CvCount> changed_;
    std::bitset<CvCount> shown_;
    std::bitset<CvCount> written_;
    std::bitset<CvCount> verified_;
};

// Asks only where a front end gave a way to: without one the task goes on.
bool Allowed(const AskUser& ask, const TaskQuestion& question) { return !ask || ask(question); }

// The chosen CVs the read could not tell, and the changes among those it could.
Question::Changes ChangesOf(const ChangedWriteResult& read, const CvImage& wanted,
                            const std::bitset<CvCount>& chosen) {
    Question::Changes question;
    std::bitset<CvCount> readable = chosen;
    for (const int cv : read.unread)
        if (CvImage::InRange(cv) && chosen.test(static_cast<std::size_t>(cv))) {
            readable.reset(static_cast<std::size_t>(cv));
            question.unread.push_back(cv);
        }
    question.changes = Differences(wanted, readable, read.before, readable);
    return question;
}

// A write of the changes, with the one decision between its read and its write that the
// task makes from what was read (true: write).
template <typename Decide>
OnlyChangesOutcome WriteChangesDeciding(TransferSession& session, const TaskOptions& options,
                                        const CvImage& wanted, const std::vector<int>& chosen,
                                        const CvImage& recorded,
                                        const std::bitset<CvCount>& recordedNamed,
                                        std::stop_token stop, Decide decide) {
    TaskRun run(session, options, recorded, recordedNamed);
    OnlyChangesOutcome outcome;
    ChangedWriteResult changed;
    if (ReadBeforeChanges(session, options.port, changed, stop, options.retries))
        changed.refused = !run.MayWrite(LocoRead(changed), outcome) || !decide(changed, outcome);
    WriteTheChanges(session, changed, wanted, chosen, stop, options.retries);
    outcome.controller = ControllerAfter(changed, wanted);
    outcome.transfer = std::move(changed.transfer);
    outcome.writtenCvs = std::move(changed.writtenCvs);
    outcome.unreadCvs = std::move(changed.unreadCvs);
    outcome.before = changed.before;
    outcome.refused = changed.refused;
    run.End(outcome);
    return outcome;
}

}  // namespace

TaskOutcome FindController(TransferSession& session, const TaskOptions& options) {
    TaskOutcome outcome;
    session.Probe(options.port);
    outcome.transfer = session.Finish();
    return outcome;
}

TaskOutcome BackUp(TransferSession& session, const TaskOptions& options,
                   const std::vector<int>& cvs, CvImage& image, std::stop_token stop) {
    TaskRun run(session, options);
    TaskOutcome outcome;
    session.Begin(options.port, TransferKind::Read);
    // A read of some CVs belongs to the loco on the line too: without CV 1 and 2 among
    // them, it looks at them first, as a write does.
    const std::bitset<CvCount> reading = SetOf(cvs);
    if (!reading.test(Cv::LocoUnits) || !reading.test(Cv::LocoTens)) run.LookUpLoco();
    outcome.transfer = Finished(session, ReadRetrying(session, cvs, image, stop, options.retries));
    run.End(outcome);
    return outcome;
}

WriteAllOutcome WriteAll(TransferSession& session, const TaskOptions& options,
                         const std::vector<int>& cvs, const CvImage& image, std::stop_token stop,
                         const AskUser& ask) {
    TaskRun run(session, options, image, SetOf(cvs));
    WriteAllOutcome outcome;
    {
        WriteTally tally(session);
        session.Begin(options.port, TransferKind::Write);
        // Every write learns the loco on the line first: its snapshots are filed under it.
        const std::optional<int> loco = run.LookUpLoco();
        if (!run.MayWrite(loco, outcome))
            outcome.refused = true;
        else if (ask && loco && *loco != LocoNumber(image))
            outcome.refused = !ask(Question::OtherLoco{*loco, LocoNumber(image)});
        std::vector<int> failed;
        if (!outcome.refused) failed = WriteRetrying(session, cvs, image, stop, options.retries);
        outcome.transfer = session.Finish();
        outcome.transfer.failedCvs = std::move(failed);
        outcome.changedCvs = tally.Changed();
        outcome.unknownCvs = tally.Unknown();
    }
    outcome.locoBefore = run.LocoBefore();
    run.End(outcome);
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

OnlyChangesOutcome WriteOnlyChanges(TransferSession& session, const TaskOptions& options,
                                    const CvImage& wanted, const std::vector<int>& chosen,
                                    std::stop_token stop, const AskUser& ask) {
    const std::bitset<CvCount> set = SetOf(chosen);
    return WriteChangesDeciding(session, options, wanted, chosen, wanted, set, stop,
                                [&](const ChangedWriteResult& read, OnlyChangesOutcome&) {
                                    Question::Changes changes = ChangesOf(read, wanted, set);
                                    // Nothing will be written: nothing to ask.
                                    if (changes.changes.empty() && changes.unread.empty())
                                        return true;
                                    return Allowed(ask, changes);
                                });
}
