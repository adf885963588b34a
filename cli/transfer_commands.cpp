// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that talk to the controller: probe, read, write and verify. Each runs the
// protocol of the core on the real port with the real pause; Ctrl+C stops between two CVs.
#include "cli/cli_history.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/cv_report.h"
#include "cli/terminal.h"
#include "core/text_ops.h"
#include "files/cv_list_format.h"
#include "link/posix_serial.h"
#include "link/report_formatter.h"
#include "link/sleep_pause.h"

namespace {

// The port and the pause of a real run, the terminal's events, and the session on them.
struct Line {
    explicit Line(const Invocation& call)
        : events(!call.quiet), session(serial, pause, events.Sink()) {
        // A dead line is said at once instead of asking every CV left of it.
        session.EndOnLineLoss(true);
        session.UseFastPace(call.fast);
    }
    Line(const Invocation& call, CliHistory& history) : Line(call) { events.Also(history.Sink()); }
    PosixSerial serial;
    SleepPause pause;
    InterruptAsStop interrupts;
    TerminalEvents events;
    TransferSession session;
};

bool OutputsWritable(const Invocation& call) {
    if (!call.output.empty() && !WritableOrSay(call.output)) return false;
    return call.report.empty() || WritableOrSay(call.report);
}

void Note(const Invocation& call, const std::string& text) {
    if (!call.quiet) PrintNote(text);
}

std::string CvCountWords(int n) { return NumberText(n) + (n == 1 ? " CV" : " CVs"); }

// The CVs a command goes through: those of --cvs, else all.
std::vector<int> AskedCvs(const Invocation& call) { return call.cvs.empty() ? AllCvs() : call.cvs; }

std::bitset<CvCount> AskedSet(const Invocation& call) {
    std::bitset<CvCount> asked;
    for (const int cv : AskedCvs(call)) asked.set(static_cast<std::size_t>(cv));
    return asked;
}

// Reads the asked CVs for read and verify. Gives the exit code where the transfer's own
// end decides (no port, a stop, no controller), else 0.
int ReadFromController(const Invocation& call, CvImage& image, TransferResult& result) {
    CliHistory history;
    Line line(call, history);
    result = ReadCvs(line.session, call.port, AskedCvs(call), image, line.events.StopToken(),
                     call.retries);
    line.events.EndProgress();
    history.Finish();
    return TransferOutcome(result, TransferCommand::Read, call.port, call.report,
                           line.events.Lines());
}

// Says which CVs failed their verify; gives whether any did.
bool VerifyFailed(const TransferResult& result) {
    if (result.failedCvs.empty()) return false;
    PrintError("Prüfung fehlgeschlagen für " +
               CvCountWords(static_cast<int>(result.failedCvs.size())) + ": CV " +
               RangesText(result.failedCvs));
    return true;
}

}  // namespace

int ProbeCommand(const Invocation& call) {
    if (!OutputsWritable(call)) return kExitTrouble;
    Line line(call);
    const ProbeResult probe = line.session.Probe(call.port);
    line.session.Finish();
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
    TransferResult result;
    if (const int code = ReadFromController(call, image, result)) return code;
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
                   (call.cvs.empty() ? ": nennt nicht alle 128 CVs (es fehlen "
                                     : ": nennt nicht alle CVs von --cvs (es fehlen ") +
                   CvCountWords(static_cast<int>(missing.size())) + ": " + RangesText(missing) +
                   "); --only-changed schreibt nur die genannten");
        return kExitTrouble;
    }
    CliHistory history(list.image, AskedSet(call));
    Line line(call, history);
    const TransferResult result =
        WriteCvs(line.session, call.port, asked, list.image, line.events.StopToken(), call.retries);
    line.events.EndProgress();
    history.Finish();
    if (const int code = TransferOutcome(result, TransferCommand::Write, call.port, call.report,
                                         line.events.Lines(), call.files[0]))
        return code;
    if (VerifyFailed(result)) return kExitFailed;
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
    std::bitset<CvCount> named;
    for (const int cv : chosen) named.set(static_cast<std::size_t>(cv));
    CliHistory history(list.image, named);
    Line line(call, history);
    const ChangedWriteResult changed = WriteChangedCvs(line.session, call.port, list.image, chosen,
                                                       line.events.StopToken(), call.retries);
    line.events.EndProgress();
    history.Finish();
    const TransferResult& result = changed.transfer;
    if (const int code = TransferOutcome(result, TransferCommand::WriteChanged, call.port,
                                         call.report, line.events.Lines(), call.files[0]))
        return code;
    if (!changed.unreadCvs.empty())
        Note(call, "nicht lesbar, daher geschrieben: CV " + RangesText(changed.unreadCvs));
    if (VerifyFailed(result)) return kExitFailed;
    if (changed.writtenCvs.empty()) {
        Note(call, "Keine CV weicht ab; nichts geschrieben.");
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
    CvImage controller;
    TransferResult result;
    if (const int code = ReadFromController(call, controller, result)) return code;

    // A CV that could not be read is listed as failed, not as a difference.
    std::bitset<CvCount> compared = list->named & AskedSet(call);
    for (const int cv : result.failedCvs) compared.reset(static_cast<std::size_t>(cv));
    const std::vector<CvDifference> differences =
        Differences(list->image, compared, controller, compared);
    if (call.json) {
        std::printf("%s",
                    DifferencesJson(differences, "file", "controller", result.failedCvs).c_str());
    } else if (!call.quiet) {
        for (const CvDifference& d : differences)
            PrintLine(DifferenceLine(d, "Datei", "Lokfahrtregler"));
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
