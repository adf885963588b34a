// Prints how close a full read and a full write of all CVs come to the floor set by the
// fixed pauses: 129 pauses of 100 ms for a read, 385 for a write. Runs the real window
// (offscreen), the POSIX serial facility on the emulator's pseudo-terminal and the
// sleeping pause. A figure printer, not a test: it never fails.
//   link_bench            unpaced emulator
//   link_bench --paced    also with the emulator pacing its bytes like 9600 baud
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "link/cv_access.h"
#include "link/posix_serial.h"
#include "link/sleep_pause.h"
#include "tests/link/emulator_process.h"
#include "tests/support/gui_harness.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts the pauses and the time they took, to tell the pauses from the rest.
class TimedPause : public PauseFacility {
public:
    void Pause(int milliseconds) override {
        const auto start = Clock::now();
        sleep.Pause(milliseconds);
        slept += std::chrono::duration<double>(Clock::now() - start).count();
        ++calls;
    }
    SleepPause sleep;
    int calls = 0;
    double slept = 0;
};

void Run(const char* what, std::vector<std::string> emulatorOptions) {
    EmulatorProcess emulator(std::move(emulatorOptions));
    if (emulator.path.empty()) {
        std::printf("%s: the emulator did not start\n", what);
        return;
    }
    PosixSerial serial;
    TimedPause pause;
    GuiHarness harness(&serial, &pause);
    harness.controls().SetText(Id::PortCombo, emulator.path);
    for (int i = 0; i < CvCount; ++i) harness.app().cvImage.Store(i, (i * 11 + 5) & 0xFF);

    struct Job {
        const char* name;
        void (*handler)(App&);
        int pauses;
    };
    for (const Job& job : {Job{"read ", ReadClicked, 129}, Job{"write", WriteClicked, 385}}) {
        pause.calls = 0;
        pause.slept = 0;
        const auto start = Clock::now();
        job.handler(harness.app());
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double floor = job.pauses * 0.1;
        std::printf("%-8s %s: %7.3f s wall, floor %5.1f s, ratio %.4f | %d pauses sleeping %7.3f s, "
                    "rest %.3f s (%.2f ms per exchange), errors %d\n",
                    what, job.name, wall, floor, wall / floor, pause.calls, pause.slept, wall - pause.slept,
                    1000.0 * (wall - pause.slept) / pause.calls, harness.app().link.ErrorCount);
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const bool paced = argc > 1 && std::strcmp(argv[1], "--paced") == 0;
    Run("unpaced", {});
    if (paced) Run("paced", {"--baud-pace"});
    return 0;
}
