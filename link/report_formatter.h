// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place where a transfer's events become the report's German lines. The window's
// report list and ravelta-cli's --report file both take their lines from here and the
// head and tail around them from tasks/outcome_words.h; report_capture and the end-to-end
// tests compare the two.
#include <string>
#include <vector>

#include "link/session_events.h"
#include "link/transfer_session.h"

// The report lines an event adds, in order; none for the events that only tell progress
// or a CV's outcome, which the report shows through the exchanges and verify lines.
std::vector<std::string> ReportLines(const SessionEvent& event);

// What the report says when the fast pace gives way, also the terminal's note: "Schneller
// Takt aus: Antwort auf CV 57 unvollständig; weiter mit 100 ms".
std::string PaceFallbackText(const Event::PaceFallback& fallback);

// A CV a write passed over since the reply to its number did not show it: "CV 38 nicht
// geschrieben: der alte Wert kam nicht". The report's line, and the terminal's once no
// pass wrote it.
std::string NotWrittenText(int cv);

// Collects the lines of a whole run.
class ReportBuilder {
  public:
    void Add(const SessionEvent& event) {
        for (std::string& line : ReportLines(event)) lines_.push_back(std::move(line));
    }
    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

// The three lines that go on top of the report after a read or a write: a frame of 54
// equals signs around the success text, or of 54 number signs around the error count.
std::vector<std::string> SummaryLines(int errorCount);
inline std::vector<std::string> SummaryLines(const TransferResult& result) {
    return SummaryLines(result.ErrorCount());
}
// After a read with failures, the line right under the summary that names the CVs not
// read: "Nicht gelesen: CV 40-127". Nothing for a read without failures.
std::vector<std::string> UnreadLines(const TransferResult& result);
// Where a stopped transfer ended: "nach CV 40", or "vor der ersten CV".
std::string StopPlace(const TransferResult& result);
// The last line of a report whose transfer was stopped (Esc in the window): 'Zugriff
// abgebrochen nach CV 40'.
std::string StoppedLine(const TransferResult& result);

// The text of the message after a read or a write with failures: 'Es sind 2 Fehler
// aufgetreten.' (the verb is "ist" for exactly one failure).
std::string ErrorMessageText(int errorCount);
inline constexpr const char* kErrorMessageTitle = "Fehler beim Zugriff auf Lokfahrtregler";

// The report file's bytes: every line in Windows-1252, each ended by one carriage return;
// nothing else (no line feed, header or byte-order mark). No lines give no bytes. The
// controller's replies come back byte for byte; a character the code page lacks (from a
// port name, say) becomes '?'.
std::string ReportFileBytes(const std::vector<std::string>& lines);
