// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>

#include "core/controller_geometry.h"
#include "core/text_ops.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
struct sigaction gOldInt {};
struct sigaction gOldTerm {};

void NoteStop(int) { gStop = 1; }

void Write(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

constexpr int kBarWidth = 20;
// The nominal time of one CV: one exchange with its pause when reading, three when
// writing. Used until the pass has timed a CV of its own.
double NominalSeconds(LinkPass pass) {
    const int exchanges = pass == LinkPass::Reading ? 1 : 3;
    return exchanges * ExchangePauseMs / 1000.0;
}
}  // namespace

void PrintLine(const std::string& utf8) { Write(stdout, utf8 + "\n"); }
void PrintError(const std::string& utf8) { Write(stderr, "ravelta-cli: " + utf8 + "\n"); }
void PrintNote(const std::string& utf8) { Write(stderr, utf8 + "\n"); }

std::string Shown(const std::string& bytes) {
    // Control characters would break the one-line message; they are shown as '?'.
    std::string shown = bytes;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return shown;
}

InterruptAsStop::InterruptAsStop() {
    gStop = 0;
    struct sigaction stop {};
    stop.sa_handler = NoteStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, &gOldInt);
    sigaction(SIGTERM, &stop, &gOldTerm);
}

InterruptAsStop::~InterruptAsStop() {
    sigaction(SIGINT, &gOldInt, nullptr);
    sigaction(SIGTERM, &gOldTerm, nullptr);
}

bool InterruptAsStop::Requested() { return gStop != 0; }

std::string ProgressText(LinkPass pass, int done, int total, double secondsLeft, int columns) {
    const std::string label = pass == LinkPass::Reading ? "Lesen     " : "Schreiben ";
    const std::string count = NumberText(done) + "/" + NumberText(total) + " CVs";
    std::string time;
    if (secondsLeft >= 0) {
        const long seconds = std::lround(std::ceil(secondsLeft));
        time = ", noch ";
        time += seconds >= 60 ? NumberText(seconds / 60) + ":" +
                                    LastChars(NumberText(100 + seconds % 60), 2) + " min"
                              : NumberText(seconds) + " s";
    }
    // Text in the last column makes many terminals wrap, and a wrapped bar repeats itself
    // on a new line at every update. A narrow terminal first gets a shorter bar, then loses
    // the time, then the word.
    const int room = columns - 1;
    constexpr int kShortestBar = 5;
    const std::pair<std::string, std::string> forms[] = {{label, time}, {label, ""}, {"", ""}};
    for (const auto& [head, tail] : forms) {
        const int fixed = static_cast<int>(head.size() + count.size() + tail.size()) + 3;
        const int width = std::min(kBarWidth, room - fixed);
        if (width < kShortestBar) continue;
        const int filled = total > 0 ? done * width / total : 0;
        return head + "[" + std::string(static_cast<std::size_t>(filled), '#') +
               std::string(static_cast<std::size_t>(width - filled), '.') + "] " + count + tail;
    }
    return count.substr(0, static_cast<std::size_t>(std::max(room, 0)));
}

int TerminalColumns(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

TerminalEvents::TerminalEvents(bool showProgress)
    : show_(showProgress && isatty(STDERR_FILENO) == 1), speak_(showProgress) {}

TerminalEvents::~TerminalEvents() { EndProgress(); }

void TerminalEvents::Take(const SessionEvent& event) {
    // Every event comes between two waits on the line, the last one of a CV right before
    // the session asks for the stop: a Ctrl+C seen here stops before the next CV.
    if (InterruptAsStop::Requested()) stop_.request_stop();
    report_.Add(event);
    if (const auto* starting = std::get_if<Event::CvStarting>(&event))
        Progress(starting->pass, starting->done, starting->total);
    // The one line the report gives it, on stderr too: a user who chose --fast learns why
    // the rest takes the old time.
    if (const auto* fallback = std::get_if<Event::PaceFallback>(&event); fallback && speak_) {
        EndProgress();
        PrintNote(PaceFallbackText(*fallback));
    }
}

void TerminalEvents::Progress(LinkPass pass, int done, int total) {
    if (!show_) return;
    const auto now = Clock::now();
    if (done == 0 || pass != pass_) {
        pass_ = pass;
        passStart_ = now;
    }
    const double perCv = done > 0 ? std::chrono::duration<double>(now - passStart_).count() / done
                                  : NominalSeconds(pass);
    // Asked at every update: the user may make the window narrower during a transfer.
    const int columns = TerminalColumns(STDERR_FILENO);
    const std::string text = ProgressText(pass, done, total, perCv * (total - done), columns);
    // The blanks wipe what a longer text before left, but never reach the last column.
    const std::size_t wipe = std::min(shownWidth_, static_cast<std::size_t>(columns - 1));
    std::string line = "\r" + text;
    if (text.size() < wipe) line += std::string(wipe - text.size(), ' ');
    shownWidth_ = text.size();
    Write(stderr, line);
}

void TerminalEvents::EndProgress() {
    if (shownWidth_ == 0) return;
    const std::size_t wipe =
        std::min(shownWidth_, static_cast<std::size_t>(TerminalColumns(STDERR_FILENO) - 1));
    Write(stderr, "\r" + std::string(wipe, ' ') + "\r");
    shownWidth_ = 0;
}
