// SPDX-License-Identifier: GPL-3.0-or-later
// The history from the terminal: the list of snapshots, and undo, which puts back what
// the newest write overwrote.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <set>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/terminal.h"
#include "cli/transfer_setup.h"
#include "core/system_reason.h"
#include "core/text_ops.h"
#include "files/history.h"
#include "files/loco_store.h"
#include "tasks/outcome_words.h"
#include "tasks/snapshots.h"
#include "tasks/undo_task.h"

namespace {

// The path as JSON takes it: UTF-8 as it stands, other bytes as Latin-1 would read them.
QString PathString(const std::string& bytes) {
    const QString utf8 = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (utf8.toUtf8() == QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))
        return utf8;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The widest kind, "vor dem Schreiben", in characters: the columns line up.
constexpr std::size_t kKindWidth = 17;

}  // namespace

namespace {

// The snapshots of the loco --loco names: by number those its file names give and those the
// Lokliste filed under an entry of that number (adopted from before the list was kept); by
// name those of that entry. Gives false, having said why, when no entry has the name.
bool LocoSnapshots(const Invocation& call, const std::string& folder,
                   std::vector<Snapshot>& snapshots) {
    if (call.loco < 0 && call.locoName.empty()) {
        snapshots = ListSnapshots(folder);
        return true;
    }
    const LocoStore store = LocoStore::Open(LocoFolder(), folder);
    const std::vector<LocoEntry> entries =
        store.Find(call.locoName.empty() ? NumberText(call.loco) : call.locoName);
    if (entries.empty() && !call.locoName.empty()) {
        PrintError("history: keine Lok " + Shown(call.locoName) +
                   " in der Lokliste (ravelta-cli locos zeigt sie)");
        return false;
    }
    std::set<std::string> filed;
    for (const LocoEntry& e : entries) filed.insert(e.snapshots.begin(), e.snapshots.end());
    for (Snapshot& s : ListSnapshots(folder)) {
        const std::string name = s.path.substr(s.path.rfind('/') + 1);
        if (filed.count(name) != 0 || (call.locoName.empty() && s.locoNumber == call.loco))
            snapshots.push_back(std::move(s));
    }
    return true;
}

}  // namespace

int HistoryCommand(const Invocation& call) {
    const std::string folder = HistoryFolder();
    std::vector<Snapshot> snapshots;
    if (!LocoSnapshots(call, folder, snapshots)) return kExitTrouble;
    if (call.json) {
        QJsonArray list;
        for (const Snapshot& s : snapshots) {
            QJsonObject entry;
            entry["time"] = QString::fromStdString(SnapshotTimeIso(s));
            entry["kind"] = SnapshotKindName(s.kind);
            entry["loco_number"] = s.locoNumber;
            entry["cvs"] = s.cvs;
            entry["file"] = PathString(s.path);
            list.append(entry);
        }
        const QByteArray bytes = QJsonDocument(list).toJson(QJsonDocument::Indented);
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        return kExitOk;
    }
    if (folder.empty()) {
        if (!call.quiet) PrintNote("Der Verlauf ist abgeschaltet (RAVELTA_HISTORY=off).");
        return kExitOk;
    }
    if (snapshots.empty()) {
        if (!call.quiet)
            PrintNote("Keine Einträge" +
                      (call.loco >= 0           ? " für Lok " + NumberText(call.loco)
                       : !call.locoName.empty() ? " für " + call.locoName
                                                : std::string()) +
                      " im Verlauf (" + Shown(folder) + ").");
        return kExitOk;
    }
    for (const Snapshot& s : snapshots) {
        // "2026-12-16 09:10:58  vor dem Schreiben  Lok 12   128 CVs  /home/…"
        const std::string time = SnapshotWhen(s);
        std::string kind = SnapshotKindWords(s.kind);
        kind.resize(kKindWidth, ' ');
        std::string loco = "Lok " + NumberText(s.locoNumber);
        loco.resize(8, ' ');
        std::string cvs = CvCountWords(s.cvs);
        cvs.insert(0, cvs.size() < 8 ? 8 - cvs.size() : 0, ' ');
        PrintLine(time + "  " + kind + "  " + loco + cvs + "  " + Shown(s.path));
    }
    return kExitOk;
}

int UndoCommand(const Invocation& call) {
    // Whether there is anything to undo at all is known before the port; whose write it is,
    // only from the loco on the line.
    if (const UndoPlan any = FindUndo(HistoryFolder()); !AnyWriteToUndo(any)) {
        PrintError(Shown(NothingToUndoWords(any)));
        return kExitTrouble;
    }
    if (!call.report.empty() && !WritableOrSay(call.report)) return kExitTrouble;

    TransferSetUp line(call);
    const UndoOutcome undo = Undo(line.session, line.options, line.events.StopToken(),
                                  [&](const TaskQuestion&) { return call.force; });
    EndTask(line, undo);
    const TransferResult& result = undo.transfer;
    if (const int code = TransferOutcome(result, TransferCommand::WriteChanged, call.port,
                                         call.report, line.events.Lines()))
        return code;
    if (undo.unfiledLoco) return SayUntold(*undo.unfiledLoco, call.lok);
    // The loco on the line has no write to undo, or its snapshots cannot be read.
    if (const std::string why = NothingToUndoWords(undo.plan); !why.empty()) {
        PrintError(Shown(why));
        return undo.plan.finding == UndoFinding::OtherLoco ? kExitFailed : kExitTrouble;
    }
    if (undo.refused) {
        PrintError(NotAsWrittenWords(undo.differing, NewestOtherLoco(undo.plan)) +
                   "; nichts geschrieben, --force schreibt trotzdem");
        return kExitFailed;
    }
    const std::vector<std::string> failures = WriteFailureLines(result);
    if (!call.quiet && failures.empty()) {
        if (undo.writtenCvs.empty() && undo.unknownCvs.empty())
            PrintNote(kNothingDiffers);
        else if (!undo.writtenCvs.empty())
            PrintNote(CvCountWords(static_cast<int>(undo.writtenCvs.size())) +
                      " zurückgeschrieben (" + StateBeforeWords(undo.plan) + "): CV " +
                      RangesText(undo.writtenCvs));
    }
    for (const std::string& failure : failures) PrintError(failure);
    // What the history cannot tell is not put back, and the undo has not done its work.
    if (!undo.unknownCvs.empty()) PrintError(UnknownOldWords(undo.unknownCvs));
    return failures.empty() && undo.unknownCvs.empty() ? kExitOk : kExitFailed;
}
