// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controller emulator as a child process: started with the options a test gives,
// its device path read from its first line of output. Its standard input is a pipe that
// this process holds, so the emulator also ends when the test dies.
// The program's path comes from the build as RAVELTA_EMULATOR_PATH.
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "link/serial_facility.h"
#include "tests/support/child_process.h"

// The emulator's command line: --exit-on-eof, then these options.
inline std::vector<std::string> EmulatorArguments(std::vector<std::string> options) {
    options.insert(options.begin(), "--exit-on-eof");
    return WithProgram(RAVELTA_EMULATOR_PATH, std::move(options));
}

class EmulatorProcess {
  public:
    // Starts the emulator with these options (--exit-on-eof is always added) and waits
    // at most 5 s for the device path; `path` stays empty if none came. Its standard error
    // is the test's own.
    explicit EmulatorProcess(std::vector<std::string> options)
        : child_(EmulatorArguments(std::move(options)),
                 {ChildInput::Pipe, ChildOutput::Capture, ChildOutput::Share}) {
        if (child_.Running()) path = child_.ReadLine(5000);
    }
    ~EmulatorProcess() {
        if (child_.Running()) StopBySignal(SIGTERM);
    }
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;

    // Ends the emulator by closing its standard input; gives its exit code (-1 when it
    // did not end within 5 s and had to be killed, or did not end normally).
    int StopByEof() {
        child_.CloseInput();
        return WaitOrKill(5000);
    }
    // Ends the emulator by a signal; gives its exit code as above.
    int StopBySignal(int signal) {
        child_.Signal(signal);
        return WaitOrKill(5000);
    }
    // Waits for the emulator to end by itself; its exit code, or -1 if it still runs.
    int WaitForExit(int timeoutMs) {
        return child_.WaitForExit(timeoutMs) ? child_.Ended().exitCode : -1;
    }
    // What the emulator printed after its path, up to the end of its output (call it
    // once it has ended); at most 1 s is waited for more.
    std::string MoreOutput() { return child_.ReadOutput(1000); }

    std::string path;

  private:
    int WaitOrKill(int timeoutMs) {
        if (child_.WaitForExit(timeoutMs)) return child_.Ended().exitCode;
        child_.Kill();
        return -1;
    }

    ChildProcess child_;
};

// One reply as a test asks for it: waits up to timeoutMs for the first byte, then takes
// bytes until the line has been quiet for 30 ms (or the time is up).
inline std::string CollectReply(SerialFacility& serial, std::int32_t port, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string reply;
    auto lastByte = Clock::now();
    while (Clock::now() < deadline) {
        if (serial.SerialWaiting(port) > 0) {
            char c = 0;
            if (serial.SerialRead(port, &c, 1) == 1) {
                reply += c;
                lastByte = Clock::now();
                continue;
            }
        }
        if (!reply.empty() && Clock::now() - lastByte >= std::chrono::milliseconds(30)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return reply;
}
