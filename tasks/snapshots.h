// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history as a user browses it: the snapshots of one loco or of all, and one snapshot
// loaded as the CV list it is.
#include <string>
#include <vector>

#include "files/cv_list_file.h"
#include "files/history.h"

// Newest first; loco < 0: every loco.
std::vector<Snapshot> ListSnapshots(const std::string& folder, int loco = -1);

struct LoadedSnapshot {
    std::vector<std::string> lines;  // the file's lines, as a CV list load gives them
    CvListContent content;
};
Result<LoadedSnapshot> LoadSnapshot(const Snapshot& snapshot);

// "2026-12-16 09:10:58": the snapshot's local time, to the second.
std::string SnapshotWhen(const Snapshot& snapshot);

// Keeps the window's image as a snapshot of its own ("window"), before a read or a load
// replaces edits it holds. Gives why it could not, or nothing.
std::string KeepWindowEdits(const std::string& folder, const CvImage& image);
