// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/task_handlers.h"

#include <algorithm>
#include <bitset>

#include "core/settings.h"
#include "core/system_reason.h"
#include "core/text_ops.h"
#include "gui/cv_list_handlers.h"
#include "gui/handler_context.h"
#include "gui/window_image.h"
#include "gui/window_transfer.h"
#include "sheet/sheet_source.h"
#include "tasks/outcome_words.h"
#include "tasks/snapshots.h"
#include "tasks/undo_task.h"

namespace {

constexpr const char* kWriteChangesTitle = "Nur Änderungen schreiben";
constexpr const char* kUndoTitle = "Letztes Schreiben rückgängig";
constexpr const char* kHistoryTitle = "Verlauf";
// The question lists this many changes; the rest are counted.
constexpr std::size_t kChangesAsked = 20;

// Every bit is set, so Compare treats every CV of the window's image as named.
std::bitset<CvCount> AllNamed() { return std::bitset<CvCount>().set(); }

// "CV 5 (Trägheit): Fenster 30, Lokfahrtregler 35"; a CV without a meaning goes without
// the brackets.
std::string DifferenceLine(const CvDifference& d) {
    // An empty controller value means the CV could not be read, and the line says so instead of
    // showing a number.
    const std::string side = d.second ? NumberText(*d.second) : "nicht lesbar";
    const std::string meaning =
        MeaningOfCv(d.cv).unit == CvUnit::Unused ? std::string() : " (" + CvMeaningName(d.cv) + ")";
    // A missing window value is shown as 0.
    return "CV " + NumberText(d.cv) + meaning + ": Fenster " + NumberText(d.first.value_or(0)) +
           ", Lokfahrtregler " + side;
}

// Produces a heading with the count, then one DifferenceLine per CV. With no differences it
// produces a single line saying so.
std::vector<std::string> DifferenceLines(const std::vector<CvDifference>& differences) {
    std::vector<std::string> lines;
    if (differences.empty()) {
        lines.push_back("Keine Unterschiede: der Lokfahrtregler hält, was das Fenster zeigt.");
        return lines;
    }
    lines.push_back("Unterschiede zwischen Fenster und Lokfahrtregler: " +
                    CvCountWords(static_cast<int>(differences.size())));
    for (const CvDifference& d : differences) lines.push_back(DifferenceLine(d));
    return lines;
}

// The question before a write of the changes: the changes, at most twenty of them.
std::string ChangesQuestion(const std::vector<CvDifference>& changes) {
    // With 25 changes, the first 20 are listed, "und 5 weitere" follows, and the closing question
    // counts all 25.
    std::string text;
    for (std::size_t i = 0; i < changes.size() && i < kChangesAsked; ++i)
        text += DifferenceLine(changes[i]) + "\n";
    if (changes.size() > kChangesAsked)
        text += "und " + NumberText(static_cast<std::int64_t>(changes.size() - kChangesAsked)) +
                " weitere\n";
    return text + "\nDiese " + CvCountWords(static_cast<int>(changes.size())) +
           " auf den Lokfahrtregler schreiben?";
}

// The chosen CVs that could not be read are written too: they count as changes with no
// controller value.
std::vector<CvDifference> WithUnread(std::vector<CvDifference> changes,
                                     const std::vector<int>& unread, const CvImage& wanted) {
    // Each unread CV is added with the window's value and no controller value. Sorting by CV then
    // mixes them in, so changes at CV 3 and 9 plus unread CV 5 come out as 3, 5, 9.
    for (const int cv : unread) changes.push_back({cv, wanted.Read(cv), std::nullopt});
    std::sort(changes.begin(), changes.end(),
              [](const CvDifference& a, const CvDifference& b) { return a.cv < b.cv; });
    return changes;
}

// Keeps the written CVs that are not among the failed ones, in written order. Each check is a
// linear search of `failed`.
std::vector<int> Succeeded(const std::vector<int>& written, const std::vector<int>& failed) {
    std::vector<int> ok;
    for (const int cv : written)
        if (std::find(failed.begin(), failed.end(), cv) == failed.end()) ok.push_back(cv);
    return ok;
}

// The line on top of a write of the changes or an undo: which CVs it wrote.
std::vector<std::string> WrittenLines(const TransferResult& result, const std::vector<int>& written,
                                      const std::string& writtenWords) {
    // A transfer that never reached the controller, was stopped or lost the line gets no such
    // lines; FinishTransfer reports it instead.
    if (!result.Reached() || result.Stopped() || result.LineLost()) return {};
    std::vector<std::string> lines;
    // A good write with nothing to write says that nothing differs.
    if (written.empty()) {
        lines.push_back(kNothingDiffers);
        return lines;
    }
    const std::vector<int> ok = Succeeded(written, result.failedCvs);
    // The success line appears only if at least one CV succeeded. The failure lines always follow
    // it.
    if (!ok.empty()) lines.push_back(writtenWords + RangesText(ok));
    for (std::string& line : WriteFailureLines(result)) lines.push_back(std::move(line));
    return lines;
}

// "2026-12-16 09:36:49  geschrieben  Lok 118  128 CVs"
std::string HistoryLine(const Snapshot& s) {
    // SnapshotWhen, the kind, the loco number and the CV count, separated by two spaces, as the
    // example above shows.
    return SnapshotWhen(s) + "  " + SnapshotKindWords(s.kind) + "  Lok " +
           NumberText(s.locoNumber) + "  " + CvCountWords(s.cvs);
}

}  // namespace

// The image is captured by value when the button is clicked, so edits made during the read do not
// change what is compared.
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
            // A stopped or failed read leaves `above` empty, so no partial list of differences is
            // shown.
            if (outcome.transfer.status == TransferStatus::Done)
                above = DifferenceLines(outcome.differences);
            FinishTransfer(window, outcome.transfer, TransferKind::Read, above);
        });
}

void WriteChangesClicked(HandlerContext& window) {
    // Ends before any port is opened when StartImageMayBeWritten refuses.
    if (!StartImageMayBeWritten(window, kWriteChangesTitle)) return;
    const TaskOptions options = OpenTransfer(window);
    RunTransfer(
        window,
        [&window, options, image = window.editor.cvImage](TransferSession& session,
                                                          std::stop_token stop) {
            // Called by the job when it asks for confirmation; `Question::Changes` is the
            // alternative it expects. The question shows the changes plus the unread CVs, with Yes
            // as the default.
            const auto confirm = [&](const TaskQuestion& question) {
                const auto& changes = std::get<Question::Changes>(question);
                return AskFromJob(
                    window, kWriteChangesTitle,
                    ChangesQuestion(WithUnread(changes.changes, changes.unread, image)), true);
            };
            return WriteOnlyChanges(session, options, image, AllCvs(), stop, confirm);
        },
        [&window](const OnlyChangesOutcome& outcome) {
            const TransferResult& result = outcome.transfer;
            // Receives `refused`, so a declined question can be treated differently from a write.
            MarkKeptWhenWritten(window, result, outcome.refused);
            // A refusal gets its own line; otherwise the lines come from what was written and
            // verified.
            std::vector<std::string> above =
                outcome.refused
                    ? std::vector<std::string>{"Nichts geschrieben: die Änderungen "
                                               "wurden nicht bestätigt."}
                    : WrittenLines(result, outcome.writtenCvs, "Geschrieben und geprüft: CV ");
            FinishTransfer(window, result, TransferKind::Write, above);
        });
}

void UndoClicked(HandlerContext& window) {
    // A non-empty reason means there is nothing to undo. It is shown, and the transfer is never
    // started.
    const UndoPlan plan = FindUndo(WindowTaskOptions(window).historyFolder);
    if (const std::string why = NothingToUndoWords(plan); !why.empty()) {
        window.dialogs.MessageBox(kUndoTitle, why);
        return;
    }
    const TaskOptions options = OpenTransfer(window);
    RunTransfer(
        window,
        [&window, options, plan](TransferSession& session, std::stop_token stop) {
            // Asked when the controller no longer holds what the newest write put there. No is the
            // default, so a careless Enter writes nothing.
            const auto anyway = [&](const TaskQuestion& question) {
                const auto& differing = std::get<Question::NotAsWritten>(question).differing;
                return AskFromJob(window, kUndoTitle,
                                  SentenceStart(NotAsWrittenWords(differing)) +
                                      ".\n\nTrotzdem den alten Stand zurückschreiben?",
                                  false);
            };
            return Undo(session, options, plan, stop, anyway);
        },
        [&window, plan](const UndoOutcome& outcome) {
            std::vector<std::string> above =
                outcome.refused
                    ? std::vector<std::string>{"Nichts geschrieben: " +
                                               NotAsWrittenWords(outcome.differing) + "."}
                    : WrittenLines(
                          outcome.transfer, outcome.writtenCvs,
                          "Zurückgeschrieben (" + StateBeforeWords(plan.written) + "): CV ");
            // What the history cannot tell was not put back: never "nothing differs".
            const bool unknown = !outcome.refused && !outcome.unknownCvs.empty() &&
                                 !above.empty() && outcome.transfer.Reached();
            if (unknown) {
                // Removes kNothingDiffers so the status never claims that everything is back when
                // unknown CVs were left as they are.
                std::erase(above, std::string(kNothingDiffers));
                above.push_back(UnknownOldWords(outcome.unknownCvs));
            }
            FinishTransfer(window, outcome.transfer, TransferKind::Write, above);
            // The unknown CVs are also shown in a box after FinishTransfer, on top of the line
            // already added.
            if (unknown) window.dialogs.MessageBox(kUndoTitle, UnknownOldWords(outcome.unknownCvs));
        });
}

void HistoryClicked(HandlerContext& window) {
    const std::string folder = WindowTaskOptions(window).historyFolder;
    // An empty history folder means the history is switched off, and the message says how.
    if (folder.empty()) {
        window.dialogs.MessageBox(kHistoryTitle,
                                  "Der Verlauf ist abgeschaltet (RAVELTA_HISTORY=off).");
        return;
    }
    const std::vector<Snapshot> snapshots = ListSnapshots(folder);
    std::vector<Dialogs::HistoryEntry> entries;
    // `entries` is built in the same order as `snapshots`, so the dialog's index points straight
    // back into `snapshots`.
    for (const Snapshot& s : snapshots) entries.push_back({HistoryLine(s), s.locoNumber});
    const int chosen = window.dialogs.ChooseFromHistory(entries);
    // Covers -1 for a cancelled dialog and any index past the end.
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
    // KeepEdits runs before the snapshot's lines replace the window's values.
    KeepEdits(editor);
    editor.controls.SetText(Id::FileStatusText, status);
    ShowCvList(editor, loaded.Value().lines, status);
    MarkKept(editor);
    // The snapshot's file becomes the data sheet's source, as a loaded list would.
    window.sheetSource = SourceOfList(snapshot.path);
}
