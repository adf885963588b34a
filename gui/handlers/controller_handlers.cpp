// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/handlers/controller_handlers.h"

#include <chrono>

#include "core/file_output.h"
#include "core/settings.h"
#include "core/system_reason.h"
#include "core/text_ops.h"
#include "editor/views.h"
#include "gui/handlers/edit_guard.h"
#include "gui/handlers/handler_context.h"
#include "gui/handlers/window_transfer.h"
#include "gui/pace_setting.h"
#include "gui/remembered_settings.h"
#include "link/report_formatter.h"
#include "sheet/sheet_source.h"
#include "tasks/outcome_words.h"

namespace {

// After a read the whole image may be new: every view of it is rebuilt, also when
// nothing could be read.
void ShowReadImage(EditorState& editor, const std::string& status) {
    LoadControlsFromCvs(editor);
    DrawCharts(editor);
    editor.controls.ClearItems(Id::FileCvList);
    // A CV the window does not know shows its value with a "?", so nobody takes it for read.
    for (int i = 0; i < CvCount; ++i)
        editor.controls.AddItem(Id::FileCvList, NumberText(i) + "," +
                                                    NumberText(editor.cvImage.Read(i)) +
                                                    (editor.cvImage.Known(i) ? "" : "?"));
    editor.controls.SetText(Id::FileStatusText, status);
    editor.controls.SetToolTip(Id::FileCvList, status);
}

// Under the summary of a write of all: what it changed, from the values the controller
// showed before each CV was written and its verify after, and under that the CVs whose
// verify failed. "Nothing changed" only where the controller showed every old value and
// took every new one.
std::vector<std::string> ChangedLines(const WriteAllOutcome& outcome) {
    const std::vector<int>& failed = outcome.transfer.failedCvs;
    std::vector<std::string> lines;
    if (!outcome.changedCvs.empty())
        lines.push_back("Geändert: CV " + RangesText(outcome.changedCvs) +
                        " (rückgängig mit „Letztes Schreiben rückgängig“)");
    else if (outcome.unknownCvs.empty() && failed.empty())
        lines.push_back(kNothingChanged);
    for (std::string& line : WriteFailureLines(outcome.transfer)) lines.push_back(std::move(line));
    return lines;
}

// A read's outcome with the image it read into.
struct ReadIntoCopy : TaskOutcome {
    CvImage image;
};

constexpr const char* kWriteTitle = "Lokfahrtregler beschreiben";

std::string OtherLocoQuestion(int controllerLoco, const CvImage& image) {
    return "Auf dem Lokfahrtregler ist Lok " + NumberText(controllerLoco) +
           " eingestellt, das Fenster hält Lok " + NumberText(LocoNumber(image)) +
           ". Trotzdem schreiben?";
}

std::string OtherLocoRefusedLine(int controllerLoco, const CvImage& image) {
    return "Nichts geschrieben: auf dem Lokfahrtregler ist Lok " + NumberText(controllerLoco) +
           " eingestellt, das Fenster hält Lok " + NumberText(LocoNumber(image)) + ".";
}

}  // namespace

void ShowControllerImage(HandlerContext& window, const CvImage& image, const std::string& status) {
    KeepEdits(window.editor);
    window.editor.cvImage = image;
    MarkKept(window.editor);
    window.sheetSource = {SheetSource::Kind::ControllerRead, "",
                          GermanDateTime(std::chrono::system_clock::now())};
    ShowReadImage(window.editor, status);
}

void TestPortClicked(HandlerContext& window) {
    // The probe's lines go under what the report list holds.
    RunTransfer(
        window,
        [options = WindowTaskOptions(window)](TransferSession& session, std::stop_token) {
            return FindController(session, options);
        },
        [](const TaskOutcome&) {});
}

void ReadClicked(HandlerContext& window) {
    const TaskOptions options = OpenTransfer(window);
    RunTransfer(
        window,
        [options, image = window.editor.cvImage](TransferSession& session, std::stop_token stop) {
            // The worker reads into a copy: a CV that fails keeps the value the image had,
            // but is known no longer: it is not what the controller holds.
            ReadIntoCopy read;
            read.image = image;
            read.image.ForgetAll();
            static_cast<TaskOutcome&>(read) = BackUp(session, options, AllCvs(), read.image, stop);
            return read;
        },
        [&window](const ReadIntoCopy& read) {
            if (read.transfer.Reached())
                ShowControllerImage(window, read.image, "Vom Lokfahrtregler eingelesene CVs");
            FinishTransfer(window, read.transfer, TransferKind::Read);
        });
}

void WriteClicked(HandlerContext& window) {
    if (!AllMayBeWritten(window, kWriteTitle)) return;
    const TaskOptions options = OpenTransfer(window);
    const CvImage image = window.editor.cvImage;
    RunTransfer(
        window,
        [&window, options, image](TransferSession& session, std::stop_token stop) {
            // Another loco on the line: the user says whether its setup is to go.
            const auto sameLoco = [&](const TaskQuestion& question) {
                const auto& other = std::get<Question::OtherLoco>(question);
                return AskFromJob(window, kWriteTitle,
                                  OtherLocoQuestion(other.controllerLoco, image), false);
            };
            return WriteAll(session, options, AllCvs(), image, stop, sameLoco);
        },
        [&window, image](const WriteAllOutcome& outcome) {
            const TransferResult& result = outcome.transfer;
            std::vector<std::string> above;
            std::vector<std::string> below;
            if (outcome.refused)
                above.push_back(OtherLocoRefusedLine(*outcome.locoBefore, image));
            else if (result.Reached())
                below = ChangedLines(outcome);
            MarkKeptWhenWritten(window, result, outcome.refused);
            FinishTransfer(window, result, TransferKind::Write, above, below);
        });
}

void SaveReportClicked(HandlerContext& window) {
    Controls& controls = window.editor.controls;
    const std::string path =
        window.dialogs.SaveFileName("RS232-Report-Liste in Datei speichern",
                                    StartFolder(FileKind::Report), "Report_.txt", "*.txt");
    if (path.empty()) return;
    std::vector<std::string> lines;
    const int count = controls.CountItems(Id::ReportList);
    for (int i = 0; i < count; ++i) lines.push_back(controls.ItemText(Id::ReportList, i));
    // Written whole or not at all, so a failed save never costs the user an older report;
    // and a report that did not reach the disk must not look as if it had.
    if (const Status saved = WriteFileAtomically(path, ReportFileBytes(lines)); !saved) {
        window.dialogs.MessageBox("Reportliste speichern",
                                  "Die Reportliste konnte nicht in die Datei \"" + path +
                                      "\" geschrieben werden:\n" + FailureWords(saved.Why()));
    } else {
        RememberFolderOf(FileKind::Report, path);
    }
}

void ClearReportClicked(HandlerContext& window) {
    window.editor.controls.ClearItems(Id::ReportList);
}

void FastBoxClicked(HandlerContext& window) {
    RememberFastPace(window.editor.controls.GetState(Id::FastBox) != 0);
}
