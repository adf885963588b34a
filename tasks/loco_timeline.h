// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A loco's timeline: every read, write and kept window edit of it, newest first, each with
// what it changed in words from the table of meanings, and the user's note ("Grund").
// From any point of it the loco's full known state (the newest value of every CV known
// then, assembled from all its snapshots, not from one file), and the restore of that
// state onto the controller.
#include <bitset>
#include <stop_token>
#include <string>
#include <vector>

#include "core/cv_image.h"
#include "files/cv_list_file.h"
#include "files/history.h"
#include "files/loco_entry.h"
#include "tasks/controller_tasks.h"

enum class TimelineKind {
    Read,        // a read (also the read before an only-changed write)
    Write,       // a write (all, some CVs, only the changes, undo, restore)
    WindowEdit,  // the window's own edits, kept before something replaced them
};
// "Lesen", "Schreiben", "Fensterstand"
const char* TimelineKindWords(TimelineKind kind);

struct TimelineEvent {
    std::string stamp;  // "2026-12-16_09-10-58.123": when the transfer began
    TimelineKind kind = TimelineKind::Read;
    // The event's snapshots: a write's "written" first, then its "before-write".
    std::vector<Snapshot> snapshots;
    // What it changed against the state known before it, one line each:
    // "Trägheit 5 → 7", "Lichtmodus 2 geändert",
    // "Motorkennlinie: 12 Fahrstufen, größte Änderung +18 bei Fahrstufe 35".
    std::vector<std::string> changes;
    int cvs = 0;         // the CVs it read or wrote
    std::string reason;  // the user's note; empty: none
    // The loco's full known state after the event.
    CvListContent state;
};

struct Timeline {
    std::vector<TimelineEvent> events;  // newest first
    // Snapshots of the entry that could not be read (thinned away, damaged): their paths.
    std::vector<std::string> unreadable;
};
// The timeline of an entry from its snapshots in `historyFolder`.
Timeline LocoTimeline(const std::string& historyFolder, const LocoEntry& entry);
// Everything known of the loco so far: the state after the newest event of its timeline.
// Names nothing when no snapshot of it can be read.
CvListContent NewestState(const std::string& historyFolder, const LocoEntry& entry);

// What changed from `before` (the CVs it names) to `after` (the CVs it names), worded by
// meaning; CVs `after` does not name did not change. The curve's copies are not said apart
// from the curve, the loco number's digits as one number.
std::vector<std::string> ChangeWords(const CvListContent& before, const CvListContent& after);

// The loco's full known state just before `limit` ("2026-12-16_09-10": every event whose
// stamp sorts before it counts). Names nothing when nothing was known by then.
CvListContent StateBefore(const Timeline& timeline, const std::string& limit);
// "YYYY-MM-DD HH:MM" as a stamp limit ("2026-12-16_09-10"); nothing for any other text.
std::optional<std::string> StampLimitOfMinute(const std::string& text);

// "Diesen Stand wiederherstellen", `ravelta-cli restore`: `state` (the CVs it names) goes
// onto the controller as an only-changed write. First the identity check: the controller
// must hold `locoNumber` in CV 1 and 2, else the user is asked (Question::OtherLoco, the
// controller's number and this one; without `ask` nothing is written). Then the review of
// the changes (Question::Changes) as "Nur Änderungen schreiben" shows them.
struct RestoreOutcome : OnlyChangesOutcome {
    bool otherLoco = false;   // the controller held another number (`controllerLoco`)
    int controllerLoco = -1;  // -1: CV 1 and 2 could not be read
};
RestoreOutcome Restore(TransferSession& session, const TaskOptions& options, int locoNumber,
                       const CvListContent& state, std::stop_token stop, const AskUser& ask);
