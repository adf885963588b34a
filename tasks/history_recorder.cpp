// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/history_recorder.h"

HistoryRecorder::HistoryRecorder(const std::string& folder) : writer_(folder) {}

HistoryRecorder::HistoryRecorder(const std::string& folder, const CvImage& image,
                                 const std::bitset<CvCount>& named)
    : writer_(folder), write_(true), image_(image), named_(named) {}

void HistoryRecorder::Take(const SessionEvent& event) {
    if (const auto* read = std::get_if<Event::CvRead>(&event)) {
        // The read that opens a write of the changes is not a snapshot of its own: what
        // it found is kept CV by CV as the write replaces it.
        if (!write_) writer_.ReadValue(read->cv, read->value);
        return;
    }
    if (!write_) return;
    // The first CV of the write pass: the controller was found and the write begins.
    if (const auto* starting = std::get_if<Event::CvStarting>(&event);
        starting && starting->pass == LinkPass::Writing && !begun_) {
        begun_ = true;
        writer_.Written(image_, named_);
    }
    if (const auto* written = std::get_if<Event::CvWritten>(&event); written && written->before)
        writer_.Before(written->cv, *written->before);
}

void HistoryRecorder::Finish() {
    if (!write_) writer_.FinishRead();
}
