// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controller emulator as a child process: started with the options a test gives,
// its device path read from its first line of output. Its standard input is a pipe that
// this process holds, so the emulator also ends when the test dies.
// The program's path comes from the build as RAVELTA_EMULATOR_PATH.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "link/serial_facility.h"
#include "link/pause.h"

extern char** environ;

// Starts the emulator with these options after --exit-on-eof, its standard streams as the
// file actions set them; gives its process id, or -1.
inline pid_t SpawnEmulator(std::vector<std::string> options,
                           const posix_spawn_file_actions_t& actions) {
    std::vector<std::string> args = {RAVELTA_EMULATOR_PATH, "--exit-on-eof"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

class EmulatorProcess {
  public:
    // Starts the emulator with these options (--exit-on-eof is always added) and waits
    // at most 5 s for the device path; `path` stays empty if none came.
    explicit EmulatorProcess(std::vector<std::string> options) {
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        if (pipe2(in, O_CLOEXEC) != 0) return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        pid_ = SpawnEmulator(std::move(options), actions);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        if (pid_ > 0) path = ReadLine(5000);
    }
    ~EmulatorProcess() {
        if (pid_ > 0) StopBySignal(SIGTERM);
        CloseFd(stdin_);
        CloseFd(stdout_);
    }
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;

    // Ends the emulator by closing its standard input; gives its exit code (-1 when it
    // did not end within 5 s and had to be killed, or did not end normally).
    int StopByEof() {
        CloseFd(stdin_);
        const int code = WaitForExit(5000);
        if (pid_ > 0) return Kill();
        return code;
    }
    // Ends the emulator by a signal; gives its exit code as above.
    int StopBySignal(int signal) {
        if (pid_ <= 0) return exitCode_;
        kill(pid_, signal);
        const int code = WaitForExit(5000);
        if (pid_ > 0) return Kill();
        return code;
    }
    // Waits for the emulator to end by itself; its exit code, or -1 if it still runs.
    int WaitForExit(int timeoutMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                pid_ = -1;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return exitCode_;
    }
    // What the emulator printed after its path, up to the end of its output (call it
    // once it has ended); at most 1 s is waited for more.
    std::string MoreOutput() {
        std::string more;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (stdout_ >= 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd p{stdout_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(stdout_, buffer, sizeof buffer);
            if (n <= 0) break;
            more.append(buffer, static_cast<std::size_t>(n));
        }
        return more;
    }

    std::string path;

  private:
    static void CloseFd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    int Kill() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        exitCode_ = -1;
        return -1;
    }
    std::string ReadLine(int timeoutMs) {
        std::string line;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{stdout_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char c = 0;
            if (read(stdout_, &c, 1) != 1) break;
            if (c == '\n') return line;
            line += c;
        }
        return {};
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int exitCode_ = -1;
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
