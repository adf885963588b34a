// SPDX-License-Identifier: GPL-3.0-or-later
// ravelta-emulator: a controller on a pseudo-terminal, for trying and testing the tool
// without hardware. The first line on standard output is the device path to type into the
// port field; everything else the emulator has to say goes to standard error.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

#include "core/controller_geometry.h"
#include "core/system_reason.h"
#include "core/text_ops.h"
#include "files/cv_list_file.h"
#include "tools/emulator/controller_model.h"

namespace {

using Clock = std::chrono::steady_clock;

// 9600 baud with one start bit, eight data bits and one stop bit: ten bit times per byte.
constexpr auto kBytePeriod = std::chrono::nanoseconds(1'000'000'000LL * 10 / 9600);

// While the line cannot take more bytes, look again at this interval even if no wake-up
// comes: a pseudo-terminal does not promise one for every byte of room that frees up.
constexpr int kWriteRetryMs = 20;

constexpr const char* kUsage =
    "Aufruf: ravelta-emulator [Optionen]\n"
    "\n"
    "Spielt den Lokfahrtregler auf einem Pseudo-Terminal. Die erste ausgegebene Zeile ist\n"
    "der Gerätepfad (etwa /dev/pts/7): ihn in das Portfeld des Programms eintragen.\n"
    "\n"
    "  --cvs DATEI        mit den CVs einer CV-Liste beginnen (\" i , v \" je Zeile)\n"
    "  --save DATEI       die CVs beim Beenden als CV-Liste schreiben\n"
    "  --log DATEI        jedes empfangene Byte in DATEI schreiben\n"
    "  --baud-pace        so langsam senden wie eine Leitung mit 9600 Baud (etwa 1,04 ms\n"
    "                     je Byte)\n"
    "  --fault ART        sich fehlerhaft verhalten: silent | no-markers | nul-bytes |\n"
    "                     late | wrong-cv | out-of-range | hangup-after=N | babble |\n"
    "                     drop-first | split=MS | trailing | keeps-value\n"
    "  --fault-cvs LISTE  die CVs, die der Fehler trifft, etwa 10,20 oder 64-70 (Vorgabe:\n"
    "                     alle; drop-first braucht sie)\n"
    "  --fault-from N     der Fehler beginnt mit dem N-ten Befehl (Vorgabe 1); mit 2\n"
    "                     findet die Schnittstellenprüfung des Programms den Regler noch\n"
    "  --fault-seed N     einen Fehler aus dem Startwert N ziehen (Art, CVs aus\n"
    "                     --fault-cvs oder allen, Beginn); nennt ihn auf stderr\n"
    "  --fault-span N     ein gezogener Fehler beginnt in den ersten N Befehlen\n"
    "                     (Vorgabe 385)\n"
    "  --exit-on-eof      auch am Ende der Standardeingabe enden (für Programme, die den\n"
    "                     Emulator über eine Pipe starten)\n"
    "  --help             diese Hilfe\n"
    "  --version          die Version\n"
    "\n"
    "Befehle: drei Ziffern und ein Wagenrücklauf zeigen diese CV; \"d\" beginnt eine\n"
    "Änderung, und die nächsten drei Ziffern mit Wagenrücklauf speichern diesen Wert in\n"
    "die gezeigte CV und zeigen sie erneut.\n"
    "\n"
    "Fehlerarten: late antwortet 150 ms nach dem Befehl; wrong-cv nennt die nächste CV;\n"
    "out-of-range gibt für gerade CVs den Wert 300 und für ungerade -1 an; hangup-after=N\n"
    "beantwortet N Befehle, legt beim nächsten auf und endet; babble sendet vom ersten\n"
    "fehlerhaften Befehl an ohne Ende; drop-first antwortet auf die erste Abfrage jeder CV\n"
    "aus --fault-cvs nicht (jede weitere wird beantwortet); split=MS sendet jede Zeile, die\n"
    "eine CV zeigt, in zwei Teilen, der erste endet nach dem Wertfeld, der zweite folgt MS\n"
    "Millisekunden später; trailing sendet nach jeder Antwort noch \"> \"; keeps-value\n"
    "nimmt geschriebene Werte nicht an und zeigt den alten Wert.\n"
    "\n"
    "Der Emulator endet bei SIGINT (Strg+C), SIGTERM und SIGHUP, nach einem Auflegen und\n"
    "mit --exit-on-eof am Ende der Standardeingabe. Exit-Code 0; 1, wenn das\n"
    "Pseudo-Terminal oder eine Datei versagt; 2 bei einer falschen Option.\n";

struct Options {
    FaultPlan plan;
    bool faultGiven = false;
    std::optional<std::uint64_t> faultSeed;
    int faultSpan = 385;  // a write of all CVs: the probe and three commands each
    std::string cvsFile;
    std::string saveFile;
    std::string logFile;
    bool pace = false;
    bool exitOnEof = false;
};

volatile std::sig_atomic_t gStop = 0;

void OnStopSignal(int) { gStop = 1; }

bool PositiveNumber(const std::string& text, int& number) {
    if (text.empty() || text.size() > 9) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    number = std::stoi(text);
    return number >= 1;
}

bool ParseFault(const std::string& mode, FaultPlan& plan) {
    struct Entry {
        const char* name;
        Fault fault;
    };
    static constexpr Entry kModes[] = {
        {"silent", Fault::Silent},      {"no-markers", Fault::NoMarkers},
        {"nul-bytes", Fault::NulBytes}, {"late", Fault::Late},
        {"wrong-cv", Fault::WrongCv},   {"out-of-range", Fault::OutOfRange},
        {"babble", Fault::Babble},      {"drop-first", Fault::DropFirst},
        {"trailing", Fault::Trailing},  {"keeps-value", Fault::KeepsValue},
    };
    for (const auto& e : kModes) {
        if (mode == e.name) {
            plan.fault = e.fault;
            return true;
        }
    }
    struct Counted {
        const char* prefix;
        Fault fault;
        int FaultPlan::*number;
    };
    static constexpr Counted kCounted[] = {
        {"hangup-after=", Fault::HangupAfter, &FaultPlan::hangupAfter},
        {"split=", Fault::Split, &FaultPlan::splitGapMs},
    };
    for (const auto& c : kCounted) {
        const std::string prefix = c.prefix;
        if (mode.compare(0, prefix.size(), prefix) != 0) continue;
        int n = 0;
        if (!PositiveNumber(mode.substr(prefix.size()), n)) return false;
        plan.fault = c.fault;
        plan.*c.number = n;
        return true;
    }
    return false;
}

// Gives 0 to go on, or the exit code.
int ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (arg == "--version") {
            std::printf("ravelta-emulator %s\n", RAVELTA_VERSION);
            return -1;
        } else if (arg == "--baud-pace") {
            options.pace = true;
        } else if (arg == "--exit-on-eof") {
            options.exitOnEof = true;
        } else if (arg == "--cvs" && hasValue) {
            options.cvsFile = argv[++i];
        } else if (arg == "--save" && hasValue) {
            options.saveFile = argv[++i];
        } else if (arg == "--log" && hasValue) {
            options.logFile = argv[++i];
        } else if (arg == "--fault-seed" && hasValue) {
            const std::string seed = argv[++i];
            if (seed.empty() || seed.size() > 19 ||
                seed.find_first_not_of("0123456789") != std::string::npos) {
                std::fprintf(stderr, "ravelta-emulator: --fault-seed braucht eine Zahl ab 0\n");
                return 2;
            }
            options.faultSeed = std::stoull(seed);
        } else if (arg == "--fault-span" && hasValue) {
            if (!PositiveNumber(argv[++i], options.faultSpan)) {
                std::fprintf(stderr, "ravelta-emulator: --fault-span braucht eine Zahl ab 1\n");
                return 2;
            }
        } else if (arg == "--fault" && hasValue) {
            options.faultGiven = true;
            if (!ParseFault(argv[++i], options.plan)) {
                std::fprintf(stderr,
                             "ravelta-emulator: unbekannte Fehlerart \"%s\" (ravelta-emulator "
                             "--help nennt sie)\n",
                             argv[i]);
                return 2;
            }
        } else if (arg == "--fault-cvs" && hasValue) {
            const auto cvs = ParseCvSet(argv[++i]);
            if (cvs) options.plan.faultCvs = *cvs;
            if (!cvs) {
                std::fprintf(stderr,
                             "ravelta-emulator: --fault-cvs braucht CVs von 0 bis %d, etwa "
                             "10,20 oder 64-70\n",
                             LastCv);
                return 2;
            }
        } else if (arg == "--fault-from" && hasValue) {
            if (!PositiveNumber(argv[++i], options.plan.faultFrom)) {
                std::fprintf(stderr, "ravelta-emulator: --fault-from braucht eine Zahl ab 1\n");
                return 2;
            }
        } else {
            std::fprintf(stderr,
                         "ravelta-emulator: unbekannte oder unvollständige Option \"%s\"\n%s",
                         arg.c_str(), kUsage);
            return 2;
        }
    }
    if (options.faultSeed) {
        if (options.faultGiven) {
            std::fprintf(stderr,
                         "ravelta-emulator: --fault-seed zieht den Fehler selbst; --fault "
                         "passt nicht dazu\n");
            return 2;
        }
        options.plan = SeededFault(*options.faultSeed, options.plan.faultCvs, options.faultSpan);
    }
    return 0;
}

// Through the tool's own CV list reader, so that a file gives the emulator the very image
// it gives the tool, odd lines included.
bool LoadCvs(const std::string& path, CvImage& cvs) {
    const Result<std::vector<std::string>> lines = LoadCvListFile(path);
    if (!lines) {
        std::fprintf(stderr, "ravelta-emulator: %s: lässt sich nicht lesen: %s\n", path.c_str(),
                     FailureWords(lines.Why()).c_str());
        return false;
    }
    ApplyCvListLines(cvs, lines.Value());
    return true;
}

struct Pty {
    int master = -1;
    int slave = -1;
    std::string path;
};

std::optional<Pty> OpenPty() {
    Pty pty;
    pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.master < 0) return std::nullopt;
    char name[128];
    if (grantpt(pty.master) != 0 || unlockpt(pty.master) != 0 ||
        ptsname_r(pty.master, name, sizeof name) != 0) {
        close(pty.master);
        return std::nullopt;
    }
    pty.path = name;
    // The emulator keeps the slave open itself for its whole run. Otherwise every close by
    // the tool would leave the master with no slave: its reads fail with EIO and poll says
    // POLLHUP without pause until the tool opens the port again. Holding it also keeps the
    // line settings from one open to the next, as a real port keeps them.
    pty.slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (pty.slave < 0 || tcgetattr(pty.slave, &tio) != 0) {
        close(pty.master);
        if (pty.slave >= 0) close(pty.slave);
        return std::nullopt;
    }
    // Raw from the start: a fresh pseudo-terminal echoes, and an echo would hand every
    // reply back to the emulator as if it were a command.
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tcsetattr(pty.slave, TCSANOW, &tio);
    fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);
    return pty;
}

// Bytes on their way to the line, in the order the controller says them.
struct Outgoing {
    Clock::time_point due;
    std::string bytes;
    std::chrono::milliseconds gap{0};  // quiet on the line before these bytes
};

class Emulator {
  public:
    Emulator(const Options& options, ControllerModel& model, Pty& pty, int logFd)
        : options_(options), model_(model), pty_(pty), logFd_(logFd) {}

    void Run(const sigset_t& runMask);

  private:
    void Receive();
    void Schedule(const std::vector<EmulatorAction>& actions);
    // Gives the time of the next byte still to send, or nothing when the queue is empty or
    // the line is full.
    std::optional<Clock::time_point> Send();
    void HangUp();

    const Options& options_;
    ControllerModel& model_;
    Pty& pty_;
    int logFd_;
    std::deque<Outgoing> queue_;
    Clock::time_point lineFreeAt_{};
    Clock::time_point lastByteAt_{};
    bool babbling_ = false;
    bool lineFull_ = false;
    bool done_ = false;
};

void Emulator::Run(const sigset_t& runMask) {
    bool stdinOpen = options_.exitOnEof;
    while (!done_ && gStop == 0) {
        // A full line is tried again on every round; the wait below is bounded meanwhile.
        lineFull_ = false;
        const auto next = Send();
        pollfd fds[2] = {{pty_.master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (lineFull_) fds[0].events |= POLLOUT;

        timespec wait{};
        const timespec* timeout = nullptr;
        if (lineFull_) {
            wait.tv_nsec = kWriteRetryMs * 1'000'000L;
            timeout = &wait;
        } else if (next) {
            const auto left =
                std::chrono::duration_cast<std::chrono::nanoseconds>(*next - Clock::now());
            const long long ns = left.count() > 0 ? left.count() : 0;
            wait.tv_sec = static_cast<time_t>(ns / 1'000'000'000LL);
            wait.tv_nsec = static_cast<long>(ns % 1'000'000'000LL);
            timeout = &wait;
        }
        // Stop signals are blocked everywhere except inside this wait, so one that comes
        // between the check above and the wait still ends it.
        const int r = ppoll(fds, stdinOpen ? 2 : 1, timeout, &runMask);
        if (r < 0) continue;  // EINTR: the loop condition looks at the signal

        if ((fds[0].revents & POLLIN) != 0) Receive();
        if ((fds[0].revents & (POLLHUP | POLLERR)) != 0 && (fds[0].revents & POLLIN) == 0) {
            // With our own slave open this should not happen; do not spin if it does.
            usleep(10'000);
        }
        if (stdinOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char scrap[256];
            const ssize_t n = read(STDIN_FILENO, scrap, sizeof scrap);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) done_ = true;
        }
    }
}

void Emulator::Receive() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pty_.master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        const std::string bytes(buffer, static_cast<std::size_t>(n));
        if (logFd_ >= 0 && write(logFd_, bytes.data(), bytes.size()) < 0) {
            std::fprintf(stderr, "ravelta-emulator: das Protokoll lässt sich nicht schreiben: %s\n",
                         SystemReasonWords(errno).c_str());
        }
        Schedule(model_.Feed(bytes));
        if (done_) return;
    }
}

void Emulator::Schedule(const std::vector<EmulatorAction>& actions) {
    const auto now = Clock::now();
    for (const auto& action : actions) {
        switch (action.kind) {
            case EmulatorAction::Reply:
                queue_.push_back({now + std::chrono::milliseconds(action.delayMs), action.bytes,
                                  std::chrono::milliseconds(action.gapMs)});
                break;
            case EmulatorAction::StartBabble:
                babbling_ = true;
                break;
            case EmulatorAction::Hangup:
                HangUp();
                return;
        }
    }
}

std::optional<Clock::time_point> Emulator::Send() {
    for (;;) {
        if (queue_.empty() && babbling_) queue_.push_back({Clock::now(), BabbleChunk()});
        if (queue_.empty() || lineFull_) return std::nullopt;
        Outgoing& front = queue_.front();
        const auto now = Clock::now();
        if (front.gap.count() > 0) {
            // The gap counts from the last byte of what went before, once that has gone.
            front.due = std::max(front.due, lastByteAt_ + front.gap);
            front.gap = std::chrono::milliseconds(0);
        }
        std::size_t count = front.bytes.size();
        if (options_.pace) {
            // A byte is on the far side once its ten bit times have passed.
            const auto arrives = std::max(front.due, lineFreeAt_) + kBytePeriod;
            if (arrives > now) return arrives;
            count = 1;
        } else if (front.due > now) {
            return front.due;
        }
        const ssize_t n = write(pty_.master, front.bytes.data(), count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            lineFull_ = true;
            return std::nullopt;
        }
        if (options_.pace) lineFreeAt_ = std::max(front.due, lineFreeAt_) + kBytePeriod;
        lastByteAt_ = options_.pace ? lineFreeAt_ : Clock::now();
        front.bytes.erase(0, static_cast<std::size_t>(n));
        if (front.bytes.empty()) queue_.pop_front();
    }
}

void Emulator::HangUp() {
    // Closing the master hangs the slave up for everyone who has it open: the tool sees
    // what it sees when a USB adapter is pulled.
    close(pty_.master);
    close(pty_.slave);
    pty_.master = -1;
    pty_.slave = -1;
    queue_.clear();
    done_ = true;
    std::fprintf(stderr, "ravelta-emulator: aufgelegt\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const int parsed = ParseOptions(argc, argv, options);
    if (parsed != 0) return parsed < 0 ? 0 : parsed;

    ControllerModel model(options.plan);
    if (!options.cvsFile.empty() && !LoadCvs(options.cvsFile, model.cvs)) return 1;
    int logFd = -1;
    if (!options.logFile.empty()) {
        logFd = open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (logFd < 0) {
            std::fprintf(stderr, "ravelta-emulator: %s: lässt sich nicht anlegen: %s\n",
                         options.logFile.c_str(), SystemReasonWords(errno).c_str());
            return 1;
        }
    }

    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGHUP, &stop, nullptr);
    sigset_t blocked;
    sigset_t runMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGHUP);
    sigprocmask(SIG_BLOCK, &blocked, &runMask);
    sigdelset(&runMask, SIGINT);
    sigdelset(&runMask, SIGTERM);
    sigdelset(&runMask, SIGHUP);

    auto pty = OpenPty();
    if (!pty) {
        std::fprintf(stderr, "ravelta-emulator: kein Pseudo-Terminal zu bekommen: %s\n",
                     SystemReasonWords(errno).c_str());
        return 1;
    }
    std::printf("%s\n", pty->path.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "ravelta-emulator: Lokfahrtregler bereit an %s\n", pty->path.c_str());
    if (options.faultSeed) {
        // The drawn fault as options: what plays it again without the seed.
        std::string drawn;
        for (const std::string& word : FaultOptions(options.plan)) drawn += " " + word;
        std::fprintf(stderr, "ravelta-emulator: Startwert %llu:%s\n",
                     static_cast<unsigned long long>(*options.faultSeed), drawn.c_str());
    }

    Emulator emulator(options, model, *pty, logFd);
    emulator.Run(runMask);

    if (pty->master >= 0) close(pty->master);
    if (pty->slave >= 0) close(pty->slave);
    if (logFd >= 0) close(logFd);
    int code = 0;
    // Written like the tool's "save CV list": whole or not at all, so an old file survives.
    if (!options.saveFile.empty())
        if (const Status saved = SaveCvListFile(options.saveFile, model.cvs); !saved) {
            std::fprintf(stderr, "ravelta-emulator: %s: lässt sich nicht schreiben: %s\n",
                         options.saveFile.c_str(), FailureWords(saved.Why()).c_str());
            code = 1;
        }
    return code;
}
