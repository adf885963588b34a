// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how long one command takes through the serial facility and the emulator, with
// and without 9600 baud pacing, and how precisely the sleeping pause keeps 100 ms.
// A figure printer, not a test: it never fails.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "link/posix_serial.h"
#include "link/sleep_pause.h"
#include "tests/link/emulator_process.h"
#include "tests/link/pty_support.h"

namespace {

constexpr int kRounds = 200;
const std::string kReply = "CV:005 Dez:000 Hex:00 Bin:00000000\r\n";

struct Figures {
    double min, median, p95, max;
};

Figures Summarize(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };
    return {ms.front(), at(0.5), at(0.95), ms.back()};
}

void Print(const char* what, const Figures& f) {
    std::printf("%-44s min %7.3f  median %7.3f  p95 %7.3f  max %7.3f ms\n", what, f.min, f.median,
                f.p95, f.max);
}

// From the write of "005\r" until the whole reply waits in the input queue.
void RoundTrips(const char* what, std::vector<std::string> args) {
    EmulatorProcess emulator(std::move(args));
    PosixSerial serial;
    const auto port = OpenLikeTheProbe(serial, emulator.path);
    if (port == 0) {
        std::printf("%s: cannot open the emulator's port\n", what);
        return;
    }
    std::vector<double> ms;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = TestClock::now();
        serial.SerialWrite(port, "005\r");
        while (serial.SerialWaiting(port) < static_cast<int>(kReply.size()) &&
               MillisecondsSince(start) < 1000.0) {
        }
        ms.push_back(MillisecondsSince(start));
        DrainWaiting(serial, port);
    }
    Print(what, Summarize(ms));
}

// The link's own exchange: write, pause 100 ms, collect what waits.
void Exchanges(const char* what, std::vector<std::string> args) {
    EmulatorProcess emulator(std::move(args));
    PosixSerial serial;
    SleepPause pause;
    const auto port = OpenLikeTheProbe(serial, emulator.path);
    if (port == 0) return;
    std::vector<double> ms;
    int complete = 0;
    for (int i = 0; i < 50; ++i) {
        const auto start = TestClock::now();
        serial.SerialWrite(port, "005\r");
        pause.Pause(100);
        complete += DrainWaiting(serial, port) == kReply ? 1 : 0;
        ms.push_back(MillisecondsSince(start));
    }
    Print(what, Summarize(ms));
    std::printf("%-44s %d of 50 replies complete\n", "", complete);
}

}  // namespace

int main() {
    RoundTrips("round trip, unpaced", {});
    RoundTrips("round trip, --baud-pace (36-byte reply)", {"--baud-pace"});
    Exchanges("exchange (write + 100 ms + collect), unpaced", {});
    Exchanges("exchange, --baud-pace", {"--baud-pace"});

    SleepPause pause;
    std::vector<double> ms;
    for (int i = 0; i < 50; ++i) {
        const auto start = TestClock::now();
        pause.Pause(100);
        ms.push_back(MillisecondsSince(start));
    }
    Print("SleepPause(100)", Summarize(ms));
    return 0;
}
