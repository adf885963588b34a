// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/report_file.h"

#include "core/text_ops.h"

namespace {
// Gives the verb with its trailing space, so the count follows directly: 1 gives "ist ", 0 or 2
// give "sind ".
std::string Verb(int errorCount) { return errorCount == 1 ? "ist " : "sind "; }
}  // namespace

// Only 0 takes the success frame; any other count, a negative one too, takes the error frame.
std::vector<std::string> SummaryLines(int errorCount) {
    if (errorCount == 0) {
        const std::string frame(54, '=');
        return {frame, " Der Zugriff auf den Lokfahrtregler war erfolgreich...", frame};
    }
    const std::string frame(54, '#');
    return {frame,
            "Achtung, es " + Verb(errorCount) + NumberText(errorCount) + " Fehler aufgetreten...",
            frame};
}

std::string ErrorMessageText(int errorCount) {
    return "Es " + Verb(errorCount) + NumberText(errorCount) + " Fehler aufgetreten.";
}

// Lines are copied byte for byte, with no code-page conversion.
std::string ReportFileBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\r';
    }
    return bytes;
}
