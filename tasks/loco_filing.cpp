// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/loco_filing.h"

#include <map>

std::set<std::string> SnapshotNamesBefore(const std::string& historyFolder) {
    // With no history folder there is nothing to compare against, so every snapshot found later
    // counts as new.
    if (historyFolder.empty()) return {};
    const std::vector<std::string> names = SnapshotNamesIn(historyFolder);
    return {names.begin(), names.end()};
}

// Gathers the new snapshots by loco number, then files each number's group under one entry. Names
// that `SnapshotOfName` cannot parse are skipped. Failures are collected, not returned early, so
// one bad number does not stop the others.
FilingOutcome FileNewSnapshots(LocoStore& store, const std::set<std::string>& before,
                               const ChooseLoco& choose) {
    FilingOutcome outcome;
    // With no history, or no folder for the store, nothing is filed and the outcome is empty.
    if (store.History().empty() || store.Folder().empty()) return outcome;
    std::map<int, std::vector<std::string>> byNumber;
    for (const std::string& name : SnapshotNamesIn(store.History()))
        if (before.count(name) == 0)
            if (const std::optional<Snapshot> s = SnapshotOfName(store.History(), name))
                byNumber[s->locoNumber].push_back(name);
    for (const auto& [number, names] : byNumber) {
        Result<LocoStore::LineEntry> line = store.EntryForLine(number);
        // A successful lookup that still has no entry means several entries share the number. It
        // is the only case that asks `choose`.
        if (line && !line.Value().entry && choose) {
            // The names stand in the order of the list, as the entries of the number do;
            // the choice goes by id, since two entries may share a name too.
            const std::vector<LocoEntry> sharing = store.WithNumber(number);
            const int chosen = choose(Question::WhichLoco{number, line.Value().sharing});
            // A negative or out-of-range answer leaves `line` without an entry, so the number ends
            // up in `unchosen`.
            if (chosen >= 0 && chosen < static_cast<int>(sharing.size()))
                line = store.EntryForLine(number, sharing[static_cast<std::size_t>(chosen)].id);
        }
        if (!line) {
            outcome.problems.push_back(line.Why());
            continue;
        }
        if (!line.Value().entry) {
            outcome.unchosen.push_back(number);
            continue;
        }
        if (const Result<LocoEntry> filed = store.File(line.Value().entry->id, names); !filed)
            outcome.problems.push_back(filed.Why());
    }
    return outcome;
}
