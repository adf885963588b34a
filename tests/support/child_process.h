// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program of this project as a child process, started the way a shell starts it: a
// clean signal mask and the default handling of the signals a user sends, standard input
// from /dev/null or from a pipe the test holds, standard output and error captured,
// thrown away or shared with the test. Every wait has a time limit, and a child still
// running when the object goes is killed, so a hanging program fails its test instead of
// holding the run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

enum class ChildInput { DevNull, Pipe };
enum class ChildOutput { Share, Capture, Discard };

struct ChildStreams {
    ChildInput in = ChildInput::DevNull;
    ChildOutput out = ChildOutput::Share;
    ChildOutput err = ChildOutput::Share;
};

// How a child ended and what it wrote on the captured streams.
struct ChildEnd {
    int exitCode = -1;  // -1: ended by a signal, killed after the time was up, or never started
    int signal = 0;     // the signal that ended it, if one did
    bool timedOut = false;
    std::string out;
    std::string err;
    double seconds = 0;  // spawn to reaped exit
};

class ChildProcess {
  public:
    using Clock = std::chrono::steady_clock;

    // argv[0] is the program's path.
    ChildProcess(std::vector<std::string> argv, ChildStreams streams) {
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        int err[2] = {-1, -1};
        const bool piped = (streams.in != ChildInput::Pipe || pipe2(in, O_CLOEXEC) == 0) &&
                           (streams.out != ChildOutput::Capture || pipe2(out, O_CLOEXEC) == 0) &&
                           (streams.err != ChildOutput::Capture || pipe2(err, O_CLOEXEC) == 0);
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (streams.in == ChildInput::Pipe)
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        else
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        Direct(actions, 1, streams.out, out[1]);
        Direct(actions, 2, streams.err, err[1]);
        // A test run from a background shell inherits an ignored SIGINT; the child must meet
        // Ctrl+C, a kill and a closed pipe as it would in a terminal.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (int s : {SIGINT, SIGTERM, SIGPIPE, SIGHUP, SIGQUIT}) sigaddset(&defaults, s);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        start_ = Clock::now();
        if (!piped || posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        // The child's ends are its own now; the test keeps only the far ends.
        CloseFd(in[0]);
        CloseFd(out[1]);
        CloseFd(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
        if (pid_ <= 0) {
            CloseFd(in_);
            CloseFd(out_);
            CloseFd(err_);
        }
    }
    ~ChildProcess() {
        Kill();
        CloseFd(in_);
        CloseFd(out_);
        CloseFd(err_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0 || reaped_; }
    pid_t Pid() const { return pid_; }
    bool Running() const { return pid_ > 0; }

    void Signal(int signal) {
        if (pid_ > 0) kill(pid_, signal);
    }
    // Closes the pipe on the child's standard input: it reads its end.
    void CloseInput() { CloseFd(in_); }
    int InputFd() const { return in_; }

    // One line of the captured standard output, without its line end; empty when none came
    // within the time.
    std::string ReadLine(int timeoutMs) {
        std::string line;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out_ >= 0 && Clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char c = 0;
            if (read(out_, &c, 1) != 1) break;
            if (c == '\n') return line;
            line += c;
        }
        return {};
    }
    // The captured standard output from here to its end, or what came within the time.
    std::string ReadOutput(int timeoutMs) {
        std::string more;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out_ >= 0 && Clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            if (!Drain(p, out_, more)) break;
        }
        return more;
    }

    // Waits for the child to end without reading its output; false if it still runs after
    // the time. Its ending is then in Ended().
    bool WaitForExit(int timeoutMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                Reaped(status);
                break;
            }
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Kills a child that still runs and reaps it.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        Reaped(status);
    }

    // Collects the captured streams until the child has closed them and ended; after
    // timeoutMs it is killed and the ending says so.
    ChildEnd Finish(int timeoutMs) {
        if (!Started()) {
            end_.err = "the child did not start";
            return end_;
        }
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out_ >= 0 || err_ >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
            Drain(fds[0], out_, end_.out);
            Drain(fds[1], err_, end_.err);
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (!WaitForExit(static_cast<int>(std::max<long long>(left.count(), 0)))) {
            end_.timedOut = true;
            Kill();
            end_.exitCode = -1;
        }
        CloseFd(out_);
        CloseFd(err_);
        return end_;
    }

    const ChildEnd& Ended() const { return end_; }

  private:
    static void Direct(posix_spawn_file_actions_t& actions, int fd, ChildOutput how, int pipeEnd) {
        if (how == ChildOutput::Capture)
            posix_spawn_file_actions_adddup2(&actions, pipeEnd, fd);
        else if (how == ChildOutput::Discard)
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
    }
    static void CloseFd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    // Appends what the stream has; false (and the stream closed) at its end.
    static bool Drain(const pollfd& p, int& fd, std::string& into) {
        if (fd < 0 || p.revents == 0) return fd >= 0;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        CloseFd(fd);
        return false;
    }
    void Reaped(int status) {
        end_.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        end_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        end_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        pid_ = -1;
        reaped_ = true;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    Clock::time_point start_;
    ChildEnd end_;
};

// The arguments with the program in front.
inline std::vector<std::string> WithProgram(std::string program,
                                            std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), std::move(program));
    return arguments;
}
