// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how long start-up takes from an empty process to the idle window (application
// object, window, all controls, pictures, the first LoadControlsFromCvs and DrawCharts,
// the first repaint), and the peak memory. A figure printer, not a test.
#include <sys/resource.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "gui/program.h"
#include "link/posix_serial.h"

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const auto appReady = Clock::now();
    PosixSerial serial;
    Program program(serial, nullptr, nullptr);
    program.Start();
    QCoreApplication::processEvents();
    const auto idle = Clock::now();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf(
        "application object: %.1f ms; window to idle: %.1f ms; total %.1f ms; peak memory %ld "
        "KiB\n",
        ms(appReady - start), ms(idle - appReady), ms(idle - start), usage.ru_maxrss);
    return 0;
}
