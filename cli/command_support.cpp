// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_support.h"

#include <QSaveFile>
#include <cstdio>

#include "cli/terminal.h"
#include "core/file_output.h"
#include "core/text_ops.h"
#include "link/port_diagnosis_text.h"
#include "link/posix_serial.h"
#include "link/report_file.h"

std::optional<CvListContent> LoadListOrSay(const std::string& path) {
    const CvListLoad load = LoadCvListFile(path);
    if (!load.ok) {
        PrintError(Shown(path) + ": lässt sich nicht lesen: " + load.reason);
        return std::nullopt;
    }
    return ContentOfCvList(load.lines);
}

bool WritableOrSay(const std::string& path) {
    if (path == "-") return true;
    // QSaveFile makes its temporary file beside the target: if that works, the final write
    // will too, short of a full disk. Nothing is left behind by the check.
    QSaveFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::WriteOnly)) {
        PrintError(Shown(path) +
                   ": lässt sich nicht schreiben: " + file.errorString().toStdString());
        return false;
    }
    file.cancelWriting();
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
    std::string reason;
    if (!WriteFileAtomically(path, bytes, reason)) {
        PrintError(Shown(path) + ": lässt sich nicht schreiben: " + Utf8(reason));
        return false;
    }
    return true;
}

std::string PortWords(const std::string& portName) {
    const std::string device = SerialDevicePath(portName);
    if (device.empty() || device == portName) return Shown(portName);
    return Shown(portName) + " (" + Shown(device) + ")";
}

std::string OpenErrorWords(const SerialOpenError& error) {
    using Kind = SerialOpenError::Kind;
    std::string words;
    switch (error.kind) {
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
        case Kind::Other:
        case Kind::None:
            words = "Fehler";
            break;
    }
    if (!error.systemMessage.empty()) words += " (" + error.systemMessage + ")";
    return words;
}

std::string PortNotOpenedWords(const std::string& portName, const SerialOpenError& error) {
    const std::string sentence = DiagnosisSentence(DiagnosePort(portName, error));
    std::string why = OpenErrorWords(error);
    // The diagnosis names the device's own group; the guess at dialout would only confuse.
    if (!sentence.empty() && error.kind == SerialOpenError::Kind::Permission)
        why = "keine Berechtigung" +
              (error.systemMessage.empty() ? "" : " (" + error.systemMessage + ")");
    return "Port " + PortWords(portName) + ": lässt sich nicht öffnen: " + why +
           (sentence.empty() ? "" : "; " + sentence);
}

std::string NotFoundWords(const ProbeResult& probe) {
    if (probe.reply.text.empty()) return "keine Antwort auf die Abfrage von CV 0";
    std::string shown;
    for (const char c : probe.reply.text.substr(0, 40))
        shown += c == '\r'   ? std::string("\\r")
                 : c == '\n' ? std::string("\\n")
                             : std::string(1, c);
    return "Antwort ohne \"CV:\" und \"Dez:\": " + Shown(Utf8(shown));
}

std::string TransferReportBytes(const TransferResult& result,
                                const std::vector<std::string>& lines) {
    std::vector<std::string> all = result.summary;
    all.insert(all.end(), lines.begin(), lines.end());
    return ReportFileBytes(all);
}

int TransferOutcome(const TransferResult& result, const std::string& portName,
                    const std::string& reportPath, const std::vector<std::string>& reportLines,
                    const std::string& doing, bool wroteCvs) {
    if (result.probe.port == 0) {
        PrintError(PortNotOpenedWords(portName, result.probe.openError));
        return kExitTrouble;
    }
    if (result.stopped) {
        const std::string upTo =
            result.lastCv < 0 ? "vor der ersten CV" : "nach CV " + NumberText(result.lastCv);
        // After a stopped write the controller holds new values up to the last CV and old
        // ones after it: that is what the user must know, more than that no file was written.
        const std::string state =
            wroteCvs ? "der Lokfahrtregler hat jetzt teils neue, teils alte Werte; "
                       "keine Datei geschrieben"
                     : "keine Datei geschrieben";
        PrintError("abgebrochen " + upTo + ": " + NumberText(result.cvsDone) + " von " +
                   NumberText(result.cvsAsked) + " CVs " + doing + "; " + state +
                   ", Port geschlossen");
        return kExitStopped;
    }
    if (!reportPath.empty() && !SaveOrSay(reportPath, TransferReportBytes(result, reportLines)))
        return kExitTrouble;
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
