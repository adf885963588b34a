// SPDX-License-Identifier: GPL-3.0-or-later
// Load time and peak memory of a 1,000,000-line CV list through the real LoadCvList on
// the offscreen window. Prints figures; passes or fails nothing.
#include <sys/resource.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/text_ops.h"
#include "files/cv_list_format.h"
#include "gui/handlers/handlers.h"
#include "tests/support/gui_harness.h"

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

std::string ListBytes(int lines) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(lines) * 13);
    for (int i = 0; i < lines; ++i) {
        bytes += FormatCvListLine(i % CvCount, (i * 7) % 256);
        bytes += "\r\n";
    }
    return bytes;
}
}  // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);

    QTemporaryDir dir;
    const std::string path = dir.filePath("gross.txt").toStdString();
    const std::string bytes = ListBytes(lines);
    {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("CV list: %d lines, %.1f MB\n", lines, static_cast<double>(bytes.size()) / 1e6);

    // The reader alone, without widgets.
    auto start = Clock::now();
    CvImage image;
    std::size_t parsed = 0;
    for (const auto& line : SplitCvListLines(bytes)) parsed += ApplyCvListLine(image, line) ? 1 : 0;
    std::printf("split and parse only:       %.3f s (%zu lines)\n", Seconds(start), parsed);

    GuiHarness h;
    std::printf("peak memory before load:    %ld MB (window built, reader run above)\n",
                PeakMegabytes());

    h.dialogs.answers.push_back(path);
    start = Clock::now();
    LoadCvList(h.window());
    const double loadSeconds = Seconds(start);
    std::printf("LoadCvList:                 %.3f s, items %d\n", loadSeconds,
                h.controls().CountItems(Id::FileCvList));
    std::printf("peak memory after load:     %ld MB\n", PeakMegabytes());

    // Is the list still usable: show it, scroll to the end, pick the last item.
    auto* list = qobject_cast<QAbstractItemView*>(h.Widget(Id::FileCvList));
    start = Clock::now();
    h.controls().SetState(Id::MainTabs, 0);  // the page "PC-Dateien" with the list
    h.Window()->show();
    h.ProcessEvents();
    h.Window()->grab();
    std::printf("show and paint the window:  %.3f s\n", Seconds(start));
    if (list != nullptr) {
        start = Clock::now();
        list->scrollToBottom();
        list->grab();
        std::printf("scroll to bottom and paint: %.3f s\n", Seconds(start));
        start = Clock::now();
        list->setCurrentIndex(list->model()->index(list->model()->rowCount() - 1, 0));
        list->grab();
        std::printf("select last item and paint: %.3f s\n", Seconds(start));
    }

    // A second load of the same file: the old items are removed first.
    h.dialogs.answers.push_back(path);
    start = Clock::now();
    LoadCvList(h.window());
    std::printf("LoadCvList again:           %.3f s\n", Seconds(start));
    std::printf("peak memory at the end:     %ld MB\n", PeakMegabytes());
    return 0;
}
