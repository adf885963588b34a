// SPDX-License-Identifier: GPL-3.0-or-later
// The Lokliste's window with many locos: how long "Lokliste..." takes until the window
// shows the list and the first loco's timeline, and how long each key typed into the search
// takes until the table shows what it finds. Prints figures; passes or fails nothing.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings.h"
#include "files/cv_list_format.h"
#include "files/history.h"
#include "files/loco_store.h"
#include "gui/dialogs/loco_list_window.h"
#include "gui/dialogs/loco_table_model.h"
#include "gui/handlers/handlers.h"
#include "gui/program.h"
#include "tasks/loco_timeline.h"
#include "tests/support/gui_harness.h"
#include "tests/support/temp_folder.h"

namespace {
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// `perEntry` snapshots of each entry's loco: a read of all CVs, then writes of one CV each.
void MakeHistory(LocoStore& store, int perEntry) {
    const auto start = std::chrono::system_clock::now() - std::chrono::hours(24 * 30);
    CvImage all;
    std::bitset<CvCount> one;
    one.set(Cv::Inertia);
    long made = 0;
    for (const LocoEntry& entry : store.Entries()) {
        std::vector<std::string> names;
        for (int i = 0; i < perEntry; ++i) {
            const std::string stamp = HistoryStamp(start + std::chrono::milliseconds(++made * 10));
            const SnapshotKind kind = i == 0 ? SnapshotKind::Read : SnapshotKind::Written;
            all.Store(Cv::Inertia, i % 50);
            const std::string name = SnapshotFileName(stamp, entry.number, kind);
            std::ofstream(store.History() + "/" + name, std::ios::binary)
                << (i == 0 ? CvListFileBytes(all) : CvListFileBytes(all, one));
            names.push_back(name);
        }
        store.File(entry.id, names);
    }
}
}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 500;
    const int snapshots = argc > 2 ? std::atoi(argv[2]) : 100'000;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    TempFolder data, state;
    setenv("XDG_DATA_HOME", data.path.c_str(), 1);
    setenv("XDG_STATE_HOME", state.path.c_str(), 1);
    std::filesystem::create_directories(HistoryFolder());

    auto start = Clock::now();
    {
        LocoStore store = LocoStore::Open(LocoFolder(), HistoryFolder());
        for (int i = 0; i < entries; ++i) {
            LocoEntry e;
            e.number = i % 100;
            e.name = "Lok " + std::to_string(i);
            e.notes = i == entries / 2 ? "Rote Diesel, Motor im März getauscht"
                                       : "Notiz zur Lok " + std::to_string(i);
            store.Save(e);
        }
        MakeHistory(store, std::max(1, snapshots / std::max(1, entries)));
    }
    std::printf("made %d entries and %d snapshots in %.0f ms\n", entries, snapshots,
                Milliseconds(start));

    // The parts of the opening on their own: the store read, one loco's timeline.
    start = Clock::now();
    const LocoStore store = LocoStore::Open(LocoFolder(), HistoryFolder());
    std::printf("the store alone opens:     %.1f ms\n", Milliseconds(start));
    start = Clock::now();
    const Timeline timeline = LocoTimeline(store.History(), store.Entries().front());
    std::printf("one timeline alone:        %.1f ms (%zu events)\n", Milliseconds(start),
                timeline.events.size());

    GuiHarness h;
    start = Clock::now();
    LocoListClicked(h.window());
    QCoreApplication::processEvents();
    LocoListWindow* w = h.program().locoList();
    std::printf("Lokliste opens:            %.1f ms (%d rows, the first loco's timeline shown)\n",
                Milliseconds(start), w->Model().rowCount());

    QLineEdit* search = nullptr;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (e->accessibleName() == "Suchen") search = e;
    double slowest = 0;
    // One word that one loco's notes hold, and a text most rows hold, narrowed key by key;
    // a key that changes the loco chosen also shows that loco's timeline.
    for (const char* word : {"Diesel", "Lok 12"}) {
        for (const char* typed = word; *typed; ++typed) {
            start = Clock::now();
            QTest::keyClick(search, *typed);
            QCoreApplication::processEvents();
            const double ms = Milliseconds(start);
            slowest = std::max(slowest, ms);
            std::printf("  typed \"%s\": %.1f ms, %d rows shown\n",
                        search->text().toUtf8().constData(), ms, w->Proxy().rowCount());
        }
        start = Clock::now();
        search->clear();
        QCoreApplication::processEvents();
        const double ms = Milliseconds(start);
        slowest = std::max(slowest, ms);
        std::printf("  search emptied: %.1f ms, %d rows shown\n", ms, w->Proxy().rowCount());
    }
    std::printf("slowest key of the search: %.1f ms\n", slowest);
    return 0;
}
