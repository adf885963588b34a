// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/handlers/window_transfer.h"

#include "core/system_reason.h"
#include "core/text_ops.h"
#include "editor/views.h"
#include "gui/controls/event_gate.h"
#include "gui/dialogs/box_text.h"
#include "gui/handlers/edit_guard.h"
#include "gui/handlers/handler_context.h"
#include "gui/handlers/loco_list_handlers.h"
#include "gui/remembered_settings.h"
#include "link/port_diagnosis_text.h"
#include "link/report_formatter.h"
#include "tasks/loco_filing.h"
#include "tasks/outcome_words.h"

namespace {

// The session's lines go to the end of the report list, its progress onto the bar, which
// counts CV numbers.
void ShowEvent(Controls& controls, const SessionEvent& event) {
    for (const std::string& line : ReportLines(event)) controls.AddItem(Id::ReportList, line);
    if (const auto* starting = std::get_if<Event::CvStarting>(&event))
        controls.SetState(Id::ProgressBar, starting->cv);
}

// Why the controller was not reached and what helps, in the words the report has.
std::vector<std::string> NotReachedLines(const ProbeResult& probe) {
    if (probe.port == 0) {
        std::vector<std::string> lines = {"Port " + probe.portName + " lässt sich nicht öffnen: " +
                                          FailureWords(probe.openError)};
        if (probe.diagnosis)
            if (std::string why = DiagnosisSentence(*probe.diagnosis); !why.empty())
                lines.push_back(std::move(why));
        return lines;
    }
    return {"Lokfahrtregler nicht gefunden an " + probe.portName +
                (probe.reply.empty() ? ": keine Antwort auf die Abfrage von CV 0"
                                     : ": die Antwort enthält weder „CV:“ noch „Dez:“"),
            "Bitte prüfen: der richtige Port gewählt, das Kabel eingesteckt, der "
            "Lokfahrtregler eingeschaltet"};
}

// The message box after a transfer with failures: the count, then why, so the user need
// not look for it among the report's lines: which CVs failed and, where a verify showed
// it, what the controller holds instead; or why the controller was not reached.
std::string FailureBoxText(const TransferResult& result, TransferKind kind) {
    const std::string count = ErrorMessageText(result.ErrorCount());
    std::vector<std::string> why;
    if (!result.Reached()) {
        why = NotReachedLines(result.probe);
    } else if (kind == TransferKind::Write) {
        why = WriteFailureLines(result);
        for (std::string& line : NotTakenLines(result)) why.push_back(std::move(line));
    } else {
        why = UnreadLines(result);
    }
    return why.empty() ? count : count + "\n\n" + BoxText(why);
}

}  // namespace

TaskOptions WindowTaskOptions(const HandlerContext& window) {
    TaskOptions options;
    options.port = window.editor.controls.GetText(Id::PortCombo);
    options.fast = window.editor.controls.GetState(Id::FastBox) != 0;
    return options;
}

TaskOptions OpenTransfer(HandlerContext& window) {
    window.editor.controls.ClearItems(Id::ReportList);
    return WindowTaskOptions(window);
}

TransferRunner& HoldForTransfer(HandlerContext& window) {
    window.gate.Hold();
    window.historyBeforeTransfer = SnapshotNamesBefore(WindowTaskOptions(window).historyFolder);
    return window.transfers;
}

TransferRunner::EventHandler ShowEventsOf(HandlerContext& window) {
    return [&controls = window.editor.controls](const SessionEvent& event) {
        ShowEvent(controls, event);
    };
}

void ControllerAnswered(HandlerContext& window, const TransferResult& result) {
    // The controller answered there: that port is the one to offer next time.
    if (result.Reached()) RememberPort(result.probe.portName, window.roots);
}

void ReleaseAfterTransfer(HandlerContext& window) {
    FileTransferInLokliste(window);
    window.gate.Release();
}

void MarkKeptWhenWritten(HandlerContext& window, const TransferResult& result, bool refused) {
    if (result.status == TransferStatus::Done && result.failedCvs.empty() && !refused)
        MarkKept(window.editor);
}

void FinishTransfer(HandlerContext& window, const TransferResult& result, TransferKind kind,
                    const std::vector<std::string>& above, const std::vector<std::string>& below) {
    EditorState& editor = window.editor;
    DrawCharts(editor);
    editor.controls.SetState(Id::ProgressBar, 0);
    // A lost line: where it went and, after a write, how to finish it, on top of the
    // report and in the message box instead of the count.
    std::vector<std::string> cut;
    if (result.LineLost()) {
        const LineCut where = CutOf(result);
        cut.push_back(LineCutWords(where));
        if (where.pass == LinkPass::Writing)
            cut.push_back(
                "Nach dem Wiedereinstecken: „Nur Änderungen schreiben“ schreibt "
                "den Rest");
    }
    std::vector<std::string> top = cut;
    top.insert(top.end(), above.begin(), above.end());
    for (std::string& line : ReportHead(result, kind)) top.push_back(std::move(line));
    top.insert(top.end(), below.begin(), below.end());
    // Inserted at the top in reverse, so the report begins with them in their order.
    for (auto line = top.rbegin(); line != top.rend(); ++line)
        editor.controls.AddItem(Id::ReportList, *line, 0);
    // Esc ended it: the last line says after which CV.
    for (const std::string& line : ReportTail(result))
        editor.controls.AddItem(Id::ReportList, line);
    if (!cut.empty())
        window.dialogs.MessageBox(kErrorMessageTitle,
                                  cut.size() == 1 ? cut[0] : cut[0] + "\n\n" + cut[1]);
    else if (result.ErrorCount() != 0)
        window.dialogs.MessageBox(kErrorMessageTitle, FailureBoxText(result, kind));
}

bool AskFromJob(HandlerContext& window, const std::string& title, const std::string& text,
                bool yesIsDefault, const std::string& details) {
    Dialogs& dialogs = window.dialogs;
    return window.transfers.AskOnWindow([&dialogs, &title, &text, &details, yesIsDefault] {
        return dialogs.AskWithDetails(title, text, details, yesIsDefault);
    });
}
