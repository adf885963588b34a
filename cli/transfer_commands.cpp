// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that talk to the controller: probe, read, write and verify. Each runs the
// protocol of the core on the real port with the real pause; Ctrl+C stops between two CVs.
#include <algorithm>
#include <optional>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/cv_report.h"
#include "cli/terminal.h"
#include "cli/transfer_setup.h"
#include "core/controller_geometry.h"
#include "core/settings.h"
#include "core/text_ops.h"
#include "files/cv_list_format.h"
#include "link/report_formatter.h"
#include "tasks/controller_tasks.h"
#include "tasks/outcome_words.h"

namespace {

bool OutputsWritable(const Invocation& call) {
    if (!call.output.empty() && !WritableOrSay(call.output)) return false;
    return call.report.empty() || WritableOrSay(call.report);
}

void Note(const Invocation& call, const std::string& text) {
    if (!call.quiet) PrintNote(text);
}

// The CVs a command goes through: those of --cvs, else all.
std::vector<int> AskedCvs(const Invocation& call) { return call.cvs.empty() ? AllCvs() : call.cvs; }

std::bitset<CvCount> AskedSet(const Invocation& call) {
    std::bitset<CvCount> asked;
    for (const int cv : AskedCvs(call)) asked.set(static_cast<std::size_t>(cv));
    return asked;
}

// A write that put another loco number on the controller says so, since that is where a
// wrong list shows: the user learns which loco the controller was and how to get it back.
void SayLocoChange(const Invocation& call, std::optional<int> before, int now,
                   const std::vector<int>& written) {
    const bool touched = std::any_of(written.begin(), written.end(), [](int cv) {
        return cv == Cv::LocoUnits || cv == Cv::LocoTens;
    });
    if (!touched || !before || *before == now) return;
    Note(call, "Auf dem Lokfahrtregler war Lok " + NumberText(*before) +
                   " eingestellt, jetzt Lok " + NumberText(now) +
                   "; ravelta-cli undo stellt den alten Stand wieder her");
}

// Says which CVs were never written and which failed their verify; gives whether any did.
bool VerifyFailed(const TransferResult& result) {
    const std::vector<std::string> lines = WriteFailureLines(result);
    for (const std::string& line : lines) PrintError(line);
    return !lines.empty();
}

}  // namespace

void EndTask(TransferSetUp& line, const TaskOutcome& outcome) {
    line.events.EndProgress();
    if (outcome.historyProblem)
        PrintError("Warnung: Verlauf nicht geschrieben: " +
                   PathFailureWords(*outcome.historyProblem));
}

int ProbeCommand(const Invocation& call) {
    if (!OutputsWritable(call)) return kExitTrouble;
    TransferSetUp line(call);
    const ProbeResult probe = FindController(line.session, line.options).transfer.probe;
    if (probe.port == 0) {
        PrintError(PortNotOpenedWords(call.port, probe.openError));
        return kExitTrouble;
    }
    // Ctrl+C during the probe's one pause: it has ended anyway, the port is closed.
    if (InterruptAsStop::Requested()) {
        PrintError("abgebrochen; keine Datei geschrieben, Port geschlossen");
        return kExitStopped;
    }
    // Like "Schnittstelle testen": the probe's lines alone, without a summary.
    if (!call.report.empty() && !SaveOrSay(call.report, ReportFileBytes(line.events.Lines())))
        return kExitTrouble;
    if (!probe.found) {
        PrintError("kein Lokfahrtregler an " + PortWords(call.port) + ": " + NotFoundWords(probe));
        return kExitFailed;
    }
    if (!call.quiet) PrintLine("Lokfahrtregler an " + PortWords(call.port) + " gefunden.");
    return kExitOk;
}

int ReadCommand(const Invocation& call) {
    if (!OutputsWritable(call)) return kExitTrouble;
    CvImage image;
    TransferSetUp line(call);
    const TaskOutcome outcome =
        BackUp(line.session, line.options, AskedCvs(call), image, line.events.StopToken());
    EndTask(line, outcome);
    const TransferResult& result = outcome.transfer;
    if (const int code = TransferOutcome(result, TransferCommand::Read, call.port, call.report,
                                         line.events.Lines()))
        return code;
    if (!result.failedCvs.empty()) {
        PrintError(CvCountWords(static_cast<int>(result.failedCvs.size())) +
                   " ließen sich nicht lesen (CV " + RangesText(result.failedCvs) +
                   "); keine CV-Liste geschrieben");
        return kExitFailed;
    }
    // With --cvs the list names the CVs read and no others.
    if (!SaveOrSay(call.output, CvListFileBytes(image, AskedSet(call)))) return kExitTrouble;
    Note(call, CvCountWords(static_cast<int>(AskedCvs(call).size())) + " von " +
                   PortWords(call.port) + " gelesen" +
                   (call.output == "-" ? "." : " und in " + Shown(call.output) + " gespeichert."));
    return kExitOk;
}

namespace {

int WriteAll(const Invocation& call, const CvListContent& list) {
    const std::vector<int> asked = AskedCvs(call);
    std::vector<int> missing;
    for (const int cv : asked)
        if (!list.named[static_cast<std::size_t>(cv)]) missing.push_back(cv);
    if (!missing.empty()) {
        // Writing CVs the list lacks would put 0 into those: refused.
        PrintError(Shown(call.files[0]) +
                   (call.cvs.empty()
                        ? ": nennt nicht alle " + NumberText(CvCount) + " CVs (es fehlen "
                        : ": nennt nicht alle CVs von " + call.cvsFrom + " (es fehlen ") +
                   CvCountWords(static_cast<int>(missing.size())) + ": " + RangesText(missing) +
                   "); --only-changed schreibt nur die genannten");
        return kExitTrouble;
    }
    TransferSetUp line(call);
    const WriteAllOutcome outcome =
        WriteAll(line.session, line.options, asked, list.image, line.events.StopToken());
    EndTask(line, outcome);
    SayLocoChange(call, outcome.locoBefore, LocoNumber(list.image), outcome.changedCvs);
    const TransferResult& result = outcome.transfer;
    if (const int code = TransferOutcome(result, TransferCommand::Write, call.port, call.report,
                                         line.events.Lines(), call.files[0]))
        return code;
    if (outcome.unfiledLoco) return SayUntold(*outcome.unfiledLoco, call.lok);
    if (VerifyFailed(result)) return kExitFailed;
    // As the window says it: a write that found every value in place changed nothing.
    if (outcome.changedCvs.empty() && outcome.unknownCvs.empty())
        Note(call, CvCountWords(static_cast<int>(asked.size())) + " nach " + PortWords(call.port) +
                       " geschrieben und geprüft. " + kNothingChanged);
    else
        Note(call, CvCountWords(static_cast<int>(asked.size())) + " nach " + PortWords(call.port) +
                       " geschrieben und geprüft.");
    return kExitOk;
}

int WriteChanged(const Invocation& call, const CvListContent& list) {
    std::vector<int> chosen;
    const std::bitset<CvCount> asked = AskedSet(call);
    for (int cv = 0; cv < CvCount; ++cv)
        if (list.named[static_cast<std::size_t>(cv)] && asked[static_cast<std::size_t>(cv)])
            chosen.push_back(cv);
    TransferSetUp line(call);
    const OnlyChangesOutcome changed =
        WriteOnlyChanges(line.session, line.options, list.image, chosen, line.events.StopToken());
    EndTask(line, changed);
    if (changed.transfer.Reached())
        SayLocoChange(call, LocoNumber(changed.before), LocoNumber(list.image), changed.writtenCvs);
    const TransferResult& result = changed.transfer;
    if (const int code = TransferOutcome(result, TransferCommand::WriteChanged, call.port,
                                         call.report, line.events.Lines(), call.files[0]))
        return code;
    if (changed.unfiledLoco) return SayUntold(*changed.unfiledLoco, call.lok);
    // Of the CVs the read could not tell, only those the write's own selection showed were
    // written; the others are named with the failures.
    std::vector<int> unreadWritten;
    for (const int cv : changed.unreadCvs)
        if (result.valueSent.test(static_cast<std::size_t>(cv))) unreadWritten.push_back(cv);
    if (!unreadWritten.empty())
        Note(call, "nicht lesbar, daher geschrieben: CV " + RangesText(unreadWritten));
    if (VerifyFailed(result)) return kExitFailed;
    if (changed.writtenCvs.empty()) {
        Note(call, kNothingDiffers);
    } else {
        Note(call, CvCountWords(static_cast<int>(changed.writtenCvs.size())) + " nach " +
                       PortWords(call.port) + " geschrieben und geprüft: CV " +
                       CvNumbers(changed.writtenCvs));
    }
    return kExitOk;
}

}  // namespace

int WriteCommand(const Invocation& call) {
    const auto list =
        LoadListOrSay(call.files[0], call.onlyChanged ? ListUse::WriteChanged : ListUse::WriteAll);
    if (!list) return kExitTrouble;
    if (!OutputsWritable(call)) return kExitTrouble;
    return call.onlyChanged ? WriteChanged(call, *list) : WriteAll(call, *list);
}

int VerifyCommand(const Invocation& call) {
    const auto list = LoadListOrSay(call.files[0], ListUse::Verify);
    if (!list) return kExitTrouble;
    if (!OutputsWritable(call)) return kExitTrouble;
    TransferSetUp line(call);
    const CompareOutcome outcome = Compare(line.session, line.options, AskedCvs(call), list->image,
                                           list->named, line.events.StopToken());
    EndTask(line, outcome);
    const TransferResult& result = outcome.transfer;
    if (const int code = TransferOutcome(result, TransferCommand::Read, call.port, call.report,
                                         line.events.Lines()))
        return code;
    // A CV that could not be read is listed as failed, not as a difference.
    const std::bitset<CvCount> compared = list->named & AskedSet(call);
    const std::vector<CvDifference>& differences = outcome.differences;
    const DifferenceSides sides{"Datei", "Lokfahrtregler"};
    if (call.json) {
        std::printf(
            "%s",
            DifferencesJson(differences, "file", "controller", result.failedCvs, sides).c_str());
    } else if (!call.quiet) {
        for (const std::string& text : DifferenceReportLines(differences, sides, call.cvsEach))
            PrintLine(text);
        for (const int cv : result.failedCvs) PrintLine("CV " + NumberText(cv) + ": nicht lesbar");
        if (differences.empty() && result.failedCvs.empty())
            PrintLine("Gleich: der Lokfahrtregler hält die " +
                      CvCountWords(static_cast<int>(compared.count())) + " aus " +
                      Shown(call.files[0]) + ".");
        else
            PrintLine(NumberText(static_cast<int>(differences.size())) +
                      (differences.size() == 1 ? " Unterschied, " : " Unterschiede, ") +
                      CvCountWords(static_cast<int>(result.failedCvs.size())) + " nicht lesbar.");
    }
    return differences.empty() && result.failedCvs.empty() ? kExitOk : kExitFailed;
}
