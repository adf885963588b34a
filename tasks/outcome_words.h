// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words both front ends use for the end of a task, in Windows-1252 like the report:
// the whole report of a transfer around its run lines, and the sentences the window and
// ravelta-cli share.
#include <string>
#include <vector>

#include "link/session_events.h"
#include "link/transfer_session.h"

// The lines on top of a transfer's report: the summary, and after a read with failures
// the CVs it could not read.
std::vector<std::string> ReportHead(const TransferResult& result, TransferKind kind);
// The lines under the run's: after a stop, where it stopped.
std::vector<std::string> ReportTail(const TransferResult& result);
// Head, run lines, tail: the report as it is saved.
std::vector<std::string> WholeReport(const TransferResult& result, TransferKind kind,
                                     const std::vector<std::string>& runLines);

// "1 CV", "3 CVs"
std::string CvCountWords(int n);
// "Prüfung fehlgeschlagen für 2 CVs: CV 3, 64-66"
std::string VerifyFailedWords(const std::vector<int>& failedCvs);
// "Keine CV weicht ab; nichts geschrieben."
extern const char* const kNothingDiffers;
