// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/report_formatter.h"

#include "core/controller_geometry.h"
#include "core/encoding.h"
#include "core/text_ops.h"
#include "link/port_diagnosis_text.h"

namespace {

// The trailing space lets the count follow the verb directly: 1 gives "ist ", any other count
// "sind ".
std::string Verb(int errorCount) { return errorCount == 1 ? "ist " : "sind "; }

using Lines = std::vector<std::string>;

// A frame line of 37 equals signs, then the port name exactly as the user gave it.
Lines Format(const Event::ProbeStarted& e) {
    return {std::string(37, '='), "Lok an " + e.portName + " suchen"};
}

Lines Format(const Event::PortOpened& e) {
    Lines lines = {"Suche Port an " + e.portName + " mit Zugriffsnummer: " + NumberText(e.port) +
                   "..."};
    // Port number 0 is what SerialOpen gives on refusal; the diagnosis line follows only when the
    // event carries one and it has words.
    if (e.port == 0) {
        lines.push_back("nicht gefunden...");
        if (e.diagnosis) {
            std::string why = DiagnosisReportLine(*e.diagnosis);
            if (!why.empty()) lines.push_back(std::move(why));
        }
        return lines;
    }
    // Port name and number as one label, for example "COM1:1", shared by both found lines.
    const std::string at = e.portName + ":" + NumberText(e.port);
    lines.push_back("Port gefunden " + at);
    lines.push_back("suche Lokfahrtregler an " + at + ", sende [" + kProbeCommand + "]...");
    return lines;
}

// The controller's reply bytes become text here, where they enter the report; the mapping
// is lossless, so ReportFileBytes gives the file exactly these bytes back.
Lines Format(const Event::Exchanged& e) {
    // The count line shows e.waiting as it came with the event, whatever the length of the reply
    // below it.
    return {"sende [" + e.command + "] " + NumberText(e.waiting) + " Bytes empfangen...",
            Windows1252ToUtf8(e.reply)};
}

Lines Format(const Event::ProbeAnswered& e) {
    // An empty reply means the controller said nothing, so no marker line follows.
    if (e.reply.empty()) return {"Lokfahrtregler nicht gefunden... "};
    // The reply stands twice in the report: once from the exchange, once from the probe.
    const std::string reply = Windows1252ToUtf8(e.reply);
    // found chooses between the marker positions and the whole reply quoted in brackets.
    return {reply, e.found ? "Lokfahrtregler gefunden (Positionen Kenner CV und Dez: " +
                                 NumberText(e.markers.cv) + "," + NumberText(e.markers.dez) + ")"
                           : "nix: [" + reply + "]"};
}

Lines Format(const Event::AccessBegins& e) {
    Lines lines;
    // A write has no title line of its own.
    if (e.kind == TransferKind::Read) lines.push_back("-----  Lokfahrtregler auslesen  -----");
    // The name sits between > and < so that leading or trailing spaces show in the report.
    lines.push_back("Portname: >" + e.portName + "<, Zugriffsnummer " + NumberText(e.port));
    if (e.open) {
        lines.push_back("");
        lines.push_back("Zugriff erfolgt auf " + e.portName + ":" + NumberText(e.port));
        lines.push_back("");
    }
    return lines;
}

Lines Format(const Event::CvWritten& e) {
    const std::string dots(28, '.');
    if (e.verified) return {dots + "Verify ok...", ""};
    // A failed verify adds two pairs, asked against shown: the CV (for example "38 , 39") and the
    // value (for example "12 , 0").
    return {dots + "Verify Error...", NumberText(e.cv) + " , " + NumberText(e.shownCv),
            NumberText(e.value) + " , " + NumberText(e.shownValue), ""};
}

Lines Format(const Event::RetryStarting& e) {
    // Singular "CV" only for exactly one CV, so a count of 0 reads "0 CVs".
    const std::string what = e.pass == LinkPass::Reading ? " erneut lesen" : " erneut schreiben";
    return {"-----  Wiederholung " + NumberText(e.attempt) + " von " + NumberText(e.of) + ": " +
            NumberText(e.cvs) + (e.cvs == 1 ? " CV" : " CVs") + what + "  -----"};
}

Lines Format(const Event::Drained& e) {
    return {"Eingang geleert: " + NumberText(e.bytes) + (e.bytes == 1 ? " Byte" : " Bytes") +
            " verworfen"};
}

Lines Format(const Event::PaceFallback& e) { return {PaceFallbackText(e)}; }

// These events add no lines; CvFailed adds one only for a write that passed its CV over.
Lines Format(const Event::CvStarting&) { return {}; }
Lines Format(const Event::CvRead&) { return {}; }
Lines Format(const Event::CvFailed& e) {
    // A CV passed over in a write has no exchanges of its own beyond its number: the line
    // says why nothing followed.
    if (e.pass == LinkPass::Writing && e.why == CvFailure::NotShown)
        return {NotWrittenText(e.cv), ""};
    return {};
}

}  // namespace

std::string PaceFallbackText(const Event::PaceFallback& fallback) {
    const std::string cv = "CV " + NumberText(fallback.cv);
    std::string why;
    switch (fallback.why) {
        case PaceFallbackReason::Incomplete:
            why = "Antwort auf " + cv + " unvollständig";
            break;
        case PaceFallbackReason::OtherCv:
            why = "Antwort auf " + cv + " nennt eine andere CV";
            break;
        case PaceFallbackReason::TrailingBytes:
            why = "nach der Antwort auf " + cv + " kamen weitere Bytes";
            break;
        case PaceFallbackReason::WaitingBytes:
            why = "vor der Abfrage von " + cv + " warteten noch Bytes";
            break;
        case PaceFallbackReason::VerifyFailed:
            why = "Prüfung von " + cv + " fehlgeschlagen";
            break;
    }
    // The fallback pause in the line comes from ExchangePauseMs, so the text follows that value.
    return "Schneller Takt aus: " + why + "; weiter mit " + NumberText(ExchangePauseMs) + " ms";
}

std::string NotWrittenText(int cv) {
    return "CV " + NumberText(cv) + " nicht geschrieben: der alte Wert kam nicht";
}

std::vector<std::string> ReportLines(const SessionEvent& event) {
    // std::visit calls the Format overload for the held alternative; every SessionEvent
    // alternative needs one, or this does not compile.
    return std::visit([](const auto& e) { return Format(e); }, event);
}

std::vector<std::string> SummaryLines(int errorCount) {
    if (errorCount == 0) {
        const std::string frame(54, '=');
        return {frame, " Der Zugriff auf den Lokfahrtregler war erfolgreich...", frame};
    }
    const std::string frame(54, '#');
    return {frame,
            "Achtung, es " + Verb(errorCount) + NumberText(errorCount) + " Fehler aufgetreten...",
            frame};
}

std::vector<std::string> UnreadLines(const TransferResult& result) {
    // Only a transfer that reached the controller and has failed CVs gets the line; RangesText
    // folds the CVs, for example into "40-127".
    if (!result.Reached() || result.failedCvs.empty()) return {};
    return {"Nicht gelesen: CV " + RangesText(result.failedCvs)};
}

std::string StopPlace(const TransferResult& result) {
    // A lastCv below zero means the transfer stopped before any CV.
    return result.lastCv < 0 ? "vor der ersten CV" : "nach CV " + NumberText(result.lastCv);
}

std::string StoppedLine(const TransferResult& result) {
    // For lastCv 40, cvsDone 12 and cvsAsked 128 this gives "Zugriff abgebrochen nach CV 40 (12
    // von 128 CVs)".
    return "Zugriff abgebrochen " + StopPlace(result) + " (" + NumberText(result.cvsDone) +
           " von " + NumberText(result.cvsAsked) + " CVs)";
}

std::string ErrorMessageText(int errorCount) {
    return "Es " + Verb(errorCount) + NumberText(errorCount) + " Fehler aufgetreten.";
}

std::string ReportFileBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        // Each line goes back from UTF-8 to Windows-1252, so reply bytes turned into text by
        // Windows1252ToUtf8 come out as they were received.
        bytes += Utf8ToWindows1252(line);
        bytes += '\r';
    }
    return bytes;
}
