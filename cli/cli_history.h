// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ravelta-cli's side of the history: takes a session's events and leaves the snapshots
// of a read or a write. It never changes the transfer, its report or the exit code; when
// the history cannot be written, one warning line on stderr says so.
#include <bitset>

#include "core/cv_image.h"
#include "files/history.h"
#include "link/session_events.h"

class CliHistory {
  public:
    // A read: the CVs it reads.
    CliHistory();
    // A write of `image`: before its first CV the CVs named, then what they held before.
    CliHistory(const CvImage& image, const std::bitset<CvCount>& named);

    SessionSink Sink() {
        return [this](const SessionEvent& event) { Take(event); };
    }
    // After the transfer, however it ended: the read's snapshot, and the warning.
    void Finish();

  private:
    void Take(const SessionEvent& event);

    HistoryWriter writer_;
    bool write_ = false;
    bool begun_ = false;
    CvImage image_;
    std::bitset<CvCount> named_;
};
