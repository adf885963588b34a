// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history: every read and every write leaves snapshots as ordinary CV list files in
// one folder, so nothing a write overwrites is lost. A snapshot names only the CVs that
// are known. File names begin with the local date and time, then the loco number, then
// the kind ("2026-12-16_09-10-58.123_lok12_before-write.txt"), so ls lists them in the
// order they were made, and the snapshots of one write share their time.
// The history never decides anything about a transfer: a writer that fails only notes
// why, and the front end says so (or not) in its own way.
#include <bitset>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/cv_image.h"
#include "core/failure.h"

enum class SnapshotKind {
    Read,         // the CVs a read got
    BeforeWrite,  // what the controller held before a write, CV by CV as the write went
    Written,      // what a write wrote: the image it was about to write, of the CVs it reached
    Window,       // the window's own edits, neither written nor saved, before they were replaced
};
// "read", "before-write", "written", "window"
const char* SnapshotKindName(SnapshotKind kind);

// Thinning goes loco by loco, so a busy loco never costs a quiet one its snapshots: every
// snapshot of the last this many days stays; of each older day only the newest transfer of
// that loco (all its files); and the first transfer of every loco always. Nothing else
// removes a snapshot.
constexpr int kHistoryDaysKept = 90;

// $XDG_STATE_HOME/ravelta/history, or ~/.local/state/ravelta/history when that is unset
// or not an absolute path. Empty when RAVELTA_HISTORY=off or no home is known: no history.
std::string HistoryFolder();

struct Snapshot {
    std::string path;   // absolute when the folder is
    std::string stamp;  // "2026-12-16_09-10-58.123", the time the transfer began
    SnapshotKind kind = SnapshotKind::Read;
    // The loco on the line when the snapshot was made: a write is filed under the loco
    // it was written onto, also where it changed the number.
    int locoNumber = 0;
    int cvs = 0;  // how many CVs the file names
    // Of a write that put another loco number on the controller: that number (CV 1 and 2
    // of its "written" snapshot), the note that keeps the loco's timeline whole.
    std::optional<int> locoAfter;
};
// The snapshots in the folder, newest first (of one time: written, then before-write);
// files of other names are passed over. Nothing for a folder that is missing.
std::vector<Snapshot> ListHistory(const std::string& folder);
// Whether the write of this "written" snapshot ended early (stopped, or its line lost):
// the writer leaves a note beside it ("..._lok12_unfinished.txt", naming the CVs it did not
// reach), which ListHistory passes over.
bool WriteEndedEarly(const Snapshot& written);
// A snapshot by its file name alone (the folder does not matter, the file is not read, cvs
// stays 0); nothing for a name that is no snapshot's.
std::optional<Snapshot> SnapshotOfFile(const std::string& path);
// The same by the name alone, without a regular expression (the Lokliste and thinning
// meet every name of the history each time), with the path `folder`/`name`.
std::optional<Snapshot> SnapshotOfName(const std::string& folder, const std::string& name);
// The time of a snapshot as ISO 8601 local time with its offset: "2026-12-16T09:10:58+01:00".
std::string SnapshotTimeIso(const Snapshot& snapshot);
// The file name of a snapshot: stamp, loco number, kind.
std::string SnapshotFileName(const std::string& stamp, int locoNumber, SnapshotKind kind);
// The stamp of a moment in local time, to the millisecond.
std::string HistoryStamp(std::chrono::system_clock::time_point when);
// Of these snapshots (any order), the ones thinning removes at `now`. The loco is the
// number in the file name; the files of one transfer share its stamp and go or stay
// together.
std::vector<Snapshot> SnapshotsToThin(const std::vector<Snapshot>& snapshots,
                                      std::chrono::system_clock::time_point now);

// The snapshots of one transfer. All of them carry the time the writer was made.
class HistoryWriter {
  public:
    // An empty folder turns the writer off: it writes nothing and never fails.
    explicit HistoryWriter(
        std::string folder = HistoryFolder(),
        std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

    // A read: each CV as it comes, then the snapshot of them all (none when no CV came).
    void ReadValue(int cv, int value);
    void FinishRead();
    // A write, before its first CV: the image it is about to write, of the CVs named.
    void Written(const CvImage& image, const std::bitset<CvCount>& named);
    // The loco on the line, once known: both snapshots of the write are filed under it
    // (until then under the number written), and those already made are renamed; a read
    // is filed under it instead of the number its CV 1 and 2 give.
    void FileUnder(int locoNumber);
    // After a write, however it ended: the CVs it really wrote. A write that ended early
    // leaves a "written" snapshot of those alone, one that wrote none leaves none; one that
    // was stopped or lost its line (`endedEarly`) and wrote some leaves its note.
    void FinishWrite(const std::bitset<CvCount>& written, bool endedEarly = false);
    // The window's image, kept before something replaces edits it holds.
    void Window(const CvImage& image);
    // A write as it goes: the value the controller held in the CV before it. Only the
    // first word on each CV counts (a retry sees the written value). Each CV is added to
    // the before-write file at once, so a write that ends early leaves what it learned.
    void Before(int cv, int value);

    bool Failed() const { return problem_.has_value(); }
    // Why the history could not be written, with the file or folder it concerns.
    const std::optional<Failure>& Problem() const { return problem_; }
    bool Off() const { return folder_.empty(); }

  private:
    bool Ready();
    void Save(SnapshotKind kind, int locoNumber, const CvImage& image,
              const std::bitset<CvCount>& named);
    std::string PathOf(SnapshotKind kind) const;
    void Rename(SnapshotKind kind, int from);
    void Prune();

    std::string folder_;
    std::chrono::system_clock::time_point when_;
    std::string stamp_;
    std::optional<Failure> problem_;
    bool ready_ = false;
    bool pruned_ = false;
    int locoNumber_ = 0;  // the write's snapshots are filed under it
    bool locoKnown_ = false;
    bool writtenSaved_ = false;
    CvImage written_;
    std::bitset<CvCount> writtenNamed_;
    CvImage read_;
    std::bitset<CvCount> readNamed_;
    std::bitset<CvCount> beforeNamed_;
};
