// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The passes every task makes of a session: a read or a write of a set of CVs, then up to
// `retries` further passes that ask the CVs that failed again (each after the input
// queue was drained), and the usual accesses built of them, each from its probe to the
// closed port. The session gives one pass at a time; how many there are is decided here.
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/cv_image.h"
#include "link/transfer_session.h"

// Reads the CVs into the image, then retries the failed ones; gives the CVs that failed in
// the end (after a stop: the failed ones and those a retry pass had not reached).
std::vector<int> ReadRetrying(TransferSession& session, const std::vector<int>& cvs, CvImage& image,
                              std::stop_token stop, int retries);
// Writes the CVs of the image, each with its verify, with retries as ReadRetrying.
std::vector<int> WriteRetrying(TransferSession& session, const std::vector<int>& cvs,
                               const CvImage& image, std::stop_token stop, int retries);

// Reads the CVs into the image; `retries` further passes over the failed CVs at most.
TransferResult ReadCvs(TransferSession& session, const std::string& portName,
                       const std::vector<int>& cvs, CvImage& image, std::stop_token stop = {},
                       int retries = 0);
// Writes the CVs of the image, each with its verify, with retries as ReadCvs does them.
TransferResult WriteCvs(TransferSession& session, const std::string& portName,
                        const std::vector<int>& cvs, const CvImage& image,
                        std::stop_token stop = {}, int retries = 0);

// Brings the controller to the wanted values of the chosen CVs with as little traffic as
// possible: one probe, a read of all CVs, then a write with verify of those chosen CVs
// whose value differs or could not be read, on the port opened once. With retries, the
// read asks its failed CVs again before the choice, and the write retries its own. The
// report is that of a read followed by the write's lines. failedCvs counts the write's
// failures alone: a CV that could not be read is written once its selection in the write
// shows it, and its verify tells.
struct ChangedWriteResult {
    TransferResult transfer;
    std::vector<int> unread;      // all CVs whose read failed
    std::vector<int> unreadCvs;   // of those, the chosen ones
    std::vector<int> writtenCvs;  // the CVs that were written
    CvImage before;               // the controller's values as read
    bool refused = false;         // the task said no between the read and the write
};
ChangedWriteResult WriteChangedCvs(TransferSession& session, const std::string& portName,
                                   const CvImage& wanted, const std::vector<int>& chosen,
                                   std::stop_token stop = {}, int retries = 0);
// The same in its two halves, for a task that decides between them: the read (gives
// whether the write may follow: the controller found, no stop, no lost line), then the
// write, which writes nothing where the read gave false or `changed.refused` was set.
bool ReadBeforeChanges(TransferSession& session, const std::string& portName,
                       ChangedWriteResult& changed, std::stop_token stop, int retries);
// The controller's CVs after a write of the changes, from what the transfer showed of them:
// the values read, the CVs written, and for a CV the controller did not take what it
// held; a CV nothing showed is not known.
CvImage ControllerAfter(const ChangedWriteResult& changed, const CvImage& wanted);
// The session's outcome, with the CVs that failed in the end.
TransferResult Finished(TransferSession& session, std::vector<int> failed);
// The loco on the line, where the read got both CV 1 and 2.
std::optional<int> LocoRead(const ChangedWriteResult& read);
void WriteTheChanges(TransferSession& session, ChangedWriteResult& changed, const CvImage& wanted,
                     const std::vector<int>& chosen, std::stop_token stop, int retries);
