// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/outcome_words.h"

#include <algorithm>

#include "core/system_reason.h"
#include "core/text_ops.h"
#include "link/report_formatter.h"
#include "tasks/snapshots.h"

// The summary comes first. A read then adds the lines for CVs that were not read.
std::vector<std::string> ReportHead(const TransferResult& result, TransferKind kind) {
    std::vector<std::string> head = SummaryLines(result);
    // The CVs not read keep the values they had: the user must not take them for read ones,
    // nor those a lost line left unasked.
    if (kind == TransferKind::Read) {
        TransferResult unread = result;
        // When the line was lost during a reading pass, the CVs after the cut are added to a copy
        // of the failed list and sorted, so `UnreadLines` reports them in order. The result itself
        // is left unchanged.
        if (result.LineLost() && result.cutPassKind == LinkPass::Reading) {
            for (const int cv : CutOf(result).rest) unread.failedCvs.push_back(cv);
            std::sort(unread.failedCvs.begin(), unread.failedCvs.end());
        }
        for (std::string& line : UnreadLines(unread)) head.push_back(std::move(line));
    }
    return head;
}

std::vector<std::string> ReportTail(const TransferResult& result) {
    if (!result.Stopped()) return {};
    return {StoppedLine(result)};
}

// Builds the full report: head, then the caller's lines from the run, then the stop line if the
// transfer was stopped.
std::vector<std::string> WholeReport(const TransferResult& result, TransferKind kind,
                                     const std::vector<std::string>& runLines) {
    std::vector<std::string> lines = ReportHead(result, kind);
    lines.insert(lines.end(), runLines.begin(), runLines.end());
    for (std::string& line : ReportTail(result)) lines.push_back(std::move(line));
    return lines;
}

// Splits the cut pass at `lastCv`. For example, pass {5,6,7,8} with `lastCv` 7 and 5 failed gives
// done {6}, at 7, rest {8}. When `lastCv` is not in the pass, the whole pass is the rest and `at`
// keeps its default.
LineCut CutOf(const TransferResult& result) {
    LineCut cut;
    cut.pass = result.cutPassKind;
    const std::vector<int>& pass = result.cutPass;
    const auto at = std::find(pass.begin(), pass.end(), result.lastCv);
    if (at == pass.end()) {
        cut.rest = pass;  // the line went before the pass's first CV
        return cut;
    }
    cut.at = *at;
    for (auto cv = pass.begin(); cv != at; ++cv)
        if (std::find(result.failedCvs.begin(), result.failedCvs.end(), *cv) ==
            result.failedCvs.end())
            cut.done.push_back(*cv);
    cut.rest.assign(at + 1, pass.end());
    return cut;
}

std::string LineCutWords(const LineCut& cut) {
    const bool writing = cut.pass == LinkPass::Writing;
    std::vector<std::string> parts;
    if (!cut.done.empty())
        parts.push_back("CV " + RangesText(cut.done) +
                        (writing ? " geschrieben und geprüft" : " gelesen"));
    if (cut.at >= 0) parts.push_back("CV " + NumberText(cut.at) + " unbekannt");
    if (!cut.rest.empty())
        parts.push_back("CV " + RangesText(cut.rest) +
                        (writing ? " nicht geschrieben" : " nicht gelesen"));
    // `cut.at` of −1 or below means the cut came before any CV, so the text names no CV. The parts
    // follow after a colon, separated by commas.
    std::string text = cut.at >= 0 ? "Verbindung bei CV " + NumberText(cut.at) + " verloren"
                                   : std::string("Verbindung verloren");
    text += " (Adapter abgezogen?)";
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? ": " : ", ") + parts[i];
    return text + ".";
}

// Only exactly 1 takes the singular "CV". 0 gives "0 CVs".
std::string CvCountWords(int n) { return NumberText(n) + (n == 1 ? " CV" : " CVs"); }

std::string VerifyFailedWords(const std::vector<int>& failedCvs) {
    return "Prüfung fehlgeschlagen für " + CvCountWords(static_cast<int>(failedCvs.size())) +
           ": CV " + RangesText(failedCvs);
}

std::vector<std::string> NotTakenLines(const TransferResult& result) {
    std::vector<std::string> lines;
    for (const TransferResult::NotTaken& n : result.notTaken)
        lines.push_back("CV " + NumberText(n.cv) + ": geschrieben " + NumberText(n.written) +
                        ", der Lokfahrtregler hält " + NumberText(n.held));
    return lines;
}

const char* const kNothingChanged = "Nichts geändert: der Lokfahrtregler hielt diese Werte schon.";

// Unwritten CVs get one line each. Failed CVs that were written are gathered into a single verify
// line, so no CV is reported twice.
std::vector<std::string> WriteFailureLines(const TransferResult& result) {
    std::vector<std::string> lines;
    const std::vector<int> unwritten = result.UnwrittenCvs();
    for (const int cv : unwritten) lines.push_back(NotWrittenText(cv));
    std::vector<int> verifyFailed;
    for (const int cv : result.failedCvs)
        if (std::find(unwritten.begin(), unwritten.end(), cv) == unwritten.end())
            verifyFailed.push_back(cv);
    if (!verifyFailed.empty()) lines.push_back(VerifyFailedWords(verifyFailed));
    return lines;
}

// The singular or plural wording follows how many CVs are given.
std::string UnknownOldWords(const std::vector<int>& cvs) {
    return "CV " + RangesText(cvs) + " nicht zurückgeschrieben: " +
           (cvs.size() == 1 ? "der alte Wert ist unbekannt" : "die alten Werte sind unbekannt");
}

const char* const kNothingDiffers = "Keine CV weicht ab; nichts geschrieben.";

std::string SnapshotKindWords(SnapshotKind kind) {
    switch (kind) {
        case SnapshotKind::Read:
            return "gelesen";
        case SnapshotKind::BeforeWrite:
            return "vor dem Schreiben";
        case SnapshotKind::Written:
            return "geschrieben";
        case SnapshotKind::Window:
            return "Fenster";
    }
    return "";
}

std::string NothingToUndoWords(const UndoPlan& plan) {
    switch (plan.finding) {
        case UndoFinding::Found:
            return "";
        case UndoFinding::HistoryOff:
            return "Der Verlauf ist abgeschaltet (RAVELTA_HISTORY=off); es gibt nichts "
                   "rückgängig zu machen.";
        case UndoFinding::NoWrite:
            return "Im Verlauf steht kein Schreiben des Lokfahrtreglers; es gibt nichts "
                   "rückgängig zu machen.";
        case UndoFinding::OtherLoco:
            // `value_or(0)` gives a number to show even when the plan names no loco.
            return "Im Verlauf steht kein Schreiben von Lok " + NumberText(plan.loco.value_or(0)) +
                   "; das letzte Schreiben galt Lok " + NumberText(plan.newestLoco) +
                   ". Nichts geschrieben.";
        case UndoFinding::Unreadable:
            return "Der Verlauf lässt sich nicht lesen: " + plan.path + ": " +
                   FailureWords(plan.why);
        case UndoFinding::NamesNothing:
            return "Der Verlauf nennt zum letzten Schreiben keine CV: " + plan.path;
    }
    return "";
}

std::string NotAsWrittenWords(const std::vector<int>& differing, int newestOtherLoco) {
    std::string words =
        "der Lokfahrtregler hält nicht, was zuletzt geschrieben wurde (abweichend: CV " +
        RangesText(differing) + ")";
    if (newestOtherLoco >= 0)
        words += "; das letzte Schreiben überhaupt galt Lok " + NumberText(newestOtherLoco);
    return words;
}

std::string StateBeforeWords(const UndoPlan& plan) {
    // A plan with `finished` snapshots came from an interrupted write that a later one completed.
    // The wording then names both times: the first finished snapshot and the written one.
    if (plan.finished.empty()) return "Stand vor dem Schreiben am " + SnapshotWhen(plan.written);
    return "Stand vor dem Schreiben am " + SnapshotWhen(plan.finished.front()) +
           ", das unterbrochen war und am " + SnapshotWhen(plan.written) +
           " zu Ende geschrieben wurde";
}

// Upper-cases only an ASCII a to z at the start. A leading umlaut or other non-ASCII byte is left
// as it is.
std::string SentenceStart(std::string words) {
    if (!words.empty() && words[0] >= 'a' && words[0] <= 'z')
        words[0] = static_cast<char>(words[0] - 'a' + 'A');
    return words;
}
