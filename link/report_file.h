// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report: its summary lines, and the bytes of a report file.
#include <string>
#include <vector>

// The three lines that go on top of the report after a read or a write: a frame of 54
// equals signs around the success text, or of 54 number signs around the error count.
std::vector<std::string> SummaryLines(int errorCount);

// The text of the message after a read or a write with failures: 'Es sind 2 Fehler
// aufgetreten.' (the verb is "ist" for exactly one failure).
std::string ErrorMessageText(int errorCount);
inline constexpr const char* kErrorMessageTitle = "Fehler beim Zugriff auf Lokfahrtregler";

// The report file's bytes: every line as it stands, each ended by one carriage return;
// nothing else (no line feed, header or byte-order mark). No lines give no bytes.
std::string ReportFileBytes(const std::vector<std::string>& lines);
