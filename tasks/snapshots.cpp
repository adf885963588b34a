// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/snapshots.h"

#include <algorithm>

std::vector<Snapshot> ListSnapshots(const std::string& folder, int loco) {
    std::vector<Snapshot> snapshots = ListHistory(folder);
    // A negative loco keeps the whole history. Any other number drops the snapshots filed under a
    // different loco, and the rest keep the order ListHistory gave them.
    if (loco >= 0)
        std::erase_if(snapshots, [&](const Snapshot& s) { return s.locoNumber != loco; });
    return snapshots;
}

Result<LoadedSnapshot> LoadSnapshot(const Snapshot& snapshot) {
    Result<std::vector<std::string>> lines = LoadCvListFile(snapshot.path);
    if (!lines) return lines.Why();
    LoadedSnapshot loaded;
    // The content is derived while the lines are still in place, because the move on the next line
    // takes them out of the result.
    loaded.content = ContentOfCvList(lines.Value());
    loaded.lines = std::move(lines.Value());
    return loaded;
}

std::string SnapshotWhen(const Snapshot& snapshot) {
    // Keeps the first 19 characters of the ISO time (date and time to the second) and puts a space
    // in place of the separator at index 10.
    return SnapshotTimeIso(snapshot).substr(0, 19).replace(10, 1, " ");
}

std::optional<Failure> KeepWindowEdits(const std::string& folder, const CvImage& image) {
    HistoryWriter writer(folder);
    writer.Window(image);
    return writer.Problem();
}
