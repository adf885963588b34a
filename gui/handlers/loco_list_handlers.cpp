// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/handlers/loco_list_handlers.h"

#include <chrono>

#include "core/file_output.h"
#include "core/settings.h"
#include "core/system_reason.h"
#include "core/text_ops.h"
#include "files/cv_list_format.h"
#include "gui/handlers/controller_handlers.h"
#include "gui/handlers/cv_list_handlers.h"
#include "gui/handlers/edit_guard.h"
#include "gui/handlers/handler_context.h"
#include "gui/handlers/sheet_handler.h"
#include "gui/handlers/task_handlers.h"
#include "gui/handlers/window_transfer.h"
#include "gui/remembered_settings.h"
#include "sheet/data_sheet.h"
#include "sheet/entry_sheet.h"
#include "sheet/sheet_source.h"
#include "tasks/loco_filing.h"
#include "tasks/loco_timeline.h"

namespace {

// Heads both questions a restore may ask from the worker and its report lines.
constexpr const char* kRestoreTitle = "Diesen Stand wiederherstellen";
constexpr const char* kAllSheetsTitle = "Alle Datenblätter";

// "Rote Diesel (Lok 23)"; a loco not named yet is "Lok 23" alone.
std::string EntryWords(const LocoEntry& entry) {
    // An entry still carrying its default name is shown by that name alone, not as the name
    // followed by its own number.
    if (entry.name == DefaultLocoName(entry.number)) return entry.name;
    return entry.name + " (Lok " + NumberText(entry.number) + ")";
}

std::string OtherLocoQuestion(int controllerLoco, const LocoEntry& entry) {
    return "Auf dem Lokfahrtregler ist Lok " + NumberText(controllerLoco) +
           " eingestellt, der Stand gehört zu " + EntryWords(entry) +
           ". Trotzdem wiederherstellen?";
}

// Three cases, checked in this order. First, refused over another loco: the line names the
// controller's loco and the entry. Second, refused for any other reason: the changes were not
// confirmed. Third: the transfer's written-CV report, headed by the entry and the state's minute
// stamp.
std::vector<std::string> RestoreLines(const RestoreOutcome& outcome, const LocoEntry& entry,
                                      const TimelineEvent& event) {
    if (outcome.refused && outcome.otherLoco)
        return {"Nichts geschrieben: auf dem Lokfahrtregler ist Lok " +
                NumberText(outcome.controllerLoco) + " eingestellt, der Stand gehört zu " +
                EntryWords(entry) + "."};
    if (outcome.refused) return {"Nichts geschrieben: die Änderungen wurden nicht bestätigt."};
    return WrittenReportLines(outcome.transfer, outcome.writtenCvs,
                              "Wiederhergestellt (" + EntryWords(entry) + ", Stand vom " +
                                  StampMinute(event.stamp) + "): CV ");
}

// The loco's sheet with the state after `event`; without one the sheet says that no state
// is known.
SheetOfLoco SheetOf(const LocoStore& store, const LocoEntry& entry, const TimelineEvent* event) {
    // With no event, the sheet gets neither an image nor a snapshot and says no state is known.
    if (!event) return SheetOfEntry(store, entry, nullptr, nullptr);
    // The event's first snapshot goes with the image when there is one.
    return SheetOfEntry(store, entry, &event->state.image,
                        event->snapshots.empty() ? nullptr : &event->snapshots.front());
}

// Written whole or not at all; only a message box would show that it is not there.
void SaveSheets(HandlerContext& window, const char* title, const std::string& path,
                const std::vector<SheetOfLoco>& sheets) {
    const std::string pdf = DataSheetsPdf(sheets, std::chrono::system_clock::now());
    // An empty PDF is turned into a failure carrying the path, so the user gets the message box
    // and no empty file is written.
    const Status saved =
        pdf.empty() ? Status(Failure(FailReason::Other, 0, path)) : WriteFileAtomically(path, pdf);
    // The folder is remembered only after a successful write.
    if (saved) {
        RememberFolderOf(FileKind::DataSheet, path);
        return;
    }
    window.dialogs.MessageBox(title, "Das Datenblatt konnte nicht in die Datei " + path +
                                         " gespeichert werden: " + FailureWords(saved.Why()));
}

}  // namespace

// Files into the Lokliste the history snapshots that are not in historyBeforeTransfer. When
// several entries share a loco number, the user picks one from their names. Without a history or
// Lokliste folder it returns before filing.
void FileTransferInLokliste(HandlerContext& window) {
    const std::string history = WindowTaskOptions(window).historyFolder;
    const std::string folder = LocoFolder();
    if (history.empty() || folder.empty()) return;
    LocoStore store = LocoStore::Open(folder, history, false);
    const FilingOutcome filed =
        FileNewSnapshots(store, window.historyBeforeTransfer, [&](const Question::WhichLoco& q) {
            return window.dialogs.ChooseFromList("Lokliste",
                                                 "Mehrere Loks der Lokliste tragen die Loknummer " +
                                                     NumberText(q.number) +
                                                     ". Zu welcher gehört dieser Zugriff?",
                                                 q.names);
        });
    // Emptied after filing, so the next transfer starts from the set it records.
    window.historyBeforeTransfer.clear();
    // As the history's own failures, it changes nothing of the transfer: a line says it.
    for (const Failure& why : filed.problems)
        window.editor.controls.AddItem(
            Id::ReportList, "Lokliste nicht gespeichert: " + why.path + ": " + FailureWords(why));
}

void LocoListClicked(HandlerContext& window) {
    // showLocoList is empty when no Lokliste window was wired in; the click then does nothing.
    if (window.showLocoList) window.showLocoList();
}

std::string EntryLabel(const LocoEntry& entry) {
    const std::string number = DefaultLocoName(entry.number);
    // An entry with its default name is shown by that name alone. Otherwise the default name
    // follows in parentheses.
    return entry.name == number ? entry.name : entry.name + " (" + number + ")";
}

void RestoreLocoState(HandlerContext& window, const LocoEntry& entry, const TimelineEvent& event) {
    const TaskOptions options = OpenTransfer(window);
    // The worker gets copies of the entry and the state, so neither depends on the caller's
    // objects while it runs. The window is taken by reference for the questions and the finish.
    RunTransfer(
        window,
        [&window, options, entry, state = event.state](TransferSession& session,
                                                       std::stop_token stop) {
            const auto ask = [&](const TaskQuestion& question) {
                // A change to another loco is asked with No as the default. A change list is shown
                // against the state's image. Any other question is answered No.
                if (const auto* other = std::get_if<Question::OtherLoco>(&question))
                    return AskFromJob(window, kRestoreTitle,
                                      OtherLocoQuestion(other->controllerLoco, entry), false);
                if (const auto* changes = std::get_if<Question::Changes>(&question))
                    return AskChangesFromJob(window, kRestoreTitle, *changes, state.image, "Stand");
                return false;
            };
            return Restore(session, options, entry.number, state, stop, ask);
        },
        [&window, entry, event](const RestoreOutcome& outcome) {
            // As after an undo: the window shows what the controller now holds, else the
            // next write would put the values just replaced back without a word.
            if (!outcome.refused && outcome.transfer.status == TransferStatus::Done)
                ShowControllerImage(window, outcome.controller,
                                    "Nach dem Wiederherstellen: Stand des Lokfahrtreglers");
            // Runs in every case, with the restore lines placed above the summary.
            FinishTransfer(window, outcome.transfer, TransferKind::Write,
                           RestoreLines(outcome, entry, event));
        });
}

void LoadLocoState(HandlerContext& window, const LocoEntry& entry, const TimelineEvent& event) {
    // The state goes through the CV-list file format, so it loads exactly as a list would. Only
    // the CVs the state names are set; the others keep their values.
    const std::vector<std::string> lines =
        SplitCvListLines(CvListFileBytes(event.state.image, event.state.named));
    const std::string status =
        "Aus der Lokliste: " + EntryWords(entry) + ", Stand vom " + StampMinute(event.stamp);
    EditorState& editor = window.editor;
    // Open edits go to the history before ShowCvList replaces the image. MarkKept comes after, so
    // the loaded state becomes the new baseline.
    KeepEdits(editor);
    editor.controls.SetText(Id::FileStatusText, status);
    ShowCvList(editor, lines, status);
    MarkKept(editor);
    // Without a snapshot the sheet source stays as it was.
    if (!event.snapshots.empty()) window.sheetSource = SourceOfList(event.snapshots.front().path);
}

void SaveLocoSheet(HandlerContext& window, const LocoStore& store, const LocoEntry& entry,
                   const TimelineEvent* event) {
    const std::string path =
        window.dialogs.SaveFileName(kSaveSheetTitle, StartFolder(FileKind::DataSheet),
                                    DataSheetFileName(entry.number), kSheetFilter);
    if (path.empty()) return;
    SaveSheets(window, kSaveSheetTitle, path, {SheetOf(store, entry, event)});
}

void SaveAllLocoSheets(HandlerContext& window, const LocoStore& store) {
    const std::string path = window.dialogs.SaveFileName(
        kAllSheetsTitle, StartFolder(FileKind::DataSheet), "Lokliste.pdf", kSheetFilter);
    if (path.empty()) return;
    std::vector<SheetOfLoco> sheets;
    for (const LocoEntry& entry : store.Entries()) {
        // Each entry contributes the state after its timeline's first event, or a sheet with no
        // known state. All sheets go into a single PDF.
        const Timeline timeline = LocoTimeline(store.History(), entry);
        sheets.push_back(
            SheetOf(store, entry, timeline.events.empty() ? nullptr : &timeline.events.front()));
    }
    SaveSheets(window, kAllSheetsTitle, path, sheets);
}
