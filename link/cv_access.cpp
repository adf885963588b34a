/*
 * Runs the read and write buttons against the controller through the shared App state. Each
 * handler clears the report list, probes the controller and hands its body to Access, which runs
 * the body only on an open port where ControllerFound is set. A read fills app.cvImage CV by CV
 * and then rebuilds the controls, charts and file list from it. A write sends each CV's number,
 * "d" and the value, then checks the reply. Both count failures in link.ErrorCount and end in
 * FinishAccess, which closes the port and puts a summary on top of the report.
 */
#include "link/cv_access.h"

#include "core/app_context.h"
#include "core/text_ops.h"
#include "editor/views.h"
#include "link/exchange.h"

namespace {
void AccessHeader(App& app) {
    ReportLine(app, "");
    ReportLine(app,
               "Zugriff erfolgt auf " + app.link.PortName + ":" + NumberText(app.link.PortHandle));
    ReportLine(app, "");
    // Whatever ErrorCount held before is dropped here, so a read counts only the failures of its
    // own pass.
    app.link.ErrorCount = 0;
}

void PortNameLine(App& app) {
    ReportLine(app, "Portname: >" + app.link.PortName + "<, Zugriffsnummer " +
                        NumberText(app.link.PortHandle));
}

void ReadAllCvs(App& app) {
    LinkState& link = app.link;
    for (int i = 0; i < CvCount; ++i) {
        // The bar shows the index of the CV about to be exchanged, 0 to CvCount-1; FinishAccess
        // sets it back to 0.
        app.controls.SetState(Id::ProgressBar, i);
        link.SendText = NumberCommand(i);
        Exchange(app);
        const ReplyFields reply = ParseReadReply(link.ResponseText, i);
        // Parsed and ok are checked apart: a reply that parses but is not accepted still leaves
        // its number and value in ReplyNumber and ReplyValue.
        if (reply.parsed) {
            link.ReplyNumber = reply.number;
            link.ReplyValue = reply.value;
        }
        if (reply.ok) {
            app.cvImage.Store(i, reply.value);
        } else {
            ++link.ErrorCount;
        }
    }
}

// After a read the whole image may be new: every view of it is rebuilt, also when
// nothing could be read.
void ShowReadImage(App& app) {
    LoadControlsFromCvs(app);
    DrawCharts(app);
    app.controls.ClearItems(Id::FileCvList);
    for (int i = 0; i < CvCount; ++i)
        app.controls.AddItem(Id::FileCvList, NumberText(i) + "," + NumberText(app.cvImage.Read(i)));
    const std::string status = "Vom Lokfahrtregler eingelesene CVs";
    app.controls.SetText(Id::FileStatusText, status);
    app.controls.SetToolTip(Id::FileCvList, status);
}

void WriteAllCvs(App& app) {
    LinkState& link = app.link;
    const std::string dots(28, '.');
    for (int i = 0; i < CvCount; ++i) {
        app.controls.SetState(Id::ProgressBar, i);
        const int value = app.cvImage.Read(i);
        link.SendText = NumberCommand(i);
        Exchange(app);
        // A CV is written in three exchanges (its number, "d", then the value), and only the reply
        // to the last one is checked.
        link.SendText = "d";
        Exchange(app);
        link.SendText = NumberCommand(value);
        Exchange(app);
        const ReplyFields reply = ParseWriteReply(link.ResponseText, i, value);
        link.ReplyNumber = reply.number;
        link.ReplyValue = reply.value;
        if (reply.ok) {
            ReportLine(app, dots + "Verify ok...");
        } else {
            ++link.ErrorCount;
            ReportLine(app, dots + "Verify Error...");
            // A failed verify lists the CV and value that were sent beside the number and value
            // the reply gave.
            ReportLine(app, NumberText(i) + " , " + NumberText(link.ReplyNumber));
            ReportLine(app, NumberText(value) + " , " + NumberText(link.ReplyValue));
        }
        ReportLine(app, "");
    }
}

// Three lines on top of the log, in the given order.
void InsertSummary(App& app, const std::string& frame, const std::string& text) {
    // Each line is inserted at row 0, so the order is frame, text, frame from the top.
    app.controls.AddItem(Id::ReportList, frame, 0);
    app.controls.AddItem(Id::ReportList, text, 0);
    app.controls.AddItem(Id::ReportList, frame, 0);
}
}  // namespace

namespace {
void ReadAndShow(App& app) {
    ReadAllCvs(app);
    ShowReadImage(app);
}

// The common middle of a read and a write: the body runs only on an open port where
// the probe found the controller; either way the access ends in FinishAccess.
void Access(App& app, void (*body)(App&)) {
    PortNameLine(app);
    // A port that is not open counts as a single error and skips the header and the body, but
    // still reaches FinishAccess.
    if (app.serial.SerialIsOpen(app.link.PortHandle) == 0) {
        app.link.ErrorCount = 1;
    } else {
        AccessHeader(app);
        if (app.link.ControllerFound == 0) app.link.ErrorCount = 1;
        else body(app);
    }
    FinishAccess(app);
}
}  // namespace

void ReadClicked(App& app) {
    app.controls.ClearItems(Id::ReportList);
    ProbeController(app);
    ReportLine(app, "-----  Lokfahrtregler auslesen  -----");
    Access(app, ReadAndShow);
}

void WriteClicked(App& app) {
    app.controls.ClearItems(Id::ReportList);
    app.link.ErrorCount = 0;
    ProbeController(app);
    Access(app, WriteAllCvs);
}

void FinishAccess(App& app) {
    LinkState& link = app.link;
    app.serial.SerialClose(link.PortHandle);
    DrawCharts(app);
    app.controls.SetState(Id::ProgressBar, 0);
    if (link.ErrorCount == 0) {
        InsertSummary(app, std::string(54, '='),
                      " Der Zugriff auf den Lokfahrtregler war erfolgreich...");
        return;
    }
    // The verb agrees with the count: 1 gives "es ist 1 Fehler", 3 gives "es sind 3 Fehler".
    link.MessageLine = link.ErrorCount == 1 ? "ist " : "sind ";
    link.ErrorText =
        "Achtung, es " + link.MessageLine + NumberText(link.ErrorCount) + " Fehler aufgetreten...";
    InsertSummary(app, std::string(54, '#'), link.ErrorText);
    app.dialogs.MessageBox(
        "Fehler beim Zugriff auf Lokfahrtregler",
        "Es " + link.MessageLine + NumberText(link.ErrorCount) + " Fehler aufgetreten.");
    link.MessageLine.clear();
}
