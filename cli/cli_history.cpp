// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_history.h"

#include "cli/terminal.h"

CliHistory::CliHistory() = default;

// The image and the set of named CVs are kept so that Take can hand them to the writer once the
// write pass has actually begun.
CliHistory::CliHistory(const CvImage& image, const std::bitset<CvCount>& named)
    : write_(true), image_(image), named_(named) {}

// A read records each CvRead value and ignores every other event.
void CliHistory::Take(const SessionEvent& event) {
    if (!write_) {
        if (const auto* read = std::get_if<Event::CvRead>(&event))
            writer_.ReadValue(read->cv, read->value);
        return;
    }
    // The first CV of the write pass: the controller was found and the write begins.
    if (const auto* starting = std::get_if<Event::CvStarting>(&event);
        starting && starting->pass == LinkPass::Writing && !begun_) {
        // begun_ makes the snapshot of the image happen once, at the first CvStarting of the
        // Writing pass; CvStarting events of other passes do not trigger it.
        begun_ = true;
        writer_.Written(image_, named_);
    }
    // A CvWritten without a before value records nothing.
    if (const auto* written = std::get_if<Event::CvWritten>(&event); written && written->before)
        writer_.Before(written->cv, *written->before);
}

void CliHistory::Finish() {
    // FinishRead is called only for a read, but a failed writer is reported for both reads and
    // writes.
    if (!write_) writer_.FinishRead();
    if (writer_.Failed())
        PrintError("Warnung: Historie nicht geschrieben: " + Utf8(writer_.Problem()));
}
