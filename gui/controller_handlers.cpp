// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controller_handlers.h"

#include "core/app_context.h"
#include "core/encoding.h"
#include "core/file_output.h"
#include "core/text_ops.h"
#include "editor/views.h"
#include "link/cv_transfer.h"
#include "link/report_file.h"

namespace {

// The protocol's lines go to the end of the report list, its progress onto the bar, which
// counts CV numbers. The window offers no stop: a run goes on to CV 127.
class WindowLinkEvents : public LinkEvents {
  public:
    explicit WindowLinkEvents(Controls& controls) : controls_(controls) {}
    void ReportLine(const std::string& line) override { controls_.AddItem(Id::ReportList, line); }
    void Progress(LinkPass, int, int, int cv) override { controls_.SetState(Id::ProgressBar, cv); }

  private:
    Controls& controls_;
};

void RememberProbe(LinkState& link, const ProbeResult& probe) {
    link.PortName = probe.portName;
    link.PortHandle = probe.port;
    link.ControllerFound = probe.found ? 1 : 0;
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

std::string PortFieldText(App& app) { return app.controls.GetText(Id::PortCombo); }

}  // namespace

void TestPortClicked(App& app) {
    WindowLinkEvents events(app.controls);
    RememberProbe(app.link, Probe(app.serial, app.pause, PortFieldText(app), events));
}

void ReadClicked(App& app) {
    app.controls.ClearItems(Id::ReportList);
    WindowLinkEvents events(app.controls);
    const TransferResult result =
        ReadAllCvs(app.serial, app.pause, PortFieldText(app), app.cvImage, events);
    if (result.Reached()) ShowReadImage(app);
    FinishAccess(app, result);
}

void WriteClicked(App& app) {
    app.controls.ClearItems(Id::ReportList);
    WindowLinkEvents events(app.controls);
    FinishAccess(app, WriteAllCvs(app.serial, app.pause, PortFieldText(app), app.cvImage, events));
}

void FinishAccess(App& app, const TransferResult& result) {
    RememberProbe(app.link, result.probe);
    app.link.ErrorCount = result.errorCount;
    DrawCharts(app);
    app.controls.SetState(Id::ProgressBar, 0);
    // Inserted at the top in reverse, so the report begins with them in their order.
    for (auto line = result.summary.rbegin(); line != result.summary.rend(); ++line)
        app.controls.AddItem(Id::ReportList, *line, 0);
    if (result.errorCount != 0)
        app.dialogs.MessageBox(kErrorMessageTitle, ErrorMessageText(result.errorCount));
}

void SaveReportClicked(App& app) {
    const std::string path = app.dialogs.SaveFileName("RS232-Report-Liste in Datei speichern", "",
                                                      "Report_.txt", "*.txt");
    if (path.empty()) return;
    std::vector<std::string> lines;
    const int count = app.controls.CountItems(Id::ReportList);
    for (int i = 0; i < count; ++i) lines.push_back(app.controls.ItemText(Id::ReportList, i));
    // Written whole or not at all, so a failed save never costs the user an older report;
    // and a report that did not reach the disk must not look as if it had.
    std::string error;
    if (!WriteFileAtomically(path, ReportFileBytes(lines), error)) {
        app.dialogs.MessageBox("Reportliste speichern",
                               "Die Reportliste konnte nicht in die Datei \"" + PathText(path) +
                                   "\" geschrieben werden:\n" + error);
    }
}

void ClearReportClicked(App& app) { app.controls.ClearItems(Id::ReportList); }
