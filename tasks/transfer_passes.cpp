// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/transfer_passes.h"

#include <algorithm>

#include "core/settings.h"

namespace {

template <typename OnePass>
std::vector<int> Retrying(TransferSession& session, std::vector<int> failed, int retries,
                          OnePass onePass) {
    // Each attempt asks again only for the CVs the previous pass left failed. The loop ends early
    // once none failed or the session stops going. Example: with retries 2, the first pass fails
    // CVs 3 and 7, attempt 1 fails 7, and attempt 2 succeeds, so the result is empty.
    for (int attempt = 1; attempt <= retries && !failed.empty(); ++attempt) {
        if (!session.Going()) break;
        failed = onePass(failed, RetryPass{attempt, retries});
    }
    return failed;
}

}  // namespace

TransferResult Finished(TransferSession& session, std::vector<int> failed) {
    TransferResult result = session.Finish();
    // The session's own list is replaced by the CVs that were still failing after the last retry.
    result.failedCvs = std::move(failed);
    return result;
}

std::vector<int> ReadRetrying(TransferSession& session, const std::vector<int>& cvs, CvImage& image,
                              std::stop_token stop, int retries) {
    // The first pass covers every CV asked for. The retries write into the same image, so a value
    // got on a later attempt fills its gap.
    return Retrying(session, session.Read(cvs, image, stop), retries,
                    [&](const std::vector<int>& again, RetryPass retry) {
                        return session.Read(again, image, stop, retry);
                    });
}

std::vector<int> WriteRetrying(TransferSession& session, const std::vector<int>& cvs,
                               const CvImage& image, std::stop_token stop, int retries) {
    return Retrying(session, session.Write(cvs, image, stop), retries,
                    [&](const std::vector<int>& again, RetryPass retry) {
                        return session.Write(again, image, stop, retry);
                    });
}

TransferResult ReadCvs(TransferSession& session, const std::string& portName,
                       const std::vector<int>& cvs, CvImage& image, std::stop_token stop,
                       int retries) {
    // Begin comes before any pass. Finished ends the session after the last retry, so the port
    // serves the first pass and all retries.
    session.Begin(portName, TransferKind::Read);
    return Finished(session, ReadRetrying(session, cvs, image, stop, retries));
}

TransferResult WriteCvs(TransferSession& session, const std::string& portName,
                        const std::vector<int>& cvs, const CvImage& image, std::stop_token stop,
                        int retries) {
    session.Begin(portName, TransferKind::Write);
    return Finished(session, WriteRetrying(session, cvs, image, stop, retries));
}

bool ReadBeforeChanges(TransferSession& session, const std::string& portName,
                       ChangedWriteResult& changed, std::stop_token stop, int retries) {
    // The write that follows has no opening of its own: the report reads like a read.
    session.Begin(portName, TransferKind::Read);
    // All CVs are read, not only the chosen ones. The before image then also gives the loco number
    // and the values ControllerAfter keeps.
    changed.unread = ReadRetrying(session, AllCvs(), changed.before, stop, retries);
    // Nothing is chosen after a stop, a lost line or without a controller.
    return session.Going();
}

CvImage ControllerAfter(const ChangedWriteResult& changed, const CvImage& wanted) {
    const TransferResult& result = changed.transfer;
    const auto has = [](const std::vector<int>& cvs, int cv) {
        return std::find(cvs.begin(), cvs.end(), cv) != cvs.end();
    };
    CvImage after;
    // Each CV is settled by the first case that fits. A not-taken CV gets the value its verify
    // showed, even where it is also listed as failed. Otherwise a failed CV stays unknown, a
    // written CV gets the wanted value, and a CV read before keeps that value. Example: CV 20
    // written as 178 but showing 25 gets 25.
    for (int cv = 0; cv < CvCount; ++cv) {
        const auto notTaken =
            std::find_if(result.notTaken.begin(), result.notTaken.end(),
                         [cv](const TransferResult::NotTaken& n) { return n.cv == cv; });
        if (notTaken != result.notTaken.end())
            after.Store(cv, notTaken->held);
        else if (has(result.failedCvs, cv))
            continue;  // written, but nothing showed what it holds now
        else if (has(changed.writtenCvs, cv))
            after.Store(cv, wanted.Read(cv));
        else if (changed.before.Known(cv))
            after.Store(cv, changed.before.Read(cv));
    }
    return after;
}

std::optional<int> LocoRead(const ChangedWriteResult& read) {
    // A failed read of CV 1 or CV 2 leaves the before image without a value for it, so no loco
    // number is given.
    for (const int cv : read.unread)
        if (cv == Cv::LocoUnits || cv == Cv::LocoTens) return std::nullopt;
    return LocoNumber(read.before);
}

void WriteTheChanges(TransferSession& session, ChangedWriteResult& changed, const CvImage& wanted,
                     const std::vector<int>& chosen, std::stop_token stop, int retries) {
    // After a refusal, or once the session is no longer going, writtenCvs stays empty. Finished
    // still runs, so the session is ended and the transfer result exists.
    if (session.Going() && !changed.refused) {
        for (const int cv : chosen) {
            if (!CvImage::InRange(cv)) continue;
            const bool unknown =
                std::find(changed.unread.begin(), changed.unread.end(), cv) != changed.unread.end();
            if (unknown) changed.unreadCvs.push_back(cv);
            // A CV that could not be read is written anyway, since there is nothing to compare. A
            // CV that was read is written only where it differs. Example: chosen {3, 5}, where CV
            // 3 already holds the wanted value and CV 5 was unread: only CV 5 is written, and it
            // is also listed in unreadCvs.
            if (unknown || changed.before.Read(cv) != wanted.Read(cv))
                changed.writtenCvs.push_back(cv);
        }
    }
    changed.transfer =
        Finished(session, WriteRetrying(session, changed.writtenCvs, wanted, stop, retries));
}

ChangedWriteResult WriteChangedCvs(TransferSession& session, const std::string& portName,
                                   const CvImage& wanted, const std::vector<int>& chosen,
                                   std::stop_token stop, int retries) {
    ChangedWriteResult changed;
    // The result of the read is not needed here, because WriteTheChanges checks Going itself
    // before it chooses anything.
    ReadBeforeChanges(session, portName, changed, stop, retries);
    WriteTheChanges(session, changed, wanted, chosen, stop, retries);
    return changed;
}
