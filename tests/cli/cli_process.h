// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ravelta-cli as a child process, the way a shell or a script runs it: its own stdout and
// stderr (pipes, so no progress bar), its exit code, and the wall time from the spawn to
// the reaped exit. The program's path comes from the build as RAVELTA_CLI_PATH.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

struct CliResult {
    int exitCode = -1;  // -1: ended by a signal, or killed after the time was up
    int signal = 0;     // the signal that ended it, if one did
    bool timedOut = false;
    std::string out;
    std::string err;
    double seconds = 0;  // spawn to reaped exit
};

class CliProcess {
  public:
    using Clock = std::chrono::steady_clock;

    // Starts ravelta-cli with these arguments; its standard input is /dev/null.
    explicit CliProcess(std::vector<std::string> arguments) {
        int out[2] = {-1, -1};
        int err[2] = {-1, -1};
        if (pipe2(out, O_CLOEXEC) != 0) return;
        if (pipe2(err, O_CLOEXEC) != 0) {
            close(out[0]);
            close(out[1]);
            return;
        }
        std::vector<std::string> args = {RAVELTA_CLI_PATH};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        // A test run from a background shell inherits an ignored SIGINT; the program must
        // meet Ctrl+C as it would in a terminal.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        start_ = Clock::now();
        if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~CliProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        CloseFd(out_);
        CloseFd(err_);
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    void Signal(int signal) {
        if (pid_ > 0) kill(pid_, signal);
    }

    // Collects both outputs until the program has closed them and ended; after timeoutMs
    // it is killed, so a hanging program fails the test instead of holding it.
    CliResult Finish(int timeoutMs) {
        CliResult result;
        if (pid_ <= 0) {
            result.err = "ravelta-cli did not start";
            return result;
        }
        const auto deadline = start_ + std::chrono::milliseconds(timeoutMs);
        while (out_ >= 0 || err_ >= 0) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count());
            if (left <= 0) {
                result.timedOut = true;
                kill(pid_, SIGKILL);
                break;
            }
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            if (poll(fds, 2, left) <= 0) continue;
            Drain(fds[0], out_, result.out);
            Drain(fds[1], err_, result.err);
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        result.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        pid_ = -1;
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
        CloseFd(out_);
        CloseFd(err_);
        return result;
    }

  private:
    static void CloseFd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    static void Drain(const pollfd& p, int& fd, std::string& into) {
        if (fd < 0 || p.revents == 0) return;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
        else CloseFd(fd);
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    Clock::time_point start_;
};

// Runs ravelta-cli to its end.
inline CliResult RunCli(std::vector<std::string> arguments, int timeoutMs = 120000) {
    CliProcess process(std::move(arguments));
    return process.Finish(timeoutMs);
}
