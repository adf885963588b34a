// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/snapshots.h"

#include <algorithm>

std::vector<Snapshot> ListSnapshots(const std::string& folder, int loco) {
    std::vector<Snapshot> snapshots = ListHistory(folder);
    if (loco >= 0)
        std::erase_if(snapshots, [&](const Snapshot& s) { return s.locoNumber != loco; });
    return snapshots;
}

LoadedSnapshot LoadSnapshot(const Snapshot& snapshot) {
    LoadedSnapshot loaded;
    CvListLoad load = LoadCvListFile(snapshot.path);
    if (!load.ok) {
        loaded.reason = load.reason;
        return loaded;
    }
    loaded.ok = true;
    loaded.content = ContentOfCvList(load.lines);
    loaded.lines = std::move(load.lines);
    return loaded;
}

std::string SnapshotWhen(const Snapshot& snapshot) {
    return SnapshotTimeIso(snapshot).substr(0, 19).replace(10, 1, " ");
}

std::string KeepWindowEdits(const std::string& folder, const CvImage& image) {
    HistoryWriter writer(folder);
    writer.Window(image);
    return writer.Problem();
}
