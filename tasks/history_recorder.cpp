// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/history_recorder.h"

#include "core/settings.h"

HistoryRecorder::HistoryRecorder(const std::string& folder) : writer_(folder) {}

HistoryRecorder::HistoryRecorder(const std::string& folder, const CvImage& image,
                                 const std::bitset<CvCount>& named)
    : writer_(folder), write_(true), image_(image), named_(named) {}

void HistoryRecorder::WillWrite(const CvImage& image, const std::bitset<CvCount>& named) {
    write_ = true;
    image_ = image;
    named_ = named;
}

void HistoryRecorder::FileUnder(int locoNumber) {
    filedFixed_ = true;
    writer_.FileUnder(locoNumber);
}

void HistoryRecorder::Take(const SessionEvent& event) {
    if (const auto* read = std::get_if<Event::CvRead>(&event)) {
        // The read that opens a write of the changes is not a snapshot of its own: what
        // it found is kept CV by CV as the write replaces it.
        if (!write_)
            writer_.ReadValue(read->cv, read->value);
        else
            LearnLoco(read->cv, read->value);
        return;
    }
    if (!write_) return;
    // The first CV of the write pass: the controller was found and the write begins.
    if (const auto* starting = std::get_if<Event::CvStarting>(&event);
        starting && starting->pass == LinkPass::Writing && !begun_) {
        begun_ = true;
        writer_.Written(image_, named_);
    }
    if (const auto* written = std::get_if<Event::CvWritten>(&event)) {
        if (CvImage::InRange(written->cv)) written_.set(static_cast<std::size_t>(written->cv));
        if (written->before) {
            writer_.Before(written->cv, *written->before);
            LearnLoco(written->cv, *written->before);
        }
    }
}

void HistoryRecorder::Looked(int cv, int value) { LearnLoco(cv, value); }

std::optional<int> HistoryRecorder::LocoBefore() const {
    if (!oldKnown_.test(Cv::LocoUnits) || !oldKnown_.test(Cv::LocoTens)) return std::nullopt;
    return LocoNumber(old_);
}

void HistoryRecorder::LearnLoco(int cv, int value) {
    // Only the first word on a CV counts: a retry sees the value already written.
    if ((cv == Cv::LocoUnits || cv == Cv::LocoTens) &&
        !oldKnown_.test(static_cast<std::size_t>(cv))) {
        old_.Store(cv, value);
        oldKnown_.set(static_cast<std::size_t>(cv));
    }
    if (!filedFixed_ && oldKnown_.test(Cv::LocoUnits) && oldKnown_.test(Cv::LocoTens))
        writer_.FileUnder(LocoNumber(old_));
}

void HistoryRecorder::Finish(bool endedEarly) {
    if (!write_)
        writer_.FinishRead();
    else if (begun_)
        writer_.FinishWrite(written_, endedEarly);
}
