// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The terminal side of ravelta-cli: UTF-8 output, one-line errors, the progress bar on
// stderr, and Ctrl+C as a stop request between two CVs.
#include <chrono>
#include <stop_token>
#include <string>
#include <vector>

#include "link/report_formatter.h"
#include "link/session_events.h"

// Exit codes: a script can tell "the controller differs" from "could not even ask it".
enum ExitCode {
    kExitOk = 0,
    kExitFailed = 1,    // CVs failed, no controller, or the lists differ
    kExitTrouble = 2,   // bad usage, a file or a port that cannot be used
    kExitStopped = 130  // Ctrl+C, as a shell reports SIGINT
};

// A line on stdout.
void PrintLine(const std::string& utf8);
// One line on stderr, "ravelta-cli: " in front.
void PrintError(const std::string& utf8);
// A line on stderr as it stands (notes and results that are not data).
void PrintNote(const std::string& utf8);
// Paths and port names come from the command line as bytes; shown as they came.
std::string Shown(const std::string& bytes);

// While it lives, Ctrl+C (SIGINT) and SIGTERM do not end the program: they ask the
// transfer to stop after the CV in hand, so the port is closed and nothing is half sent.
class InterruptAsStop {
  public:
    InterruptAsStop();
    ~InterruptAsStop();
    InterruptAsStop(const InterruptAsStop&) = delete;
    InterruptAsStop& operator=(const InterruptAsStop&) = delete;
    static bool Requested();
};

// A session's events for the terminal: the report lines are kept for a report file, the
// progress is a bar on stderr when stderr is a terminal, and Ctrl+C becomes a stop request,
// which the session asks before each CV.
class TerminalEvents {
  public:
    // showProgress false (-q) also keeps the notes of the transfer (the fast pace giving
    // way) off stderr.
    explicit TerminalEvents(bool showProgress);
    ~TerminalEvents();
    TerminalEvents(const TerminalEvents&) = delete;
    TerminalEvents& operator=(const TerminalEvents&) = delete;

    SessionSink Sink() {
        return [this](const SessionEvent& event) { Take(event); };
    }
    std::stop_token StopToken() const { return stop_.get_token(); }

    // Takes the bar off the screen, so that a message can follow on a clean line.
    void EndProgress();
    const std::vector<std::string>& Lines() const { return report_.Lines(); }

  private:
    void Take(const SessionEvent& event);
    void Progress(LinkPass pass, int done, int total);

    using Clock = std::chrono::steady_clock;
    ReportBuilder report_;
    std::stop_source stop_;
    bool show_;
    bool speak_;
    std::size_t shownWidth_ = 0;
    LinkPass pass_ = LinkPass::Reading;
    Clock::time_point passStart_;
};

// The text of the bar for a pass: "Lesen    [#####...............]  41/128 CVs, noch 9 s".
// secondsLeft below 0 leaves the time out. The text keeps out of the last of `columns`
// columns: a narrower terminal gets a shorter bar, then no time, then no word.
std::string ProgressText(LinkPass pass, int done, int total, double secondsLeft, int columns = 80);
// The width of the terminal on fd, or 80 when it does not say.
int TerminalColumns(int fd);
