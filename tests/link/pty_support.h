// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pseudo-terminals and timing helpers for the tests that drive the real serial facility.
// No test here ever opens a real serial port of the machine.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "link/posix_serial.h"
#include "tests/support/temp_folder.h"

using TestClock = std::chrono::steady_clock;

inline double MillisecondsSince(TestClock::time_point start) {
    return std::chrono::duration<double, std::milli>(TestClock::now() - start).count();
}

// A pseudo-terminal whose slave nobody has opened yet; the test plays the far end of the
// line on the master.
struct PtyPair {
    int master = -1;
    std::string path;

    PtyPair() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
            ptsname_r(master, name, sizeof name) != 0) {
            CloseMaster();
            return;
        }
        path = name;
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() { CloseMaster(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    void CloseMaster() {
        if (master >= 0) close(master);
        master = -1;
    }

    bool Send(const std::string& bytes) const {
        return write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // What the line carried towards the master within the time given, stopping early once
    // `expected` bytes are there.
    std::string Receive(std::size_t expected, int timeoutMs) const {
        std::string got;
        const auto deadline = TestClock::now() + std::chrono::milliseconds(timeoutMs);
        while (got.size() < expected && TestClock::now() < deadline) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 5) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
};

inline std::int32_t OpenLikeTheProbe(SerialFacility& serial, const std::string& name,
                                     int stopBits = 1) {
    LineSettings line = kControllerLine;
    line.stopBits = stopBits;
    return serial.SerialOpen(name, line);
}

// Waits until at least `count` bytes are reported waiting; gives the last report.
inline int WaitForWaiting(SerialFacility& serial, std::int32_t port, int count, int timeoutMs) {
    const auto deadline = TestClock::now() + std::chrono::milliseconds(timeoutMs);
    int waiting = serial.SerialWaiting(port);
    while (waiting < count && TestClock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        waiting = serial.SerialWaiting(port);
    }
    return waiting;
}

// Reads one byte at a time while bytes wait, as the link does; at most `limit` bytes, so a
// sender that never stops cannot keep the test here.
inline std::string DrainWaiting(SerialFacility& serial, std::int32_t port,
                                std::size_t limit = 1 << 20) {
    std::string got;
    while (got.size() < limit && serial.SerialWaiting(port) > 0) {
        char c = 0;
        if (serial.SerialRead(port, &c, 1) != 1) break;
        got += c;
    }
    return got;
}
