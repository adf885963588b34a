// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how close a full read and a full write of all CVs come to the floor set by the
// fixed pauses: 129 pauses of 100 ms for a read, 385 for a write (387 from the window,
// which first reads the controller's loco number), 129 for a compare, 129 + 3k for a
// write of k changed CVs. Runs the real window
// (offscreen), the POSIX serial facility on the emulator's pseudo-terminal and the
// sleeping pause; and, for comparison, the handlers alone with a scripted controller and
// no pauses. A figure printer, not a test: it never fails.
//   window_transfer_bench            unpaced emulator, with the sleeping pause and with the
//                         window's own pause (which keeps the window repainting)
//   window_transfer_bench --paced    also with the emulator pacing its bytes like 9600 baud
//   window_transfer_bench --fast     the fast pace on the emulator paced like 9600 baud, alone and
//                         through the window: each transfer as a ratio to the wire's limit
//                         (every byte of its commands and replies at 960 bytes a second,
//                         plus the probe's 100 ms) and to the same transfer at the 100 ms pace
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/handlers/controller_handlers.h"
#include "gui/handlers/task_handlers.h"
#include "link/posix_serial.h"
#include "link/report_formatter.h"
#include "link/sleep_pause.h"
#include "link/transfer_session.h"
#include "tasks/transfer_passes.h"
#include "tests/link/emulator_process.h"
#include "tests/link/scripted_serial.h"
#include "tests/support/gui_harness.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts the pauses and the time they took, to tell the pauses from the rest, and keeps
// the gaps between one pause's end and the next one's start: the work of one exchange.
class TimedPause : public PauseFacility {
  public:
    explicit TimedPause(PauseFacility& inner) : inner_(inner) {}
    void Pause(int milliseconds) override {
        const auto start = Clock::now();
        if (calls > 0) gaps.push_back(std::chrono::duration<double>(start - lastEnd).count());
        inner_.Pause(milliseconds);
        lastEnd = Clock::now();
        slept += std::chrono::duration<double>(lastEnd - start).count();
        ++calls;
    }
    void Reset() {
        calls = 0;
        slept = 0;
        gaps.clear();
    }
    // "median 0.28 ms, 95% 0.41 ms, max 12.3 ms": whether the rest is spread evenly or
    // lies in a few exchanges that waited for the processor.
    std::string GapFigures() {
        if (gaps.empty()) return "no gaps";
        std::sort(gaps.begin(), gaps.end());
        const auto at = [this](double share) {
            return 1000.0 *
                   gaps[static_cast<std::size_t>(share * static_cast<double>(gaps.size() - 1))];
        };
        char text[96];
        std::snprintf(text, sizeof text, "median %.2f ms, 95%% %.2f ms, max %.2f ms", at(0.5),
                      at(0.95), 1000.0 * gaps.back());
        return text;
    }
    PauseFacility& inner_;
    int calls = 0;
    double slept = 0;
    std::vector<double> gaps;
    Clock::time_point lastEnd;
};

// Passes every call on and sums the time spent in the serial facility.
class TimedSerial : public SerialFacility {
  public:
    explicit TimedSerial(SerialFacility& inner) : inner_(inner) {}
    std::int32_t SerialOpen(const std::string& name, const LineSettings& line) override {
        return Timed([&] { return inner_.SerialOpen(name, line); });
    }
    int SerialIsOpen(std::int32_t port) override { return inner_.SerialIsOpen(port); }
    void SerialClose(std::int32_t port) override {
        Timed([&] {
            inner_.SerialClose(port);
            return 0;
        });
    }
    int SerialWrite(std::int32_t port, const std::string& text) override {
        return Timed([&] { return inner_.SerialWrite(port, text); });
    }
    int SerialWaiting(std::int32_t port) override {
        return Timed([&] { return inner_.SerialWaiting(port); });
    }
    int SerialRead(std::int32_t port, char* buffer, int length) override {
        return Timed([&] { return inner_.SerialRead(port, buffer, length); });
    }
    void CloseAll() override { inner_.CloseAll(); }
    std::optional<Failure> LastOpenError() const override { return inner_.LastOpenError(); }
    double seconds = 0;

  private:
    template <typename F>
    auto Timed(F f) -> decltype(f()) {
        const auto start = Clock::now();
        auto result = f();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        return result;
    }
    SerialFacility& inner_;
};

// The failures the summary near the top of the window's report counts ("Achtung, es sind
// 2 ..."); a compare's differences stand above it.
int ErrorsShown(Controls& c) {
    for (int i = 0; i < std::min(c.CountItems(Id::ReportList), 40); ++i) {
        const std::string line = c.ItemText(Id::ReportList, i);
        if (line.rfind("Achtung, es ", 0) == 0)
            return std::atoi(line.c_str() + line.find(' ', 12) + 1);
    }
    return 0;
}

// A whole read and write through the window's handlers (window) or through the session
// alone (unpaced: no window at all).
void Run(const char* what, std::vector<std::string> emulatorOptions, PauseFacility& realPause,
         bool throughWindow) {
    EmulatorProcess emulator(std::move(emulatorOptions));
    if (emulator.path.empty()) {
        std::printf("%s: the emulator did not start\n", what);
        return;
    }
    PosixSerial posixSerial;
    TimedSerial serial(posixSerial);
    TimedPause pause(realPause);
    GuiHarness harness(&serial, &pause);
    harness.controls().SetText(Id::PortCombo, emulator.path);
    for (int i = 0; i < CvCount; ++i) harness.editor().cvImage.Store(i, (i * 11 + 5) & 0xFF);

    struct Job {
        const char* name;
        void (*handler)(HandlerContext&);
        int pauses;
        int changed;  // CVs of the window's image changed before the job
    };
    constexpr int kChanged = 5;
    std::vector<Job> jobs = {{"read ", ReadClicked, 129, 0},
                             {"write", WriteClicked, throughWindow ? 387 : 385, 0}};
    if (throughWindow) {
        jobs.push_back({"compare", CompareClicked, 129, kChanged});
        jobs.push_back({"changes", WriteChangesClicked, 129 + 3 * kChanged, 0});
    }
    for (const Job& job : jobs) {
        for (int k = 0; k < job.changed; ++k) {
            const int cv = 20 + 7 * k;
            harness.editor().cvImage.Store(cv, harness.editor().cvImage.Read(cv) + 1);
        }
        // Yes to every question: another loco goes on, the changes are written.
        harness.dialogs.questionAnswers.assign(4, true);
        pause.Reset();
        serial.seconds = 0;
        const auto start = Clock::now();
        int errors = 0;
        if (throughWindow) {
            job.handler(harness.window());
            harness.Settle();
            errors = ErrorsShown(harness.controls());
        } else {
            TransferSession session(serial, pause, nullptr);
            CvImage image = harness.editor().cvImage;
            const TransferResult result = job.pauses == 129
                                              ? ReadCvs(session, emulator.path, AllCvs(), image)
                                              : WriteCvs(session, emulator.path, AllCvs(), image);
            errors = result.ErrorCount();
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double floor = job.pauses * 0.1;
        std::printf(
            "%-8s %-7s: %7.3f s wall, floor %5.1f s, ratio %.4f | %d pauses sleeping %7.3f s, "
            "rest %.3f s (%.2f ms per exchange; serial calls %.3f s), errors %d\n",
            what, job.name, wall, floor, wall / floor, pause.calls, pause.slept, wall - pause.slept,
            1000.0 * (wall - pause.slept) / pause.calls, serial.seconds, errors);
        std::printf("%-8s %-7s: between two pauses %s\n", what, job.name,
                    pause.GapFigures().c_str());
        // A failed run's figure means little: show what went wrong.
        Controls& c = harness.controls();
        for (int i = 3; i < c.CountItems(Id::ReportList); ++i) {
            const std::string line = c.ItemText(Id::ReportList, i);
            if (line.find("Verify Error") == std::string::npos) continue;
            for (int k = std::max(3, i - 6); k <= i + 2 && k < c.CountItems(Id::ReportList); ++k) {
                std::string shown;
                for (const char ch : c.ItemText(Id::ReportList, k))
                    shown += ch == '\r'   ? std::string("\\r")
                             : ch == '\n' ? std::string("\\n")
                                          : std::string(1, ch);
                std::printf("    | %s\n", shown.c_str());
            }
        }
    }
}

// The same handlers with a scripted controller and no pauses: what the handlers and the
// window cost on their own.
void RunWithoutLine() {
    ScriptedSerial serial;
    ModelController controller;
    serial.respond = [&controller](const std::string& command) { return controller(command); };
    GuiHarness harness(&serial);
    harness.controls().SetText(Id::PortCombo, "COM1");
    using Handler = void (*)(HandlerContext&);
    const std::pair<const char*, Handler> jobs[] = {{"read ", ReadClicked},
                                                    {"write", WriteClicked}};
    for (const auto& [name, handler] : jobs) {
        const auto start = Clock::now();
        handler(harness.window());
        harness.Settle();
        std::printf("no line  %s: %7.3f s for the handler alone, errors %d\n", name,
                    std::chrono::duration<double>(Clock::now() - start).count(),
                    ErrorsShown(harness.controls()));
    }
}

// What one transfer cost and carried.
struct PacedFigures {
    double seconds = 0;
    double wireBytes = 0;  // commands and replies after the probe
    int errors = 0;
    int fallbacks = 0;
    std::string fallback;  // the report's line, to tell a busy machine from a fault
};

// Bytes on the wire from the report's exchange lines: "sende [005\r] 36 Bytes empfangen...".
// The first is the probe's, which the limit counts as its 100 ms instead.
void CountReportLines(const std::vector<std::string>& lines, PacedFigures& figures) {
    bool probe = true;
    for (const std::string& line : lines) {
        if (line.rfind("Schneller Takt aus", 0) == 0) {
            ++figures.fallbacks;
            figures.fallback = line;
        }
        const std::size_t close = line.find("] ");
        if (line.rfind("sende [", 0) != 0 || close == std::string::npos ||
            line.find(" Bytes empfangen") == std::string::npos)
            continue;
        if (!probe)
            figures.wireBytes +=
                static_cast<double>(close - 7) + std::atof(line.c_str() + close + 2);
        probe = false;
    }
}

PacedFigures PacedTransfer(bool write, bool fast, bool throughWindow, PauseFacility& pause) {
    PacedFigures figures;
    EmulatorProcess emulator({"--baud-pace"});
    if (emulator.path.empty()) return figures;
    PosixSerial serial;
    CvImage image;
    for (int i = 0; i < CvCount; ++i) image.Store(i, (i * 11 + 5) & 0xFF);
    std::vector<std::string> lines;
    const auto start = Clock::now();
    if (throughWindow) {
        GuiHarness harness(&serial, &pause);
        harness.controls().SetText(Id::PortCombo, emulator.path);
        harness.controls().SetState(Id::FastBox, fast ? 1 : 0);
        harness.editor().cvImage = image;
        // Another loco number goes onto the emulator's zeros: yes, write it.
        harness.dialogs.questionAnswers.assign(2, true);
        (write ? WriteClicked : ReadClicked)(harness.window());
        harness.Settle();
        figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        figures.errors = ErrorsShown(harness.controls());
        for (int i = 0; i < harness.controls().CountItems(Id::ReportList); ++i)
            lines.push_back(harness.controls().ItemText(Id::ReportList, i));
    } else {
        ReportBuilder report;
        TransferSession session(serial, pause, [&report](const SessionEvent& e) { report.Add(e); });
        session.UseFastPace(fast);
        const TransferResult result = write ? WriteCvs(session, emulator.path, AllCvs(), image)
                                            : ReadCvs(session, emulator.path, AllCvs(), image);
        figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        figures.errors = result.ErrorCount();
        lines = report.Lines();
    }
    CountReportLines(lines, figures);
    return figures;
}

void RunFast(PauseFacility& pause) {
    for (const bool window : {false, true}) {
        for (const bool write : {false, true}) {
            const PacedFigures fixed = PacedTransfer(write, false, window, pause);
            const PacedFigures fast = PacedTransfer(write, true, window, pause);
            const double limit = 0.1 + fast.wireBytes / 960.0;
            std::printf(
                "fast %-7s %s: %6.3f s, wire limit %6.3f s (%5.0f bytes), ratio %.3f | 100 ms "
                "pace %6.3f s, %.2f times faster | fallbacks %d, errors %d and %d\n",
                window ? "window" : "session", write ? "write" : "read ", fast.seconds, limit,
                fast.wireBytes, fast.seconds / limit, fixed.seconds, fixed.seconds / fast.seconds,
                fast.fallbacks, fast.errors, fixed.errors);
            if (!fast.fallback.empty()) std::printf("    | %s\n", fast.fallback.c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The window's kept choice of pace is this run's own, never the user's.
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QApplication application(argc, argv);
    const bool paced = argc > 1 && std::strcmp(argv[1], "--paced") == 0;
    SleepPause sleep;
    if (argc > 1 && std::strcmp(argv[1], "--fast") == 0) {
        RunFast(sleep);
        return 0;
    }
    RunWithoutLine();
    Run("unpaced", {}, sleep, false);
    Run("window", {}, sleep, true);
    if (paced) Run("paced", {"--baud-pace"}, sleep, true);
    return 0;
}
