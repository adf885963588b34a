// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/exchange.h"

#include "core/text_ops.h"

namespace {
const std::string kProbeCommand = "000\r";
}  // namespace

std::string CollectReply(SerialFacility& serial, std::int32_t port, const CollectLimits& limits) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limits.maxTime;
    std::string reply;
    // Counts every byte taken off the line, NULs included: the bound is on the work
    // done, not on what the reply keeps.
    std::size_t taken = 0;
    while (taken < limits.maxBytes && serial.SerialWaiting(port) > 0) {
        char byte = 0;
        if (serial.SerialRead(port, &byte, 1) != 1) break;
        ++taken;
        if (byte != '\0') reply.push_back(byte);
        if (Clock::now() >= deadline) break;
    }
    return reply;
}

ExchangeReply Exchange(LinkSession& link, const std::string& command) {
    ExchangeReply reply;
    link.serial.SerialWrite(link.port, command);
    link.pause.Pause(kExchangePauseMs);
    reply.received = link.serial.SerialWaiting(link.port);
    link.events.ReportLine("sende [" + command + "] " + NumberText(reply.received) +
                           " Bytes empfangen...");
    // With nothing waiting after the pause nothing is read, even if bytes come later:
    // they stay queued and open the next reply.
    if (reply.received != 0) reply.text = CollectReply(link.serial, link.port);
    link.events.ReportLine(reply.text);
    reply.markers = FindMarkers(reply.text);
    return reply;
}

ProbeResult ProbeController(LinkSession& link, const std::string& portName) {
    LinkEvents& report = link.events;
    ProbeResult probe;
    probe.portName = portName;
    report.ReportLine(std::string(37, '='));
    report.ReportLine("Lok an " + portName + " suchen");
    probe.port = link.serial.SerialOpen(portName, 9600, 0, 8, 1, 0, 1024, 1024);
    if (probe.port == 0) probe.openError = link.serial.LastOpenError();
    link.port = probe.port;
    const std::string handle = NumberText(probe.port);
    report.ReportLine("Suche Port an " + portName + " mit Zugriffsnummer: " + handle + "...");
    if (probe.port == 0) {
        report.ReportLine("nicht gefunden...");
        return probe;
    }
    report.ReportLine("Port gefunden " + portName + ":" + handle);
    report.ReportLine("suche Lokfahrtregler an " + portName + ":" + handle + ", sende [" +
                      kProbeCommand + "]...");
    probe.reply = Exchange(link, kProbeCommand);
    const std::string& text = probe.reply.text;
    if (text.empty()) {
        report.ReportLine("Lokfahrtregler nicht gefunden... ");
        return probe;
    }
    // The reply stands twice in the report: once from the exchange, once from the probe.
    report.ReportLine(text);
    const MarkerPositions& markers = probe.reply.markers;
    probe.found = markers.cv != 0 && markers.dez != 0;
    report.ReportLine(probe.found ? "Lokfahrtregler gefunden (Positionen Kenner CV und Dez: " +
                                        NumberText(markers.cv) + "," + NumberText(markers.dez) + ")"
                                  : "nix: [" + text + "]");
    return probe;
}

ProbeResult Probe(SerialFacility& serial, PauseFacility& pause, const std::string& portName,
                  LinkEvents& events) {
    LinkSession link{serial, pause, events};
    ProbeResult probe = ProbeController(link, portName);
    serial.SerialClose(link.port);
    return probe;
}
