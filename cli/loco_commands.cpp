// SPDX-License-Identifier: GPL-3.0-or-later
// The Lokliste from the terminal: the entries, one entry with its timeline, its fields set,
// the restore of an earlier state, and the filing of every transfer under the loco on the
// line.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/cv_report.h"
#include "cli/terminal.h"
#include "cli/transfer_setup.h"
#include "core/system_reason.h"
#include "core/text_ops.h"
#include "files/history.h"
#include "files/loco_store.h"
#include "tasks/difference_words.h"
#include "tasks/loco_timeline.h"
#include "tasks/outcome_words.h"
#include "tasks/snapshots.h"

namespace {

// Turns UTF-8 bytes into a QString for the JSON output, with the length given so embedded NUL
// bytes are kept.
QString Q(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// "2026-12-16T09:10:58+01:00" of a stamp; null for none.
QJsonValue IsoOfStamp(const std::string& stamp) {
    // An entry that was never seen has an empty stamp, which comes out as JSON null rather than as
    // a time.
    if (stamp.empty()) return QJsonValue::Null;
    // SnapshotTimeIso reads the time from a snapshot's path, so a throwaway Snapshot gets a file
    // name built from the stamp.
    Snapshot s;
    s.path = SnapshotFileName(stamp, 0, SnapshotKind::Read);
    return Q(SnapshotTimeIso(s));
}

// Warns about each entry file the store could not take, so the user knows the listing is short of
// it. The reason is the read failure when there is one, otherwise the damage text, prefixed with
// "Zeile N: " only when a line number above zero is known. Store problems are reported afterwards
// as Lokliste not saved.
void SayDamage(const LocoStore& store) {
    for (const DamagedEntry& d : store.Damaged()) {
        std::string why =
            d.readFail
                ? FailureWords(*d.readFail)
                : (d.damage.line > 0 ? "Zeile " + NumberText(d.damage.line) + ": " + d.damage.what
                                     : d.damage.what);
        PrintError("Warnung: " + Shown(d.path) + ": beschädigt (" + why +
                   "); dieser Eintrag fehlt in der Lokliste");
    }
    for (const Failure& f : store.Problems())
        PrintError("Warnung: Lokliste nicht gespeichert: " + PathFailureWords(f));
}

// Every command that lists or edits the Lokliste opens it here, so damage is reported before any
// output of the command.
LocoStore OpenStore() {
    LocoStore store = LocoStore::Open();
    SayDamage(store);
    return store;
}

// Quotes each name and joins them with ", ", for example {"A", "B"} gives "A", "B" in quotes; an
// empty list gives an empty string.
std::string NamesText(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "\"" : ", \"") + n + "\"";
    return text;
}

// The one entry the command line names, or nothing when it names none or several (said).
std::optional<LocoEntry> OneEntryOrSay(const LocoStore& store, const std::string& command,
                                       const std::string& named) {
    // The name as typed goes to the store, which matches it as a name, an id or a number.
    const std::vector<LocoEntry> found = store.Find(named);
    if (found.size() == 1) return found.front();
    if (found.empty()) {
        PrintError(command + ": keine Lok " + Shown(named) +
                   " in der Lokliste (ravelta-cli locos zeigt sie)");
        return std::nullopt;
    }
    // Two entries may share a name as well as a number: the id tells them apart.
    std::string names;
    // Each match is listed with its id, which tells two entries apart even when both name and
    // number are the same.
    for (const LocoEntry& e : found)
        names += (names.empty() ? "\"" : ", \"") + e.name + "\" (" + e.id + ")";
    // As the store reads it: digits alone are a loco number.
    const bool number = named.find_first_not_of("0123456789") == std::string::npos;
    // The message asks for a name or id because, with several matches, picking one could show or
    // change the wrong loco.
    PrintError(command + ": mehrere Einträge " +
               (number ? "tragen Loknummer " + named : "heißen \"" + named + "\"") + ": " + names +
               "; den Namen oder die Kennung in Klammern angeben");
    return std::nullopt;
}

// Fields without a value are JSON null (photo, first and last seen). "snapshots" is only the count
// of filed snapshots, and "file" is the entry's own file path.
QJsonObject EntryJson(const LocoStore& store, const LocoEntry& e) {
    QJsonObject o;
    o["number"] = e.number;
    o["name"] = Q(e.name);
    o["id"] = Q(e.id);
    o["notes"] = Q(e.notes);
    o["installation"] = Q(e.installation);
    o["photo"] = e.photo.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(Q(store.PhotoPath(e)));
    o["first_seen"] = IsoOfStamp(e.firstSeen);
    o["last_seen"] = IsoOfStamp(e.lastSeen);
    o["snapshots"] = static_cast<int>(e.snapshots.size());
    o["file"] = Q(store.PathOf(e.id));
    return o;
}

// Writes the indented JSON bytes straight to stdout, with no further terminal formatting.
void PrintJson(const QJsonDocument& document) {
    const QByteArray bytes = document.toJson(QJsonDocument::Indented);
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

// The switch covers every kind. The "read" after it answers only a value outside the enumeration.
const char* KindKey(TimelineKind kind) {
    switch (kind) {
        case TimelineKind::Read:
            return "read";
        case TimelineKind::Write:
            return "write";
        case TimelineKind::WindowEdit:
            return "window";
    }
    return "read";
}

// Pads on the right to a width in characters by counting every byte that is not a UTF-8
// continuation byte (10xxxxxx). For example, "Lokführer" is 10 bytes but 9 characters, so a width
// of 12 adds 3 spaces. A text already at or beyond the width is returned unchanged, never cut.
std::string Padded(std::string text, std::size_t width) {
    // Columns count characters, not bytes: "ä" is two bytes.
    std::size_t chars = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    if (chars < width) text.append(width - chars, ' ');
    return text;
}

// Said once a run: a write turned down for a double-header and the filing of its read
// afterwards name the same entries.
void SayDoubleHeader(int number, const std::vector<std::string>& names, const std::string& tail) {
    // The set lives for the whole process. insert gives false for a number already said, so
    // SayUntold and FileNewSnapshots never repeat the message for the same loco number.
    static std::set<int> said;
    if (!said.insert(number).second) return;
    PrintError("mehrere Einträge tragen Loknummer " + NumberText(number) + ": " + NamesText(names) +
               "; --lok NAME sagt, zu welcher Lok dieser Vorgang gehört" + tail);
}

// The snapshots a transfer left, filed under the entry of the loco on the line; gives the
// exit code of the filing (2 when a double-header needs --lok).
int FileNewSnapshots(const std::set<std::string>& before, const std::string& chosen,
                     const std::string& reason = {}) {
    // With the history or the Lokliste switched off there is nothing to file, and the filing
    // counts as done.
    const std::string history = HistoryFolder();
    if (history.empty() || LocoFolder().empty()) return kExitOk;
    // Only names missing from the set taken before the transfer are new. They are grouped by the
    // loco number their snapshot gives, and a name SnapshotOfName cannot read is left out.
    std::map<int, std::vector<std::string>> byNumber;
    for (const std::string& name : SnapshotNamesIn(history))
        if (before.count(name) == 0)
            if (const auto s = SnapshotOfName(history, name))
                byNumber[s->locoNumber].push_back(name);
    LocoStore store = LocoStore::Open(LocoFolder(), history, false);
    SayDamage(store);
    int code = kExitOk;
    for (const auto& [number, names] : byNumber) {
        // chosen is a --lok name or an entry id, and picks among entries that share the number.
        const Result<LocoStore::LineEntry> line = store.EntryForLine(number, chosen);
        // A failure for one loco number is warned about and the others are still filed; the exit
        // code stays as it is.
        if (!line) {
            PrintError("Warnung: Lokliste nicht gespeichert: " + PathFailureWords(line.Why()));
            continue;
        }
        // No single entry could be chosen, so these names are left unfiled and the whole filing
        // ends with kExitTrouble.
        if (!line.Value().entry) {
            SayDoubleHeader(number, line.Value().sharing, "");
            code = kExitTrouble;
            continue;
        }
        const Result<LocoEntry> filed = store.File(line.Value().entry->id, names);
        if (!filed) {
            PrintError("Warnung: Lokliste nicht gespeichert: " + PathFailureWords(filed.Why()));
            continue;
        }
        // The reason goes with the write among the new snapshots, never onto a read.
        for (const std::string& name : names)
            if (!reason.empty() && name.ends_with("_written.txt"))
                (void)store.SetReason(filed.Value().id, name.substr(0, 23), reason);
    }
    // What the history held before this program ever kept a Lokliste, and what a double-
    // header left unfiled, goes by the usual rule.
    store.FileNew();
    return code;
}

// Taken just before a transfer, so that FileNewSnapshots afterwards can tell which snapshots that
// transfer made.
std::set<std::string> NamesNow() {
    const std::vector<std::string> names = SnapshotNamesIn(HistoryFolder());
    return {names.begin(), names.end()};
}

}  // namespace

// Gives true when the history or the Lokliste is off, or when no entry sharing the number is left
// undecided by lok.
bool EntryTold(int number, const std::string& lok) {
    if (HistoryFolder().empty() || LocoFolder().empty()) return true;
    return LocoStore::Open(LocoFolder(), HistoryFolder(), false).SharingUntold(number, lok).empty();
}

// Always gives kExitTrouble. Its message uses the same once-per-run set as the filing's message,
// so a later filing does not repeat it.
int SayUntold(int number, const std::string& lok) {
    const LocoStore store = LocoStore::Open(LocoFolder(), HistoryFolder(), false);
    SayDoubleHeader(number, store.SharingUntold(number, lok), "; nichts geschrieben");
    return kExitTrouble;
}

// Files whatever snapshots the command made, whatever its outcome. The command's own failure code
// wins; otherwise the filing's code is returned.
int RunAndFile(const Invocation& call, int (*run)(const Invocation&)) {
    const std::set<std::string> before = NamesNow();
    const int code = run(call);
    // An undo says so in the loco's timeline, which otherwise shows it as any write.
    const int filed = FileNewSnapshots(
        before, call.lok,
        call.command == "undo" && code == kExitOk ? "Letztes Schreiben rückgängig gemacht" : "");
    return code != kExitOk ? code : filed;
}

int LocosCommand(const Invocation& call) {
    const LocoStore store = OpenStore();
    if (call.json) {
        QJsonArray list;
        for (const LocoEntry& e : store.Entries()) list.append(EntryJson(store, e));
        PrintJson(QJsonDocument(list));
        return kExitOk;
    }
    if (store.Entries().empty()) {
        if (!call.quiet)
            PrintNote("Die Lokliste ist leer (" + Shown(store.Folder()) +
                      "); jedes Lesen und Schreiben trägt die Lok ein.");
        return kExitOk;
    }
    for (const LocoEntry& e : store.Entries()) {
        // "  23  Rote Diesel           2026-12-16 09:10   14 Schnappschüsse"
        std::string number = NumberText(e.number);
        // Right-aligns the number to four columns, so "23" becomes "  23". A longer number is left
        // as it is.
        number.insert(0, number.size() < 4 ? 4 - number.size() : 0, ' ');
        // StampMinute is applied only to a non-empty stamp.
        const std::string seen = e.lastSeen.empty() ? "nie gesehen" : StampMinute(e.lastSeen);
        const std::size_t count = e.snapshots.size();
        PrintLine(number + "  " + Padded(e.name, 24) + "  " + Padded(seen, 16) + "  " +
                  NumberText(static_cast<int>(count)) +
                  (count == 1 ? " Schnappschuss" : " Schnappschüsse"));
    }
    return kExitOk;
}

namespace {

// The entry is taken by value and changed in memory before a single Save. An empty new name is
// refused before anything is saved.
int SetFields(const Invocation& call, LocoStore& store, LocoEntry entry) {
    if (call.setName) {
        if (call.setName->empty()) {
            PrintError("loco: der Name ist leer");
            return kExitTrouble;
        }
        entry.name = *call.setName;
    }
    if (call.setNotes) {
        // "\n" typed on the command line stands for a new line of the notes.
        std::string notes = *call.setNotes;
        // The search goes on from the replaced position. Because the new line is one character and
        // no backslash, a typed "a\nb" becomes "a", a line break and "b".
        for (std::size_t at = notes.find("\\n"); at != std::string::npos;
             at = notes.find("\\n", at))
            notes.replace(at, 2, "\n");
        entry.notes = notes;
    }
    if (call.setInstallation) entry.installation = *call.setInstallation;
    const Result<LocoEntry> saved = store.Save(entry);
    if (!saved) {
        PrintError("loco: " + PathFailureWords(saved.Why()));
        return kExitTrouble;
    }
    // The photo is set only after the other fields are saved, so a bad image still leaves the
    // name, notes and installation stored.
    if (call.setPhoto) {
        const Result<LocoEntry> photo = store.SetPhoto(entry.id, *call.setPhoto);
        if (!photo) {
            const Failure& why = photo.Why();
            // EINVAL on the photo's own path means the file was read but is not an image the store
            // takes. Any other failure is told in the usual words.
            PrintError("loco: " + Shown(*call.setPhoto) + ": " +
                       (why.systemError == EINVAL && why.path == *call.setPhoto
                            ? std::string("kein PNG- oder JPEG-Bild")
                            : FailureWords(why)));
            return kExitTrouble;
        }
    }
    if (!call.quiet) PrintNote("Gespeichert: " + Shown(store.PathOf(entry.id)));
    return kExitOk;
}

}  // namespace

int LocoCommand(const Invocation& call) {
    LocoStore store = OpenStore();
    // The first positional argument names the entry.
    const std::optional<LocoEntry> entry = OneEntryOrSay(store, "loco", call.files[0]);
    if (!entry) return kExitTrouble;
    // Any setter turns the command into an edit; otherwise the entry and its timeline are shown.
    if (call.setName || call.setNotes || call.setInstallation || call.setPhoto)
        return SetFields(call, store, *entry);
    const Timeline timeline = LocoTimeline(store.History(), *entry);
    if (call.json) {
        QJsonObject o = EntryJson(store, *entry);
        QJsonArray events;
        for (const TimelineEvent& ev : timeline.events) {
            QJsonObject e;
            e["time"] = IsoOfStamp(ev.stamp);
            e["kind"] = KindKey(ev.kind);
            e["cvs"] = ev.cvs;
            QJsonArray changes;
            for (const std::string& c : ev.changes) changes.append(Q(c));
            e["changes"] = changes;
            e["reason"] =
                ev.reason.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(Q(ev.reason));
            QJsonArray files;
            for (const Snapshot& s : ev.snapshots) files.append(Q(s.path));
            e["files"] = files;
            events.append(e);
        }
        o["timeline"] = events;
        PrintJson(QJsonDocument(o));
        return kExitOk;
    }
    const LocoEntry& e = *entry;
    PrintLine("Name: " + e.name);
    PrintLine("Lok: " + NumberText(e.number));
    if (!e.notes.empty()) {
        std::size_t from = 0;
        // Prints one "Notiz:" line per line of the notes. Testing from <= size keeps a trailing
        // empty line: "a\n" prints "a", then an empty "Notiz: " line, after which from is 3 and
        // the loop stops.
        while (from <= e.notes.size()) {
            const std::size_t end = std::min(e.notes.find('\n', from), e.notes.size());
            PrintLine("Notiz: " + e.notes.substr(from, end - from));
            from = end + 1;
        }
    }
    if (!e.installation.empty()) PrintLine("Einbau: " + e.installation);
    if (!e.photo.empty()) PrintLine("Foto: " + Shown(store.PhotoPath(e)));
    PrintLine("Zuerst gesehen: " + (e.firstSeen.empty() ? "nie" : StampMinute(e.firstSeen)));
    PrintLine("Zuletzt gesehen: " + (e.lastSeen.empty() ? "nie" : StampMinute(e.lastSeen)));
    PrintLine("Datei: " + Shown(store.PathOf(e.id)));
    PrintLine("");
    PrintLine(timeline.events.empty() ? "Verlauf: leer" : "Verlauf, das Neueste zuerst:");
    for (const TimelineEvent& ev : timeline.events) {
        // An event with no snapshot shows its raw stamp instead of the snapshot's time.
        std::string when = ev.snapshots.empty() ? ev.stamp : SnapshotWhen(ev.snapshots.front());
        PrintLine(when + "  " + Padded(TimelineKindWords(ev.kind), 12) + CvCountWords(ev.cvs));
        for (const std::string& c : ev.changes) PrintLine("    " + c);
        if (!ev.reason.empty()) PrintLine("    Grund: " + ev.reason);
    }
    for (const std::string& path : timeline.unreadable)
        PrintError("Warnung: " + Shown(path) + ": lässt sich nicht lesen; fehlt im Verlauf");
    return kExitOk;
}

int RestoreCommand(const Invocation& call) {
    // --before must parse as "JJJJ-MM-TT HH:MM"; anything else stops before the store or the port
    // is touched.
    const std::optional<std::string> limit = StampLimitOfMinute(call.before);
    if (!limit) {
        PrintError("restore: --before braucht \"JJJJ-MM-TT HH:MM\" (nicht " + Shown(call.before) +
                   ")");
        return kExitTrouble;
    }
    const LocoStore store = OpenStore();
    const std::optional<LocoEntry> entry = OneEntryOrSay(store, "restore", call.files[0]);
    if (!entry) return kExitTrouble;
    const Timeline timeline = LocoTimeline(store.History(), *entry);
    const CvListContent state = StateBefore(timeline, *limit);
    // The name is added only when it differs from the default name for that number.
    const std::string which =
        "Lok " + NumberText(entry->number) +
        (entry->name != DefaultLocoName(entry->number) ? " (\"" + entry->name + "\")"
                                                       : std::string());
    // A state that names no CV means the timeline knows nothing before the limit, so nothing is
    // sent.
    if (state.named.none()) {
        PrintError("restore: von " + which + " ist vor " + call.before +
                   " kein Stand bekannt; nichts geschrieben");
        return kExitTrouble;
    }
    // The report path is checked before the port is opened, so a transfer is never made whose
    // report cannot be saved.
    if (!call.report.empty() && !WritableOrSay(call.report)) return kExitTrouble;

    // The names taken here let the snapshots of this transfer be filed under the named entry
    // below.
    const std::set<std::string> before = NamesNow();
    TransferSetUp line(call);
    // The entry is the one the command line named, whoever shares its number.
    line.options.canFile = {};
    std::vector<std::string> review;
    const RestoreOutcome restore = Restore(
        line.session, line.options, entry->number, state, line.events.StopToken(),
        [&](const TaskQuestion& question) {
            // Only a question about changes is answered. Its answer is --yes, and the lines are
            // kept to be printed after the transfer.
            const auto* changes = std::get_if<Question::Changes>(&question);
            if (changes == nullptr) return false;  // another loco: never
            // In the words the window's "Nur Änderungen schreiben" asks with.
            review = GroupedDifferenceLines(changes->changes, {"Stand", "Lokfahrtregler"});
            for (const int cv : changes->unread)
                review.push_back("CV " + NumberText(cv) +
                                 ": nicht lesbar; wird nur geschrieben, wenn der Lokfahrtregler "
                                 "den alten Wert zeigt");
            return call.yes;
        });
    EndTask(line, restore);
    const TransferResult& result = restore.transfer;
    // A nonzero transfer outcome returns at once, before this transfer's snapshots are filed.
    if (const int code = TransferOutcome(result, TransferCommand::WriteChanged, call.port,
                                         call.report, line.events.Lines()))
        return code;
    const std::string reason = "Stand vor " + call.before + " wiederhergestellt";
    // Filing comes before the checks below, so the snapshots of a refused write or of another loco
    // on the controller are filed too. The reason goes only onto a written snapshot.
    const int filed = FileNewSnapshots(before, entry->id, reason);
    // controllerLoco below zero means the loco number could not be read at all.
    if (restore.otherLoco) {
        PrintError(restore.controllerLoco < 0
                       ? "restore: die Loknummer des Lokfahrtreglers ließ sich nicht lesen; "
                         "nichts geschrieben"
                       : "restore: auf dem Lokfahrtregler ist Lok " +
                             NumberText(restore.controllerLoco) + ", nicht " + which +
                             "; nichts geschrieben");
        return kExitFailed;
    }
    // The changes are shown whenever --yes is missing, even under --quiet, because the user must
    // see what --yes would write.
    if (!call.quiet || !call.yes)
        for (const std::string& change : review) PrintNote(change);
    if (restore.refused) {
        PrintError("restore: nichts geschrieben; --yes schreibt diese Änderungen");
        return kExitFailed;
    }
    if (!result.failedCvs.empty()) {
        // A CV the controller never showed was not written: said as such, not as a verify.
        for (const std::string& failure : WriteFailureLines(result)) PrintError(failure);
        return kExitFailed;
    }
    if (!call.quiet) {
        if (restore.writtenCvs.empty())
            PrintNote(kNothingDiffers);
        else
            PrintNote(CvCountWords(static_cast<int>(restore.writtenCvs.size())) +
                      " geschrieben und geprüft (" + which + ", Stand vor " + call.before +
                      "): CV " + RangesText(restore.writtenCvs));
    }
    // On success the filing's code is returned, so a loco number shared by entries still ends with
    // kExitTrouble.
    return filed;
}
