// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one piece that turns a session's events into the history's snapshots: of a read the
// CVs it got, of a write the image it is about to write and, CV by CV, what the controller
// held before. A write's snapshots are filed under the loco on the line (CV 1 and 2 as the
// controller showed them before the write), also where the write changed the number, and a
// write that ended early keeps only what it wrote. It never changes the transfer; a history
// that cannot be written only keeps its reason, for the front end to say or not.
#include <bitset>
#include <optional>
#include <string>

#include "core/cv_image.h"
#include "files/history.h"
#include "link/session_events.h"

class HistoryRecorder {
  public:
    // A read: the CVs it reads.
    explicit HistoryRecorder(const std::string& folder);
    // A write of `image`: before its first CV the CVs named, then what they held before.
    HistoryRecorder(const std::string& folder, const CvImage& image,
                    const std::bitset<CvCount>& named);

    // A write that learns what it writes only from its read (undo): the image and the CVs
    // named, before the write's first CV.
    void WillWrite(const CvImage& image, const std::bitset<CvCount>& named);
    // Files the write under this loco whatever the line shows (an undo, under the loco of
    // the write it undoes).
    void FileUnder(int locoNumber);

    void Take(const SessionEvent& event);
    // A value the controller showed outside a pass (CV 1 and 2 looked up after the probe):
    // for a write, what the CV held before it.
    void Looked(int cv, int value);
    // The controller's loco number before the write, once it showed CV 1 and 2.
    std::optional<int> LocoBefore() const;
    // After the transfer, however it ended: the read's snapshot; of a write that was
    // stopped or lost its line (`endedEarly`), the note that it did not finish.
    void Finish(bool endedEarly = false);
    // Why the history could not be written; nothing when it was, or is off.
    const std::optional<Failure>& Problem() const { return writer_.Problem(); }

  private:
    // Files the write under the controller's loco once CV 1 and 2 of it are known.
    void LearnLoco(int cv, int value);

    HistoryWriter writer_;
    bool write_ = false;
    bool begun_ = false;
    bool filedFixed_ = false;
    CvImage image_;
    std::bitset<CvCount> named_;
    std::bitset<CvCount> written_;  // the CVs the write reached
    CvImage old_;                   // the controller's values as they were, where known
    std::bitset<CvCount> oldKnown_;
};
