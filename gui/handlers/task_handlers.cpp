// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/handlers/task_handlers.h"

#include <algorithm>
#include <bitset>

#include "core/settings.h"
#include "core/system_reason.h"
#include "core/text_ops.h"
#include "gui/handlers/controller_handlers.h"
#include "gui/handlers/cv_list_handlers.h"
#include "gui/handlers/edit_guard.h"
#include "gui/handlers/handler_context.h"
#include "gui/handlers/window_transfer.h"
#include "sheet/sheet_source.h"
#include "tasks/difference_words.h"
#include "tasks/outcome_words.h"
#include "tasks/snapshots.h"
#include "tasks/undo_task.h"

namespace {

constexpr const char* kWriteChangesTitle = "Nur Änderungen schreiben";
constexpr const char* kUndoTitle = "Letztes Schreiben rückgängig";
constexpr const char* kHistoryTitle = "Verlauf";
// The question lists this many changes; the rest are counted.
constexpr std::size_t kChangesAsked = 20;

std::bitset<CvCount> AllNamed() { return std::bitset<CvCount>().set(); }

// The window's side may not know a CV it never read or loaded; the controller's is one
// that could not be read.
const DifferenceSides kWindowSides{"Fenster", "Lokfahrtregler", "unbekannt", "nicht lesbar"};

std::vector<std::string> DifferenceLines(const std::vector<CvDifference>& differences) {
    std::vector<std::string> lines;
    if (differences.empty()) {
        lines.push_back("Keine Unterschiede: der Lokfahrtregler hält, was das Fenster zeigt.");
        return lines;
    }
    lines.push_back("Unterschiede zwischen Fenster und Lokfahrtregler: " +
                    CvCountWords(static_cast<int>(differences.size())));
    for (const std::string& line : GroupedDifferenceLines(differences, kWindowSides))
        lines.push_back(line);
    return lines;
}

// The CVs the window does not know stay off the controller: a write of the changes says so
// in its question and on top of its report.
std::string UnknownLeftOutLine(const std::vector<int>& unknown) {
    return "CV " + RangesText(unknown) + " nicht geschrieben: das Fenster kennt sie nicht.";
}

// The question before a write of the changes: the changes in words, at most twenty lines
// of them; each CV on its own line behind "Details"; then the CVs left out as unknown.
std::string ChangesQuestion(const std::vector<CvDifference>& changes, const DifferenceSides& sides,
                            const std::vector<int>& unknown = {}) {
    const std::vector<std::string> lines = GroupedDifferenceLines(changes, sides);
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < kChangesAsked; ++i) text += lines[i] + "\n";
    if (lines.size() > kChangesAsked)
        text += "und " + NumberText(static_cast<std::int64_t>(lines.size() - kChangesAsked)) +
                " weitere\n";
    if (!unknown.empty()) text += UnknownLeftOutLine(unknown) + "\n";
    return text + "\nDiese " + CvCountWords(static_cast<int>(changes.size())) +
           " auf den Lokfahrtregler schreiben?";
}

std::string ChangesDetails(const std::vector<CvDifference>& changes, const DifferenceSides& sides) {
    std::string text;
    for (const std::string& line : CvDifferenceLines(changes, sides)) text += line + "\n";
    return text;
}

// The chosen CVs that could not be read are written too: they count as changes with no
// controller value.
std::vector<CvDifference> WithUnread(std::vector<CvDifference> changes,
                                     const std::vector<int>& unread, const CvImage& wanted) {
    for (const int cv : unread) changes.push_back({cv, wanted.Read(cv), std::nullopt});
    std::sort(changes.begin(), changes.end(),
              [](const CvDifference& a, const CvDifference& b) { return a.cv < b.cv; });
    return changes;
}

std::vector<int> Succeeded(const std::vector<int>& written, const std::vector<int>& failed) {
    std::vector<int> ok;
    for (const int cv : written)
        if (std::find(failed.begin(), failed.end(), cv) == failed.end()) ok.push_back(cv);
    return ok;
}

// The line on top of a write of the changes or an undo: which CVs it wrote.
std::vector<std::string> WrittenLines(const TransferResult& result, const std::vector<int>& written,
                                      const std::string& writtenWords) {
    if (!result.Reached() || result.Stopped() || result.LineLost()) return {};
    std::vector<std::string> lines;
    if (written.empty()) {
        lines.push_back(kNothingDiffers);
        return lines;
    }
    const std::vector<int> ok = Succeeded(written, result.failedCvs);
    if (!ok.empty()) lines.push_back(writtenWords + RangesText(ok));
    for (std::string& line : WriteFailureLines(result)) lines.push_back(std::move(line));
    return lines;
}

// "2026-12-16 09:36:49  geschrieben  Lok 118  128 CVs"
std::string HistoryLine(const Snapshot& s) {
    return SnapshotWhen(s) + "  " + SnapshotKindWords(s.kind) + "  Lok " +
           NumberText(s.locoNumber) + "  " + CvCountWords(s.cvs);
}

}  // namespace

void CompareClicked(HandlerContext& window) {
    const TaskOptions options = OpenTransfer(window);
    RunTransfer(
        window,
        [options, image = window.editor.cvImage](TransferSession& session, std::stop_token stop) {
            return Compare(session, options, AllCvs(), image, AllNamed(), stop);
        },
        [&window](const CompareOutcome& outcome) {
            // Only a whole read tells what the controller holds.
            std::vector<std::string> above;
            if (outcome.transfer.status == TransferStatus::Done)
                above = DifferenceLines(outcome.differences);
            FinishTransfer(window, outcome.transfer, TransferKind::Read, above);
        });
}

namespace {

// A write of the changes among `cvs` of `wanted`, after the question. Only a write of the
// window's own image makes the window's values kept; a take-over's `done` goes into the
// status line of "PC-Dateien" once something was written.
// `unknown`: the window's CVs it leaves out as not known, said in the question and on top.
void WriteChanges(HandlerContext& window, const CvImage& wanted, const std::vector<int>& cvs,
                  const DifferenceSides& sides, bool windowImage, const std::string& done,
                  const std::vector<int>& unknown = {}) {
    const TaskOptions options = OpenTransfer(window);
    RunTransfer(
        window,
        [&window, options, wanted, cvs, sides, unknown](TransferSession& session,
                                                        std::stop_token stop) {
            const auto confirm = [&](const TaskQuestion& question) {
                const auto& asked = std::get<Question::Changes>(question);
                const std::vector<CvDifference> changes =
                    WithUnread(asked.changes, asked.unread, wanted);
                return AskFromJob(window, kWriteChangesTitle,
                                  ChangesQuestion(changes, sides, unknown), true,
                                  ChangesDetails(changes, sides));
            };
            return WriteOnlyChanges(session, options, wanted, cvs, stop, confirm);
        },
        [&window, windowImage, done, unknown](const OnlyChangesOutcome& outcome) {
            const TransferResult& result = outcome.transfer;
            if (windowImage) MarkKeptWhenWritten(window, result, outcome.refused);
            std::vector<std::string> above =
                outcome.refused
                    ? std::vector<std::string>{"Nichts geschrieben: die Änderungen "
                                               "wurden nicht bestätigt."}
                    : WrittenLines(result, outcome.writtenCvs, "Geschrieben und geprüft: CV ");
            if (!done.empty() && !outcome.refused && result.status == TransferStatus::Done &&
                result.failedCvs.empty())
                window.editor.controls.SetText(Id::FileStatusText, done);
            if (!unknown.empty() && result.Reached()) above.push_back(UnknownLeftOutLine(unknown));
            FinishTransfer(window, result, TransferKind::Write, above);
        });
}

}  // namespace

void WriteChangesClicked(HandlerContext& window) {
    const std::optional<std::vector<int>> chosen = ChangesMayBeWritten(window, kWriteChangesTitle);
    if (!chosen) return;
    WriteChanges(window, window.editor.cvImage, *chosen, kWindowSides, true, "",
                 Succeeded(AllCvs(), *chosen));
}

void WriteChangesOf(HandlerContext& window, const CvImage& wanted, const std::vector<int>& cvs,
                    const std::string& wantedSide, const std::string& done) {
    WriteChanges(window, wanted, cvs, {wantedSide, "Lokfahrtregler", "fehlt", "nicht lesbar"},
                 false, done);
}

void UndoClicked(HandlerContext& window) {
    // Whether there is anything to undo at all is known before the port; whose write it is,
    // only from the loco on the line.
    if (const UndoPlan any = FindUndo(WindowTaskOptions(window).historyFolder);
        !AnyWriteToUndo(any)) {
        window.dialogs.MessageBox(kUndoTitle, NothingToUndoWords(any));
        return;
    }
    const TaskOptions options = OpenTransfer(window);
    RunTransfer(
        window,
        [&window, options](TransferSession& session, std::stop_token stop) {
            const auto anyway = [&](const TaskQuestion& question) {
                const auto& notHeld = std::get<Question::NotAsWritten>(question);
                return AskFromJob(
                    window, kUndoTitle,
                    SentenceStart(NotAsWrittenWords(notHeld.differing, notHeld.newestOtherLoco)) +
                        ".\n\nTrotzdem den alten Stand zurückschreiben?",
                    false);
            };
            return Undo(session, options, stop, anyway);
        },
        [&window](const UndoOutcome& outcome) {
            const UndoPlan& plan = outcome.plan;
            std::vector<std::string> above;
            const std::string nothing = NothingToUndoWords(plan);
            if (outcome.transfer.Reached() && !outcome.transfer.Stopped() &&
                !outcome.transfer.LineLost() && !nothing.empty())
                above.push_back(nothing);
            else if (outcome.refused)
                above.push_back("Nichts geschrieben: " +
                                NotAsWrittenWords(outcome.differing, NewestOtherLoco(plan)) + ".");
            else if (plan.finding == UndoFinding::Found)
                above = WrittenLines(outcome.transfer, outcome.writtenCvs,
                                     "Zurückgeschrieben (" + StateBeforeWords(plan) + "): CV ");
            // What the history cannot tell was not put back: never "nothing differs".
            const bool unknown = !outcome.refused && !outcome.unknownCvs.empty() &&
                                 !above.empty() && outcome.transfer.Reached();
            if (unknown) {
                std::erase(above, std::string(kNothingDiffers));
                above.push_back(UnknownOldWords(outcome.unknownCvs));
            }
            // The window shows what the controller now holds: else the next write would put
            // the values just undone back without a word.
            if (!outcome.refused && outcome.plan.finding == UndoFinding::Found &&
                outcome.transfer.status == TransferStatus::Done)
                ShowControllerImage(window, outcome.controller,
                                    "Nach dem Rückgängigmachen: Stand des Lokfahrtreglers");
            FinishTransfer(window, outcome.transfer, TransferKind::Write, above);
            if (above.size() == 1 && above[0] == nothing)
                window.dialogs.MessageBox(kUndoTitle, nothing);
            if (unknown) window.dialogs.MessageBox(kUndoTitle, UnknownOldWords(outcome.unknownCvs));
        });
}

void HistoryClicked(HandlerContext& window) {
    const std::string folder = WindowTaskOptions(window).historyFolder;
    if (folder.empty()) {
        window.dialogs.MessageBox(kHistoryTitle,
                                  "Der Verlauf ist abgeschaltet (RAVELTA_HISTORY=off).");
        return;
    }
    const std::vector<Snapshot> snapshots = ListSnapshots(folder);
    std::vector<Dialogs::HistoryEntry> entries;
    for (const Snapshot& s : snapshots) entries.push_back({HistoryLine(s), s.locoNumber});
    const int chosen = window.dialogs.ChooseFromHistory(entries);
    if (chosen < 0 || chosen >= static_cast<int>(snapshots.size())) return;
    const Snapshot& snapshot = snapshots[static_cast<std::size_t>(chosen)];
    const Result<LoadedSnapshot> loaded = LoadSnapshot(snapshot);
    if (!loaded) {
        window.dialogs.MessageBox(kHistoryTitle,
                                  "Der Eintrag lässt sich nicht laden: " + snapshot.path + ": " +
                                      FailureWords(loaded.Why()));
        return;
    }
    const std::string status = "Aus dem Verlauf: Lok " + NumberText(snapshot.locoNumber) + ", " +
                               SnapshotKindWords(snapshot.kind) + " am " + SnapshotWhen(snapshot);
    EditorState& editor = window.editor;
    KeepEdits(editor);
    editor.controls.SetText(Id::FileStatusText, status);
    ShowCvList(editor, loaded.Value().lines, status);
    MarkKept(editor);
    window.sheetSource = SourceOfList(snapshot.path);
}

bool AskChangesFromJob(HandlerContext& window, const std::string& title,
                       const Question::Changes& asked, const CvImage& wanted,
                       const std::string& wantedSide) {
    const DifferenceSides sides{wantedSide, "Lokfahrtregler", "unbekannt", "nicht lesbar"};
    const std::vector<CvDifference> changes = WithUnread(asked.changes, asked.unread, wanted);
    return AskFromJob(window, title, ChangesQuestion(changes, sides), true,
                      ChangesDetails(changes, sides));
}

std::vector<std::string> WrittenReportLines(const TransferResult& result,
                                            const std::vector<int>& written,
                                            const std::string& writtenWords) {
    return WrittenLines(result, written, writtenWords);
}
