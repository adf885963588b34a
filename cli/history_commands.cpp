// SPDX-License-Identifier: GPL-3.0-or-later
// The history from the terminal: the list of snapshots, and undo, which puts back what
// the newest write overwrote.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

#include "cli/cli_history.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/terminal.h"
#include "core/text_ops.h"
#include "files/cv_list_file.h"
#include "files/history.h"
#include "link/posix_serial.h"
#include "link/sleep_pause.h"

namespace {

std::string CvCountWords(int n) { return NumberText(n) + (n == 1 ? " CV" : " CVs"); }

// The path as JSON takes it: UTF-8 as it stands, other bytes as Latin-1 would read them.
QString PathString(const std::string& bytes) {
    const QString utf8 = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (utf8.toUtf8() == QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))
        return utf8;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The newest write in the history: its "written" snapshot and the "before-write" one of
// the same time.
struct LastWrite {
    const Snapshot* written = nullptr;
    const Snapshot* before = nullptr;
};
LastWrite FindLastWrite(const std::vector<Snapshot>& snapshots) {
    LastWrite last;
    for (const Snapshot& s : snapshots) {
        if (s.kind != SnapshotKind::Written) continue;
        last.written = &s;
        break;
    }
    if (!last.written) return last;
    for (const Snapshot& s : snapshots)
        if (s.kind == SnapshotKind::BeforeWrite && s.stamp == last.written->stamp &&
            s.locoNumber == last.written->locoNumber)
            last.before = &s;
    return last;
}

std::optional<CvListContent> LoadSnapshot(const Snapshot& snapshot) {
    const CvListLoad load = LoadCvListFile(snapshot.path);
    if (!load.ok) {
        PrintError(Shown(snapshot.path) + ": lässt sich nicht lesen: " + Utf8(load.reason));
        return std::nullopt;
    }
    return ContentOfCvList(load.lines);
}

// "2026-12-16 09:10:58"
std::string When(const Snapshot& s) { return SnapshotTimeIso(s).substr(0, 19).replace(10, 1, " "); }

}  // namespace

int HistoryCommand(const Invocation& call) {
    const std::string folder = HistoryFolder();
    std::vector<Snapshot> snapshots = ListHistory(folder);
    if (call.loco >= 0)
        std::erase_if(snapshots, [&](const Snapshot& s) { return s.locoNumber != call.loco; });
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
        if (!call.quiet) PrintNote("Die Historie ist abgeschaltet (RAVELTA_HISTORY=off).");
        return kExitOk;
    }
    if (snapshots.empty()) {
        if (!call.quiet)
            PrintNote("Keine Einträge" +
                      (call.loco >= 0 ? " für Lok " + NumberText(call.loco) : std::string()) +
                      " in der Historie (" + Shown(folder) + ").");
        return kExitOk;
    }
    for (const Snapshot& s : snapshots) {
        // "2026-12-16 09:10:58  before-write  Lok 12   128 CVs  /home/…"
        const std::string time = When(s);
        std::string kind = SnapshotKindName(s.kind);
        kind.resize(12, ' ');
        std::string loco = "Lok " + NumberText(s.locoNumber);
        loco.resize(8, ' ');
        std::string cvs = CvCountWords(s.cvs);
        cvs.insert(0, cvs.size() < 8 ? 8 - cvs.size() : 0, ' ');
        PrintLine(time + "  " + kind + "  " + loco + cvs + "  " + Shown(s.path));
    }
    return kExitOk;
}

int UndoCommand(const Invocation& call) {
    const std::string folder = HistoryFolder();
    if (folder.empty()) {
        PrintError(
            "die Historie ist abgeschaltet (RAVELTA_HISTORY=off); nichts rückgängig zu machen");
        return kExitTrouble;
    }
    const std::vector<Snapshot> snapshots = ListHistory(folder);
    const LastWrite last = FindLastWrite(snapshots);
    if (!last.written || !last.before) {
        PrintError("kein Schreibvorgang in der Historie (" + Shown(folder) +
                   "); nichts rückgängig zu machen");
        return kExitTrouble;
    }
    const auto written = LoadSnapshot(*last.written);
    const auto before = LoadSnapshot(*last.before);
    if (!written || !before) return kExitTrouble;
    if (before->named.none()) {
        PrintError(Shown(last.before->path) + ": nennt keine CV; nichts rückgängig zu machen");
        return kExitTrouble;
    }
    if (!call.report.empty() && !WritableOrSay(call.report)) return kExitTrouble;

    std::vector<int> chosen;
    for (int cv = 0; cv < CvCount; ++cv)
        if (before->named[static_cast<std::size_t>(cv)]) chosen.push_back(cv);
    // The controller must still hold what that write wrote: else another loco is on the
    // line, or it was changed since, and the old values would land where they do not belong.
    std::vector<int> differing;
    const auto holdsTheWrite = [&](const CvImage& read, const std::vector<int>& unread) {
        for (int cv = 0; cv < CvCount; ++cv) {
            if (!written->named[static_cast<std::size_t>(cv)]) continue;
            const bool lost = std::find(unread.begin(), unread.end(), cv) != unread.end();
            if (lost || read.Read(cv) != written->image.Read(cv)) differing.push_back(cv);
        }
        return differing.empty() || call.force;
    };

    PosixSerial serial;
    SleepPause pause;
    InterruptAsStop interrupts;
    TerminalEvents events(!call.quiet);
    // What the controller holds after the undo, so that its snapshot names the loco
    // number the controller then has.
    CvImage after = written->image;
    for (const int cv : chosen) after.Store(cv, before->image.Read(cv));
    CliHistory history(after, before->named);
    events.Also(history.Sink());
    TransferSession session(serial, pause, events.Sink());
    session.UseFastPace(call.fast);
    const ChangedWriteResult changed = WriteChangedCvs(
        session, call.port, before->image, chosen, events.StopToken(), call.retries, holdsTheWrite);
    events.EndProgress();
    history.Finish();
    const TransferResult& result = changed.transfer;
    if (const int code = TransferOutcome(result, TransferCommand::WriteChanged, call.port,
                                         call.report, events.Lines()))
        return code;
    if (changed.refused) {
        PrintError("der Lokfahrtregler hält nicht, was zuletzt geschrieben wurde (abweichend: CV " +
                   RangesText(differing) + "); nichts geschrieben, --force schreibt trotzdem");
        return kExitFailed;
    }
    if (!result.failedCvs.empty()) {
        PrintError("Prüfung fehlgeschlagen für " +
                   CvCountWords(static_cast<int>(result.failedCvs.size())) + ": CV " +
                   CvNumbers(result.failedCvs));
        return kExitFailed;
    }
    if (call.quiet) return kExitOk;
    if (changed.writtenCvs.empty())
        PrintNote("Keine CV weicht ab; nichts geschrieben.");
    else
        PrintNote(CvCountWords(static_cast<int>(changed.writtenCvs.size())) +
                  " zurückgeschrieben (Stand vor dem Schreiben am " + When(*last.written) +
                  "): CV " + RangesText(changed.writtenCvs));
    return kExitOk;
}
