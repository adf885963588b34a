// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/outcome_words.h"

#include "core/text_ops.h"
#include "link/report_formatter.h"

std::vector<std::string> ReportHead(const TransferResult& result, TransferKind kind) {
    std::vector<std::string> head = SummaryLines(result);
    // The CVs not read keep the values they had: the user must not take them for read ones.
    if (kind == TransferKind::Read)
        for (std::string& line : UnreadLines(result)) head.push_back(std::move(line));
    return head;
}

std::vector<std::string> ReportTail(const TransferResult& result) {
    if (!result.Stopped()) return {};
    return {StoppedLine(result)};
}

std::vector<std::string> WholeReport(const TransferResult& result, TransferKind kind,
                                     const std::vector<std::string>& runLines) {
    std::vector<std::string> lines = ReportHead(result, kind);
    lines.insert(lines.end(), runLines.begin(), runLines.end());
    for (std::string& line : ReportTail(result)) lines.push_back(std::move(line));
    return lines;
}

std::string CvCountWords(int n) { return NumberText(n) + (n == 1 ? " CV" : " CVs"); }

std::string VerifyFailedWords(const std::vector<int>& failedCvs) {
    return "Pr\xFC"
           "fung fehlgeschlagen f\xFC"
           "r " +
           CvCountWords(static_cast<int>(failedCvs.size())) + ": CV " + RangesText(failedCvs);
}

const char* const kNothingDiffers = "Keine CV weicht ab; nichts geschrieben.";
