#include "link/exchange.h"

#include "core/app_context.h"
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

void ReportLine(App& app, const std::string& line) { app.controls.AddItem(Id::ReportList, line); }

void Exchange(App& app) {
    LinkState& link = app.link;
    link.ResponseText.clear();
    app.serial.SerialWrite(link.PortHandle, link.SendText);
    link.MessageLine = "sende [" + link.SendText + "] ";
    app.pause.Pause(kExchangePauseMs);
    link.ReceivedCount = app.serial.SerialWaiting(link.PortHandle);
    ReportLine(app, link.MessageLine + NumberText(link.ReceivedCount) + " Bytes empfangen...");
    link.MessageLine.clear();
    // With nothing waiting after the pause nothing is read, even if bytes come later:
    // they stay queued and open the next reply.
    if (link.ReceivedCount != 0) link.ResponseText = CollectReply(app.serial, link.PortHandle);
    ReportLine(app, link.ResponseText);
    const MarkerPositions markers = FindMarkers(link.ResponseText);
    link.CvMarkerPos = markers.cv;
    link.DezMarkerPos = markers.dez;
}

void ProbeController(App& app) {
    LinkState& link = app.link;
    link.ControllerFound = 0;
    ReportLine(app, std::string(37, '='));
    link.PortName = app.controls.GetText(Id::PortCombo);
    ReportLine(app, "Lok an " + link.PortName + " suchen");
    link.PortHandle = app.serial.SerialOpen(link.PortName, 9600, 0, 8, 1, 0, 1024, 1024);
    const std::string handle = NumberText(link.PortHandle);
    ReportLine(app, "Suche Port an " + link.PortName + " mit Zugriffsnummer: " + handle + "...");
    if (link.PortHandle == 0) {
        link.MessageLine = "nicht gefunden...";
    } else {
        ReportLine(app, "Port gefunden " + link.PortName + ":" + handle);
        ReportLine(app, "suche Lokfahrtregler an " + link.PortName + ":" + handle + ", sende [" +
                            kProbeCommand + "]...");
        link.SendText = kProbeCommand;
        Exchange(app);
        if (link.ResponseText.empty()) {
            link.MessageLine = "Lokfahrtregler nicht gefunden... ";
        } else {
            ReportLine(app, link.ResponseText);
            if (link.CvMarkerPos != 0 && link.DezMarkerPos != 0) {
                link.MessageLine = "Lokfahrtregler gefunden (Positionen Kenner CV und Dez: " +
                                   NumberText(link.CvMarkerPos) + "," +
                                   NumberText(link.DezMarkerPos) + ")";
                link.ControllerFound = 1;
            } else {
                link.MessageLine = "nix: [" + link.ResponseText + "]";
            }
        }
    }
    ReportLine(app, link.MessageLine);
    link.MessageLine.clear();
}

void TestPortClicked(App& app) {
    ProbeController(app);
    app.serial.SerialClose(app.link.PortHandle);
}
