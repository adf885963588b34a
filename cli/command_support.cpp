// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_support.h"

#include <cstdio>

#include "cli/terminal.h"
#include "core/encoding.h"
#include "core/file_output.h"
#include "core/system_reason.h"
#include "core/text_ops.h"
#include "files/cv_list_format.h"
#include "link/port_diagnosis_text.h"
#include "link/posix_serial.h"
#include "link/report_formatter.h"
#include "tasks/list_warnings.h"
#include "tasks/outcome_words.h"

std::vector<std::string> ListWarnings(const std::string& path,
                                      const std::vector<std::string>& lines) {
    std::vector<std::string> warnings;
    for (const std::string& w : ListLineWarnings(lines))
        warnings.push_back("Warnung: " + Shown(path) + w);
    return warnings;
}

std::optional<CvListContent> LoadListOrSay(const std::string& path, ListUse use) {
    const Result<std::vector<std::string>> lines = LoadCvListFile(path);
    if (!lines) {
        PrintError(Shown(path) + ": lässt sich nicht lesen: " + FailureWords(lines.Why()));
        return std::nullopt;
    }
    // Said even with -q: a changed line means the list is not what it seems.
    for (const std::string& warning : ListWarnings(path, lines.Value())) PrintNote(warning);
    CvListContent content = ContentOfCvList(lines.Value());
    if (content.named.none()) {
        PrintError(Shown(path) + ": nennt keine CV; eine CV-Liste hat Zeilen \" CV , Wert \"" +
                   " (ravelta-cli read schreibt eine)");
        return std::nullopt;
    }
    // A backup cut short would otherwise pass a verify or a restore without a word.
    const char* effect = use == ListUse::Compare        ? "eine CV, die nur eine Liste nennt, "
                                                          "zählt als Unterschied"
                         : use == ListUse::Verify       ? "die übrigen prüft verify nicht"
                         : use == ListUse::WriteChanged ? "die übrigen bleiben ungeschrieben"
                                                        : nullptr;
    if (effect != nullptr && !content.named.all())
        PrintNote("Warnung: " + Shown(path) + MissingCvsWarning(content.named) + "; " + effect);
    return content;
}

bool WritableOrSay(const std::string& path) {
    if (path == "-") return true;
    // The temporary file beside the target is made and removed again: if that works, the
    // final write will too, short of a full disk.
    if (const Status writable = CanWriteFileAtomically(path); !writable) {
        PrintError(Shown(path) + ": lässt sich nicht schreiben: " + FailureWords(writable.Why()));
        return false;
    }
    return true;
}

bool SaveOrSay(const std::string& path, const std::string& bytes) {
    if (path == "-") {
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        if (std::fflush(stdout) != 0 || !written) {
            PrintError("die Standardausgabe lässt sich nicht schreiben");
            return false;
        }
        return true;
    }
    if (const Status saved = WriteFileAtomically(path, bytes); !saved) {
        PrintError(Shown(path) + ": lässt sich nicht schreiben: " + FailureWords(saved.Why()));
        return false;
    }
    return true;
}

std::string PathFailureWords(const Failure& failure) {
    const std::string words = FailureWords(failure);
    return failure.path.empty() ? words : Shown(failure.path) + ": " + words;
}

std::string PortWords(const std::string& portName) {
    const std::string device = SerialDevicePath(portName);
    if (device.empty() || device == portName) return Shown(portName);
    return Shown(portName) + " (" + Shown(device) + ")";
}

std::string OpenErrorWords(const Failure& error) {
    using Kind = FailReason;
    std::string words;
    switch (error.reason) {
        case Kind::NoName:
            words = "kein gültiger Portname";
            break;
        case Kind::Missing:
            words = "nicht vorhanden";
            break;
        case Kind::Permission:
            words = "keine Berechtigung (ist der Benutzer in der Gruppe dialout?)";
            break;
        case Kind::Busy:
            words = "belegt, ein anderes Programm hat den Port offen";
            break;
        case Kind::NotATerminal:
            words = "keine serielle Schnittstelle";
            break;
        case Kind::Settings:
            words = "die Leitungseinstellungen wurden abgelehnt";
            break;
        default:
            break;
    }
    // The reason is German already; it adds only what the kind's words do not say.
    const std::string reason = FailureWords(error);
    if (words.empty()) return reason.empty() ? "Fehler" : reason;
    if (!reason.empty() && !words.starts_with(reason)) words += " (" + reason + ")";
    return words;
}

std::string PortNotOpenedWords(const std::string& portName, const Failure& error) {
    return PortNotOpenedWords(portName, error, DiagnosePort(portName, error));
}

std::string PortNotOpenedWords(const std::string& portName, const Failure& error,
                               const PortDiagnosis& diagnosis) {
    const std::string sentence = DiagnosisSentence(diagnosis);
    std::string why = OpenErrorWords(error);
    // The diagnosis names the device's own group; the guess at dialout would only confuse.
    // The system's reason is German too, and mostly says the same again.
    if (!sentence.empty() && error.reason == FailReason::Permission) {
        why = "keine Berechtigung";
        const std::string reason = FailureWords(error);
        if (!reason.empty() && reason != why) why += " (" + reason + ")";
    }
    return "Port " + PortWords(portName) + ": lässt sich nicht öffnen: " + why +
           (sentence.empty() ? "" : "; " + sentence);
}

std::string NotFoundWords(const ProbeResult& probe) {
    if (probe.reply.empty()) return "keine Antwort auf die Abfrage von CV 0";
    std::string shown;
    for (const char c : probe.reply.substr(0, 40))
        shown += c == '\r'   ? std::string("\\r")
                 : c == '\n' ? std::string("\\n")
                             : std::string(1, c);
    // The reply's bytes as the controller sent them, as text at this edge.
    return "Antwort ohne \"CV:\" und \"Dez:\": " + Shown(Windows1252ToUtf8(shown));
}

namespace {
// "gelesen", "geschrieben", "bearbeitet": what the stopped command had been doing to the CVs
// it got through.
std::string StoppedWork(const TransferResult& result, TransferCommand command) {
    switch (command) {
        case TransferCommand::Read:
            return "gelesen";
        case TransferCommand::Write:
            return "geschrieben";
        case TransferCommand::WriteChanged:
            break;
    }
    return result.cvsWritten > 0 ? "bearbeitet" : "gelesen";
}
}  // namespace

int TransferOutcome(const TransferResult& result, TransferCommand command,
                    const std::string& portName, const std::string& reportPath,
                    const std::vector<std::string>& reportLines, const std::string& listPath) {
    if (result.probe.port == 0) {
        PrintError(PortNotOpenedWords(portName, result.probe.openError));
        return kExitTrouble;
    }
    // A stopped run's report is written too: it is the record of what reached the controller.
    const bool reportSaved =
        reportPath.empty() ||
        SaveOrSay(
            reportPath,
            ReportFileBytes(WholeReport(
                result, command == TransferCommand::Read ? TransferKind::Read : TransferKind::Write,
                reportLines)));
    if (result.Stopped()) {
        const std::string upTo = StopPlace(result);
        // After a stopped write the controller holds new values up to the last CV and old
        // ones after it: that is what the user must know, more than that no file was written.
        const std::string state =
            result.cvsWritten > 0 ? "der Lokfahrtregler hat jetzt teils neue, teils alte Werte; "
                                    "keine CV-Liste geschrieben"
                                  : "keine CV-Liste geschrieben";
        PrintError("abgebrochen " + upTo + ": " + NumberText(result.cvsDone) + " von " +
                   NumberText(result.cvsAsked) + " CVs " + StoppedWork(result, command) + "; " +
                   state + ", Port geschlossen");
        if (result.cvsWritten > 0 && !listPath.empty())
            PrintNote("Zum Abschließen schreibt \"ravelta-cli write --only-changed -p " +
                      Shown(portName) + " " + Shown(listPath) +
                      "\" nur die CVs, die noch abweichen.");
        return kExitStopped;
    }
    if (!reportSaved) return kExitTrouble;
    if (result.LineLost()) {
        const LineCut cut = CutOf(result);
        PrintError(LineCutWords(cut) + " Kabel, Stromversorgung des Lokfahrtreglers und " +
                   PortWords(portName) + " prüfen.");
        // A write cut short is finished by writing what still differs, on the same name
        // once the adapter is back.
        if (cut.pass == LinkPass::Writing && !listPath.empty())
            PrintNote("Nach dem Wiedereinstecken schreibt \"ravelta-cli write --only-changed -p " +
                      Shown(portName) + " " + Shown(listPath) + "\" den Rest.");
        return kExitFailed;
    }
    if (!result.Reached()) {
        PrintError("kein Lokfahrtregler an " + PortWords(portName) + ": " +
                   NotFoundWords(result.probe));
        return kExitFailed;
    }
    return kExitOk;
}

std::string CvNumbers(const std::vector<int>& cvs) {
    std::string text;
    for (const int cv : cvs) text += (text.empty() ? "" : ", ") + NumberText(cv);
    return text;
}
