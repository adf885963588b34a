// SPDX-License-Identifier: GPL-3.0-or-later
// Wall time of the Lokliste as it grows: 500 entries over 100,000 snapshots opened (the
// first time, when the history is adopted by content, and every time after), and the
// timeline of one loco with 5,000 snapshots assembled. Prints figures; passes or fails
// nothing.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/cv_image.h"
#include "files/cv_list_format.h"
#include "files/history.h"
#include "files/loco_store.h"
#include "tasks/loco_timeline.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// `count` snapshots of loco `loco`, one a minute from a day in 2026: reads of all 128 CVs
// and writes of a few, in turn, as a busy loco's history has them.
void Fill(const fs::path& history, int loco, int count, int day) {
    CvImage image;
    for (int cv = 0; cv < CvCount; ++cv) image.Store(cv, cv * 3);
    image.Store(1, loco % 10);
    image.Store(2, loco / 10);
    const std::string all = CvListFileBytes(image);
    std::bitset<CvCount> few;
    few.set(3).set(6).set(70);
    for (int i = 0; i < count; ++i) {
        char stamp[40];
        std::snprintf(stamp, sizeof stamp, "2026-%02d-%02d_%02d-%02d-00.%03d", 1 + day / 28,
                      1 + day % 28, (i / 60) % 24, i % 60, i / 1440);
        image.Store(3, i);
        if (i % 2 == 0) {
            std::ofstream(history / SnapshotFileName(stamp, loco, SnapshotKind::Read)) << all;
        } else {
            const std::string bytes = CvListFileBytes(image, few);
            std::ofstream(history / SnapshotFileName(stamp, loco, SnapshotKind::BeforeWrite))
                << bytes;
            std::ofstream(history / SnapshotFileName(stamp, loco, SnapshotKind::Written)) << bytes;
        }
    }
}

}  // namespace

int main() {
    {
        TempFolder root;
        const fs::path history = root.path / "history";
        const fs::path locos = root.path / "locos";
        fs::create_directories(history);
        // 500 locos, 200 files each: 100,000 snapshots.
        for (int loco = 0; loco < 500; ++loco) Fill(history, loco, 134, loco % 300);
        std::size_t files = 0;
        for (auto it = fs::directory_iterator(history); it != fs::directory_iterator(); ++it)
            ++files;
        auto start = Clock::now();
        const LocoStore first = LocoStore::Open(locos.string(), history.string());
        const double adopted = Since(start);
        start = Clock::now();
        const LocoStore again = LocoStore::Open(locos.string(), history.string());
        const double opened = Since(start);
        std::printf("Lokliste of %zu entries over %zu snapshots\n", again.Entries().size(), files);
        std::printf("  first start, history adopted by content: %.3f s\n", adopted);
        std::printf("  opened again:                            %.3f s (goal under 0.5 s)\n",
                    opened);
        (void)first;
    }
    {
        TempFolder root;
        const fs::path history = root.path / "history";
        fs::create_directories(history);
        Fill(history, 23, 3334, 0);
        const LocoStore store = LocoStore::Open((root.path / "locos").string(), history.string());
        if (store.Entries().empty()) return 1;
        const LocoEntry& entry = store.Entries().front();
        const auto start = Clock::now();
        const Timeline timeline = LocoTimeline(history.string(), entry);
        const double took = Since(start);
        std::printf("timeline of loco 23: %zu snapshots, %zu events: %.3f s (goal under 0.3 s)\n",
                    entry.snapshots.size(), timeline.events.size(), took);
    }
    return 0;
}
