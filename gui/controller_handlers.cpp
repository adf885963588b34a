// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controller_handlers.h"

#include <bitset>
#include <memory>

#include "core/encoding.h"
#include "core/file_output.h"
#include "core/text_ops.h"
#include "editor/views.h"
#include "files/history.h"
#include "gui/event_gate.h"
#include "gui/pace_setting.h"
#include "gui/transfer_runner.h"
#include "gui/window_context.h"
#include "link/report_formatter.h"

namespace {

// The session's lines go to the end of the report list, its progress onto the bar, which
// counts CV numbers.
void ShowEvent(Controls& controls, const SessionEvent& event) {
    for (const std::string& line : ReportLines(event)) controls.AddItem(Id::ReportList, line);
    if (const auto* starting = std::get_if<Event::CvStarting>(&event))
        controls.SetState(Id::ProgressBar, starting->cv);
}

// The window's side of the history: the snapshots of a read or a write, made on the
// window's thread from the events it shows. Silent: a history that cannot be written
// changes nothing the user sees.
class WindowHistory {
  public:
    WindowHistory() = default;
    explicit WindowHistory(const CvImage& written) : write_(true), image_(written) {}

    void Take(const SessionEvent& event) {
        if (!write_) {
            if (const auto* read = std::get_if<Event::CvRead>(&event))
                writer_.ReadValue(read->cv, read->value);
            return;
        }
        // The write pass begins only when the probe found the controller.
        if (const auto* starting = std::get_if<Event::CvStarting>(&event);
            starting && starting->pass == LinkPass::Writing && !begun_) {
            begun_ = true;
            writer_.Written(image_, std::bitset<CvCount>().set());
        }
        if (const auto* written = std::get_if<Event::CvWritten>(&event); written && written->before)
            writer_.Before(written->cv, *written->before);
    }
    void Finish() {
        if (!write_) writer_.FinishRead();
    }

  private:
    HistoryWriter writer_;
    bool write_ = false;
    bool begun_ = false;
    CvImage image_;
};

// Runs the job with the gate held, so no other handler starts until its end is shown.
void Run(WindowContext& window, TransferRunner::Job job,
         std::function<void(const TransferResult&)> done,
         std::shared_ptr<WindowHistory> history = nullptr) {
    Controls& controls = window.app.controls;
    window.gate.Hold();
    const bool started = window.transfers.Start(
        std::move(job),
        [&controls, history](const SessionEvent& event) {
            ShowEvent(controls, event);
            if (history) history->Take(event);
        },
        [&window, done = std::move(done)](const TransferResult& result) {
            if (done) done(result);
            window.gate.Release();
        });
    if (!started) window.gate.Release();
}

// The common end of a read and a write: redraws, resets the progress bar, puts the
// summary (and after a read, the CVs it could not read) on top of the report list and
// shows the failures in a message box.
void FinishAccess(WindowContext& window, const TransferResult& result, TransferKind kind) {
    App& app = window.app;
    DrawCharts(app);
    app.controls.SetState(Id::ProgressBar, 0);
    std::vector<std::string> summary = SummaryLines(result);
    // The CVs not read keep the values they had: the user must not take them for read ones.
    if (kind == TransferKind::Read)
        for (const std::string& line : UnreadLines(result)) summary.push_back(line);
    // Inserted at the top in reverse, so the report begins with them in their order.
    for (auto line = summary.rbegin(); line != summary.rend(); ++line)
        app.controls.AddItem(Id::ReportList, *line, 0);
    // Esc ended it: the last line says after which CV.
    if (result.Stopped()) app.controls.AddItem(Id::ReportList, StoppedLine(result));
    if (result.ErrorCount() != 0)
        window.dialogs.MessageBox(kErrorMessageTitle, ErrorMessageText(result.ErrorCount()));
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

std::string PortFieldText(const App& app) { return app.controls.GetText(Id::PortCombo); }

bool FastChosen(const App& app) { return app.controls.GetState(Id::FastBox) != 0; }

}  // namespace

void TestPortClicked(WindowContext& window) {
    const std::string port = PortFieldText(window.app);
    Run(
        window,
        [port](TransferSession& session, std::stop_token) {
            session.Probe(port);
            return session.Finish();
        },
        nullptr);
}

void ReadClicked(WindowContext& window) {
    App& app = window.app;
    app.controls.ClearItems(Id::ReportList);
    // The worker reads into a copy: a CV that fails keeps the value the image had.
    auto image = std::make_shared<CvImage>(app.cvImage);
    const std::string port = PortFieldText(app);
    auto history = std::make_shared<WindowHistory>();
    Run(
        window,
        [port, image, fast = FastChosen(app)](TransferSession& session, std::stop_token stop) {
            session.UseFastPace(fast);
            return ReadCvs(session, port, AllCvs(), *image, stop);
        },
        [&window, image, history](const TransferResult& result) {
            history->Finish();
            if (result.Reached()) {
                window.app.cvImage = *image;
                ShowReadImage(window.app);
            }
            FinishAccess(window, result, TransferKind::Read);
        },
        history);
}

void WriteClicked(WindowContext& window) {
    App& app = window.app;
    app.controls.ClearItems(Id::ReportList);
    const CvImage image = app.cvImage;
    const std::string port = PortFieldText(app);
    Run(
        window,
        [port, image, fast = FastChosen(app)](TransferSession& session, std::stop_token stop) {
            session.UseFastPace(fast);
            return WriteCvs(session, port, AllCvs(), image, stop);
        },
        [&window](const TransferResult& result) {
            FinishAccess(window, result, TransferKind::Write);
        },
        std::make_shared<WindowHistory>(image));
}

void SaveReportClicked(WindowContext& window) {
    Controls& controls = window.app.controls;
    const std::string path = window.dialogs.SaveFileName("RS232-Report-Liste in Datei speichern",
                                                         "", "Report_.txt", "*.txt");
    if (path.empty()) return;
    std::vector<std::string> lines;
    const int count = controls.CountItems(Id::ReportList);
    for (int i = 0; i < count; ++i) lines.push_back(controls.ItemText(Id::ReportList, i));
    // Written whole or not at all, so a failed save never costs the user an older report;
    // and a report that did not reach the disk must not look as if it had.
    std::string error;
    if (!WriteFileAtomically(path, ReportFileBytes(lines), error)) {
        window.dialogs.MessageBox("Reportliste speichern",
                                  "Die Reportliste konnte nicht in die Datei \"" + PathText(path) +
                                      "\" geschrieben werden:\n" + error);
    }
}

void ClearReportClicked(WindowContext& window) { window.app.controls.ClearItems(Id::ReportList); }

void FastBoxClicked(WindowContext& window) { RememberFastPace(FastChosen(window.app)); }
