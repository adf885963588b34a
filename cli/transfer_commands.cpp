// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that talk to the controller: probe, read, write and verify. Each runs the
// protocol of the core on the real port with the real pause; Ctrl+C stops between two CVs.
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/cv_report.h"
#include "cli/terminal.h"
#include "core/text_ops.h"
#include "files/cv_list_format.h"
#include "link/posix_serial.h"
#include "link/report_file.h"
#include "link/sleep_pause.h"

namespace {

// The port and the pause of a real run, and the terminal's events.
struct Line {
    explicit Line(const Invocation& call) : events(!call.quiet) {}
    PosixSerial serial;
    SleepPause pause;
    InterruptAsStop interrupts;
    TerminalEvents events;
};

bool OutputsWritable(const Invocation& call) {
    if (!call.output.empty() && !WritableOrSay(call.output)) return false;
    return call.report.empty() || WritableOrSay(call.report);
}

void Note(const Invocation& call, const std::string& text) {
    if (!call.quiet) PrintNote(text);
}

std::string CvCountWords(int n) { return NumberText(n) + (n == 1 ? " CV" : " CVs"); }

// Reads all CVs for read and verify. Gives the exit code where the transfer's own end
// decides (no port, a stop, no controller), else 0.
int ReadFromController(const Invocation& call, CvImage& image, TransferResult& result) {
    Line line(call);
    result = ReadAllCvs(line.serial, line.pause, call.port, image, line.events);
    line.events.EndProgress();
    return TransferOutcome(result, call.port, call.report, line.events.Lines(), "gelesen", false);
}

// Says which CVs failed their verify; gives whether any did.
bool VerifyFailed(const TransferResult& result) {
    if (result.failedCvs.empty()) return false;
    PrintError("Prüfung fehlgeschlagen für " +
               CvCountWords(static_cast<int>(result.failedCvs.size())) + ": CV " +
               CvNumbers(result.failedCvs));
    return true;
}

}  // namespace

int ProbeCommand(const Invocation& call) {
    if (!OutputsWritable(call)) return kExitTrouble;
    Line line(call);
    const ProbeResult probe = Probe(line.serial, line.pause, call.port, line.events);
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
                   " ließen sich nicht lesen (CV " + CvNumbers(result.failedCvs) +
                   "); keine CV-Liste geschrieben");
        return kExitFailed;
    }
    if (!SaveOrSay(call.output, CvListFileBytes(image))) return kExitTrouble;
    Note(call, "128 CVs von " + PortWords(call.port) + " gelesen" +
                   (call.output == "-" ? "." : " und in " + Shown(call.output) + " gespeichert."));
    return kExitOk;
}

namespace {

int WriteAll(const Invocation& call, const CvListContent& list) {
    if (!list.named.all()) {
        std::vector<int> missing;
        for (int cv = 0; cv < CvCount; ++cv)
            if (!list.named[static_cast<std::size_t>(cv)]) missing.push_back(cv);
        // Writing all CVs from a list that lacks some would put 0 into those: refused.
        PrintError(Shown(call.files[0]) + ": nennt nicht alle 128 CVs (es fehlen " +
                   CvCountWords(static_cast<int>(missing.size())) + ": " + CvNumbers(missing) +
                   "); --only-changed schreibt nur die genannten");
        return kExitTrouble;
    }
    Line line(call);
    const TransferResult result =
        WriteAllCvs(line.serial, line.pause, call.port, list.image, line.events);
    line.events.EndProgress();
    if (const int code = TransferOutcome(result, call.port, call.report, line.events.Lines(),
                                         "geschrieben", result.cvsDone > 0))
        return code;
    if (VerifyFailed(result)) return kExitFailed;
    Note(call, "128 CVs nach " + PortWords(call.port) + " geschrieben und geprüft.");
    return kExitOk;
}

int WriteChanged(const Invocation& call, const CvListContent& list) {
    std::vector<int> chosen;
    for (int cv = 0; cv < CvCount; ++cv)
        if (list.named[static_cast<std::size_t>(cv)]) chosen.push_back(cv);
    Line line(call);
    const ChangedWriteResult changed =
        WriteChangedCvs(line.serial, line.pause, call.port, list.image, chosen, line.events);
    line.events.EndProgress();
    const TransferResult& result = changed.transfer;
    // The read pass counts 128 CVs: only beyond them was anything written.
    const bool wrote = result.cvsDone > CvCount;
    if (const int code = TransferOutcome(result, call.port, call.report, line.events.Lines(),
                                         wrote ? "bearbeitet" : "gelesen", wrote))
        return code;
    if (!changed.unreadCvs.empty())
        Note(call, "nicht lesbar, daher geschrieben: CV " + CvNumbers(changed.unreadCvs));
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
    const auto list = LoadListOrSay(call.files[0]);
    if (!list) return kExitTrouble;
    if (!OutputsWritable(call)) return kExitTrouble;
    return call.onlyChanged ? WriteChanged(call, *list) : WriteAll(call, *list);
}

int VerifyCommand(const Invocation& call) {
    const auto list = LoadListOrSay(call.files[0]);
    if (!list) return kExitTrouble;
    if (!OutputsWritable(call)) return kExitTrouble;
    CvImage controller;
    TransferResult result;
    if (const int code = ReadFromController(call, controller, result)) return code;

    // A CV that could not be read is listed as failed, not as a difference.
    std::bitset<CvCount> compared = list->named;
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
