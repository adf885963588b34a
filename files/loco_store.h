// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Lokliste on disk: one entry file per loco in one folder (the photo a copy beside
// it), each written whole or not at all. A damaged file costs only its own entry and is
// reported with its name; it is never overwritten, so the user can still mend it.
//
// The history's snapshots stay where they are; an entry only names the ones that are its
// own. Opening the store files every snapshot no entry names yet: the first time (no
// "adopted" mark in the folder) by the loco number its content holds in CV 1 and 2, else
// by the number in its file name; after that always by the file name, which a write names
// for the loco on the line. Filing twice files nothing twice.
#include <optional>
#include <string>
#include <vector>

#include "core/failure.h"
#include "files/history.h"
#include "files/loco_entry.h"

// $XDG_DATA_HOME/ravelta/locos, or ~/.local/share/ravelta/locos when that is unset or not
// an absolute path; empty when no home is known.
std::string LocoFolder();

// An entry file that could not be taken: its path and why.
struct DamagedEntry {
    std::string path;
    EntryDamage damage;               // when it was read but holds no entry
    std::optional<Failure> readFail;  // when it could not be read at all
};

// The file names of the snapshots in a history folder, oldest first; quick enough to take
// before and after a transfer to learn which snapshots it left.
std::vector<std::string> SnapshotNamesIn(const std::string& historyFolder);

class LocoStore {
  public:
    // Loads every entry and, with `fileNew`, files the snapshots no entry names yet and
    // saves the entries that changed. Never fails as a whole: what could not be read is in
    // Damaged(), what could not be saved in Problems().
    static LocoStore Open(std::string folder = LocoFolder(), std::string history = HistoryFolder(),
                          bool fileNew = true);

    const std::string& Folder() const { return folder_; }
    const std::string& History() const { return history_; }
    // In the order of the list: by number, then by name, then by id.
    const std::vector<LocoEntry>& Entries() const { return entries_; }
    const std::vector<DamagedEntry>& Damaged() const { return damaged_; }
    const std::vector<Failure>& Problems() const { return problems_; }

    std::optional<LocoEntry> ById(const std::string& id) const;
    std::vector<LocoEntry> WithNumber(int number) const;
    // A loco as a user names it on the command line: a number gives every entry of that
    // number, any other text the entries of that name (exact first, else ignoring case).
    std::vector<LocoEntry> Find(const std::string& numberOrName) const;

    // The entry a transfer of the loco with this number belongs to. None of that number:
    // one is made and saved silently. Several (a double-header on one address): the one
    // `chosen` names (name or id); without it, or when it names none of them, no entry and
    // the names that share the number, for the front end to ask.
    struct LineEntry {
        std::optional<LocoEntry> entry;
        std::vector<std::string> sharing;  // the names, in list order
    };
    Result<LineEntry> EntryForLine(int number, const std::string& chosen = {});
    // The names that share the number when `chosen` names none of their entries, as
    // EntryForLine would give them, without making or saving anything; empty where the
    // entry is told (one entry, none yet, or the one chosen).
    std::vector<std::string> SharingUntold(int number, const std::string& chosen = {}) const;

    // Writes the entry's file whole or not at all and takes it into the list. An entry
    // without an id gets a new one ("lok23", "lok23-2", ...).
    Result<LocoEntry> Save(LocoEntry entry);
    // A copy of a PNG or JPEG file beside the entry, named in it; the old copy goes once
    // the new one is saved. Refuses anything else (FailReason::Other, EINVAL).
    Result<LocoEntry> SetPhoto(const std::string& id, const std::string& sourcePath);
    // The photo's absolute path; empty when the entry has none.
    std::string PhotoPath(const LocoEntry& entry) const;

    // Files history snapshots (their file names) under the entry; first and last seen
    // follow. Names the entry holds already are passed over.
    Result<LocoEntry> File(const std::string& id, const std::vector<std::string>& snapshotNames);
    // Every snapshot of the history that no entry names yet, by the rule above; names of
    // snapshots no longer in the history leave their entries.
    void FileNew();

    // The entry's snapshots as the history lists them, newest first (cvs stays 0); files
    // thinned away since are left out.
    std::vector<Snapshot> SnapshotsOf(const LocoEntry& entry) const;
    // The user's note of one event of the timeline; an empty text removes it.
    Result<LocoEntry> SetReason(const std::string& id, const std::string& stamp,
                                const std::string& reason);

    std::string PathOf(const std::string& id) const;

  private:
    LocoStore(std::string folder, std::string history);
    void Load();
    void Sort();
    void Adopt(bool byContent);
    Status WriteEntry(const LocoEntry& entry);
    std::string NewId(int number) const;
    LocoEntry* Mutable(const std::string& id);

    std::string folder_;
    std::string history_;
    std::vector<LocoEntry> entries_;
    std::vector<DamagedEntry> damaged_;
    std::vector<Failure> problems_;
};
