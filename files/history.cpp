// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>

#include "core/failure.h"
#include "core/file_input.h"
#include "core/file_output.h"
#include "core/settings.h"
#include "files/cv_list_file.h"
#include "files/cv_list_format.h"

namespace {

namespace fs = std::filesystem;

// The four kinds a snapshot name can carry; SnapshotOfFile takes the one whose name equals the
// pattern's last group.
constexpr SnapshotKind kKinds[] = {SnapshotKind::Read, SnapshotKind::BeforeWrite,
                                   SnapshotKind::Written, SnapshotKind::Window};

// Built once and shared. Group 8 is the loco number of one to four digits, group 9 the kind; the
// whole file name must match.
const std::regex& NamePattern() {
    static const std::regex pattern(
        R"(^(\d{4})-(\d{2})-(\d{2})_(\d{2})-(\d{2})-(\d{2})\.(\d{3})_lok(\d{1,4})_(read|before-write|written|window)\.txt$)");
    return pattern;
}

// An unset variable reads as empty, so callers treat unset and empty alike.
std::string Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Creates the folder and its parents; mode 700 for what it creates, as a state folder.
bool MakeFolder(const std::string& folder, std::optional<Failure>& problem) {
    // Each pass creates one more prefix of the folder, shortest first. For "/a/b" the search
    // starts past the leading slash, giving "/a", then "/a/b".
    std::string path;
    std::size_t from = 0;
    while (from <= folder.size()) {
        const std::size_t slash = folder.find('/', from + 1);
        path = folder.substr(0, slash);
        // EEXIST is passed over so existing parents do not stop the walk; the failure names the
        // whole folder, not the prefix that failed.
        if (!path.empty() && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            problem = SystemFailure(errno, folder);
            return false;
        }
        if (slash == std::string::npos) break;
        from = slash;
    }
    struct stat info {};
    // mkdir also gives EEXIST for a plain file of that name, so only this check shows the folder
    // is really a directory.
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        // stat's own errno when it fails, otherwise ENOTDIR for a path that is there but is no
        // directory.
        problem = SystemFailure(stat(folder.c_str(), &info) != 0 ? errno : ENOTDIR, folder);
        return false;
    }
    return true;
}

}  // namespace

// These texts are the kind part of every snapshot name; a value outside the four cases falls to
// "read".
const char* SnapshotKindName(SnapshotKind kind) {
    switch (kind) {
        case SnapshotKind::Read:
            return "read";
        case SnapshotKind::BeforeWrite:
            return "before-write";
        case SnapshotKind::Written:
            return "written";
        case SnapshotKind::Window:
            return "window";
    }
    return "read";
}

// An empty result means no history: when RAVELTA_HISTORY is "off", or when neither an absolute
// XDG_STATE_HOME nor HOME is set.
std::string HistoryFolder() {
    if (Getenv("RAVELTA_HISTORY") == "off") return "";
    // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
    const std::string state = Getenv("XDG_STATE_HOME");
    if (!state.empty() && state[0] == '/') return state + "/ravelta/history";
    const std::string home = Getenv("HOME");
    if (home.empty()) return "";
    return home + "/.local/state/ravelta/history";
}

// Local time to the second plus milliseconds, shaped YYYY-MM-DD_hh-mm-ss.mmm: 23 characters that
// sort as the times do.
std::string HistoryStamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    char stamp[48];
    // Before the epoch the remainder can be negative; it is then shown as 000.
    std::snprintf(stamp, sizeof stamp, "%s.%03d", text, static_cast<int>(millis < 0 ? 0 : millis));
    return stamp;
}

// Example: the stamp followed by "_lok12_written.txt".
std::string SnapshotFileName(const std::string& stamp, int locoNumber, SnapshotKind kind) {
    return stamp + "_lok" + std::to_string(locoNumber) + "_" + SnapshotKindName(kind) + ".txt";
}

namespace {

// Same folder, stamp and loco as the written snapshot, with "unfinished" for the kind; FinishWrite
// builds this same name from PathOf.
std::string UnfinishedPath(const Snapshot& written) {
    const fs::path path(written.path);
    return (path.parent_path() /
            (written.stamp + "_lok" + std::to_string(written.locoNumber) + "_unfinished.txt"))
        .string();
}

// What the CVs 1 and 2 of a written snapshot put on the controller, where they name both.
std::optional<int> LocoWritten(const CvListContent& content) {
    // With one of the two missing, the content's all-zero start would supply it and give a loco
    // number the list never named.
    if (!content.named.test(Cv::LocoUnits) || !content.named.test(Cv::LocoTens))
        return std::nullopt;
    return LocoNumber(content.image);
}

}  // namespace

// An error while checking counts as no note.
bool WriteEndedEarly(const Snapshot& written) {
    std::error_code ignored;
    return fs::exists(UnfinishedPath(written), ignored);
}

std::optional<Snapshot> SnapshotOfFile(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    std::smatch match;
    if (!std::regex_match(name, match, NamePattern())) return std::nullopt;
    Snapshot s;
    s.path = path;
    // 23: the length of the stamp.
    s.stamp = name.substr(0, 23);
    s.locoNumber = std::stoi(match[8].str());
    for (const SnapshotKind kind : kKinds)
        if (match[9].str() == SnapshotKindName(kind)) s.kind = kind;
    return s;
}

namespace {

bool Digits(const std::string& s, std::size_t from, std::size_t count) {
    if (from + count > s.size()) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

bool EndsWithTxt(const std::string& s) {
    return s.size() >= 4 && s.compare(s.size() - 4, 4, ".txt") == 0;
}

}  // namespace

// Checks the same shape as NamePattern by hand. The 27 characters up to and including "_lok" are
// matched against the template, then one to four digits, "_", a known kind and ".txt".
std::optional<Snapshot> SnapshotOfName(const std::string& folder, const std::string& name) {
    // "2026-12-16_09-10-58.123_lok12_before-write.txt"
    if (name.size() < 34 || !EndsWithTxt(name)) return std::nullopt;
    static const char shape[] = "dddd-dd-dd_dd-dd-dd.ddd_lok";
    for (std::size_t i = 0; i < 27; ++i) {
        const char want = shape[i];
        if (want == 'd' ? !Digits(name, i, 1) : name[i] != want) return std::nullopt;
    }
    std::size_t end = 27;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    // Rejects a missing or over-long number or one not followed by "_".
    if (end == 27 || end - 27 > 4 || end >= name.size() || name[end] != '_') return std::nullopt;
    // The kind lies between that "_" and ".txt". Example: "..._lok12_before-write.txt" gives end
    // 29 and kind "before-write". Names with any other kind, "unfinished" among them, are no
    // snapshots.
    const std::string kind = name.substr(end + 1, name.size() - 4 - end - 1);
    Snapshot s;
    bool known = false;
    for (const SnapshotKind k : {SnapshotKind::Read, SnapshotKind::BeforeWrite,
                                 SnapshotKind::Written, SnapshotKind::Window})
        if (kind == SnapshotKindName(k)) {
            s.kind = k;
            known = true;
        }
    if (!known) return std::nullopt;
    s.path = folder.empty() ? name : folder + "/" + name;
    s.stamp = name.substr(0, 23);
    // One to four digits, so stoi neither fails nor overflows.
    s.locoNumber = std::stoi(name.substr(27, end - 27));
    return s;
}

namespace {

// The snapshots by their names alone; `count` also reads each file for its number of CVs.
std::vector<Snapshot> Snapshots(const std::string& folder, bool count) {
    std::vector<Snapshot> snapshots;
    std::error_code error;
    if (folder.empty()) return snapshots;
    // A directory error ends the listing quietly with what was found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::optional<Snapshot> found = SnapshotOfName(folder, it->path().filename().string());
        if (!found) continue;
        Snapshot& s = *found;
        // A file that cannot be read keeps the default CV count and no changed loco.
        if (count)
            if (const Result<std::string> bytes = ReadWholeFile(s.path)) {
                const CvListContent content = ContentOfCvList(SplitCvListLines(bytes.Value()));
                s.cvs = static_cast<int>(content.named.count());
                // Only a written snapshot whose CVs 1 and 2 give another loco than its name gets
                // locoAfter.
                if (const std::optional<int> after = LocoWritten(content);
                    s.kind == SnapshotKind::Written && after && *after != s.locoNumber)
                    s.locoAfter = after;
            }
        snapshots.push_back(std::move(*found));
    }
    // Newest first; of one write, "written" (made first) after "before-write" in the
    // reverse, so it stands on top.
    const auto rank = [](SnapshotKind kind) { return kind == SnapshotKind::Written ? 1 : 0; };
    std::sort(snapshots.begin(), snapshots.end(), [&](const Snapshot& a, const Snapshot& b) {
        if (a.stamp != b.stamp) return a.stamp > b.stamp;
        if (rank(a.kind) != rank(b.kind)) return rank(a.kind) > rank(b.kind);
        // Same stamp and rank: the path decides, so the order is total.
        return a.path > b.path;
    });
    return snapshots;
}

}  // namespace

std::vector<Snapshot> ListHistory(const std::string& folder) { return Snapshots(folder, true); }

std::string SnapshotTimeIso(const Snapshot& snapshot) {
    std::smatch match;
    const std::string name = fs::path(snapshot.path).filename().string();
    // A path whose file name does not match gives the empty text; the milliseconds are dropped.
    if (!std::regex_match(name, match, NamePattern())) return "";
    std::tm local{};
    local.tm_year = std::stoi(match[1].str()) - 1900;
    local.tm_mon = std::stoi(match[2].str()) - 1;
    local.tm_mday = std::stoi(match[3].str());
    local.tm_hour = std::stoi(match[4].str());
    local.tm_min = std::stoi(match[5].str());
    local.tm_sec = std::stoi(match[6].str());
    local.tm_isdst = -1;
    // mktime finds whether summer time applied then, and so the offset of that moment.
    const std::time_t seconds = std::mktime(&local);
    std::tm again{};
    localtime_r(&seconds, &again);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &again);
    std::string iso = text;
    // "+0100" into "+01:00".
    if (iso.size() >= 5) iso.insert(iso.size() - 2, ":");
    return iso;
}

// Gives the snapshots to delete: those stamped before now minus kHistoryDaysKept days, except each
// loco's oldest transfer and, per loco, the newest transfer of each local day. String comparison
// works because every stamp has the same fixed width.
std::vector<Snapshot> SnapshotsToThin(const std::vector<Snapshot>& snapshots,
                                      std::chrono::system_clock::time_point now) {
    // Stamps sort as their times do, and their first ten characters are the local day.
    const std::string recent = HistoryStamp(now - std::chrono::hours(24 * kHistoryDaysKept));
    struct Kept {
        std::string first;                        // the loco's first transfer
        std::map<std::string, std::string> days;  // the newest transfer of each day
    };
    std::map<int, Kept> locos;
    for (const Snapshot& s : snapshots) {
        // Each loco gets its entry on first sight.
        Kept& kept = locos[s.locoNumber];
        // The oldest stamp over all snapshots, recent ones included.
        if (kept.first.empty() || s.stamp < kept.first) kept.first = s.stamp;
        // The day the 90 days begin on keeps its newest older transfer too.
        if (s.stamp >= recent) continue;
        std::string& newest = kept.days[s.stamp.substr(0, 10)];
        // A new day's entry starts empty, and any stamp is greater than that.
        if (s.stamp > newest) newest = s.stamp;
    }
    std::vector<Snapshot> thinned;
    for (const Snapshot& s : snapshots) {
        if (s.stamp >= recent) continue;
        const Kept& kept = locos[s.locoNumber];
        // Stamps, not paths, are compared: every file sharing a kept stamp stays, so a write's
        // before-write and written files go or stay together. The at() finds its day, since the
        // first loop entered every older snapshot's day.
        if (s.stamp == kept.first || s.stamp == kept.days.at(s.stamp.substr(0, 10))) continue;
        thinned.push_back(s);
    }
    return thinned;
}

// One stamp per writer: every file of one transfer shares it, which Rename and FinishWrite rely
// on.
HistoryWriter::HistoryWriter(std::string folder, std::chrono::system_clock::time_point when)
    : folder_(std::move(folder)), when_(when), stamp_(HistoryStamp(when)) {}

bool HistoryWriter::Ready() {
    if (Off() || Failed()) return false;
    // Once the folder is made, ready_ keeps that so it is not made again.
    if (!ready_) ready_ = MakeFolder(folder_, problem_);
    return ready_;
}

void HistoryWriter::Save(SnapshotKind kind, int locoNumber, const CvImage& image,
                         const std::bitset<CvCount>& named) {
    if (!Ready()) return;
    const std::string path = folder_ + "/" + SnapshotFileName(stamp_, locoNumber, kind);
    // All of the file or none of it; the failure keeps this path, and pruning waits for a
    // successful save.
    if (const Status saved = WriteFileAtomically(path, CvListFileBytes(image, named)); !saved) {
        problem_ = saved.Why();
        problem_->path = path;
        return;
    }
    Prune();
}

void HistoryWriter::Prune() {
    // Once per transfer is enough: each adds at most two files.
    if (pruned_) return;
    pruned_ = true;
    // Names only: this may run between two CVs of a write.
    for (const Snapshot& s : SnapshotsToThin(Snapshots(folder_, false), when_)) {
        std::error_code ignored;
        fs::remove(s.path, ignored);
        // A write's note of the CVs it did not reach goes with it.
        if (s.kind == SnapshotKind::Written) fs::remove(UnfinishedPath(s), ignored);
    }
}

void HistoryWriter::ReadValue(int cv, int value) {
    if (!CvImage::InRange(cv)) return;
    // A later value for the same CV replaces the earlier one; out-of-range CVs were passed over
    // above.
    read_.Store(cv, value);
    readNamed_.set(static_cast<std::size_t>(cv));
}

void HistoryWriter::FinishRead() {
    // No CV read: no file.
    if (readNamed_.none()) return;
    // A read of some CVs only has its loco from a look at CV 1 and 2 (FileUnder).
    Save(SnapshotKind::Read, locoKnown_ ? locoNumber_ : LocoNumber(read_), read_, readNamed_);
}

void HistoryWriter::Written(const CvImage& image, const std::bitset<CvCount>& named) {
    // Once FileUnder fixed the loco, it wins over what the image's CVs 1 and 2 say.
    if (!locoKnown_) locoNumber_ = LocoNumber(image);
    written_ = image;
    // Kept so FinishWrite can shrink the snapshot to the CVs that arrived.
    writtenNamed_ = named;
    writtenSaved_ = true;
    Save(SnapshotKind::Written, locoNumber_, image, named);
}

std::string HistoryWriter::PathOf(SnapshotKind kind) const {
    return folder_ + "/" + SnapshotFileName(stamp_, locoNumber_, kind);
}

void HistoryWriter::Rename(SnapshotKind kind, int from) {
    const std::string old = folder_ + "/" + SnapshotFileName(stamp_, from, kind);
    const std::string to = PathOf(kind);
    // Only the failure is kept; the file stays under its old name.
    if (std::rename(old.c_str(), to.c_str()) != 0) problem_ = SystemFailure(errno, to);
}

void HistoryWriter::FileUnder(int locoNumber) {
    // Once a loco is fixed, calling again with the same number does nothing.
    if (locoKnown_ && locoNumber == locoNumber_) return;
    const int from = locoNumber_;
    locoKnown_ = true;
    locoNumber_ = locoNumber;
    // Files already made were named after the old number and are renamed, written first, then
    // before-write.
    if (from == locoNumber_ || !Ready()) return;
    if (writtenSaved_) Rename(SnapshotKind::Written, from);
    if (beforeNamed_.any()) Rename(SnapshotKind::BeforeWrite, from);
}

void HistoryWriter::FinishWrite(const std::bitset<CvCount>& written, bool endedEarly) {
    // Example: named {1,2,3}, written {1}, ended early: the note lists CVs 2 and 3, and the
    // written snapshot is rewritten with CV 1 alone.
    const std::bitset<CvCount> reached = written & writtenNamed_;
    // When ready_ is false, no snapshot file was made, so there is nothing to adjust.
    if (Off() || !ready_) return;
    if (endedEarly && reached.any() && reached != writtenNamed_) {
        // What the write did not reach, so that undo knows a later write finished it.
        const std::string note = PathOf(SnapshotKind::Written);
        const std::string path =
            note.substr(0, note.size() - std::string("written.txt").size()) + "unfinished.txt";
        if (const Status saved =
                WriteFileAtomically(path, CvListFileBytes(written_, writtenNamed_ & ~reached));
            !saved) {
            problem_ = saved.Why();
            problem_->path = path;
        }
    }
    // Every intended CV arrived: the snapshot as saved stays as it is.
    if (reached == writtenNamed_) return;
    const std::string path = PathOf(SnapshotKind::Written);
    if (reached.none()) {
        // Nothing reached the controller: nothing to undo, and an older write stays the
        // newest one undo finds.
        if (std::remove(path.c_str()) != 0 && errno != ENOENT)
            problem_ = SystemFailure(errno, path);
        return;
    }
    Save(SnapshotKind::Written, locoNumber_, written_, reached);
}

void HistoryWriter::Window(const CvImage& image) {
    // Only what the window knows: a CV it never read is no part of its edits.
    Save(SnapshotKind::Window, LocoNumber(image), image, image.KnownCvs());
}

void HistoryWriter::Before(int cv, int value) {
    // Only the first value per CV is kept, the one it had before the write; a repeat is passed
    // over. The CV is marked even when the folder is not ready.
    if (!CvImage::InRange(cv) || beforeNamed_.test(static_cast<std::size_t>(cv))) return;
    beforeNamed_.set(static_cast<std::size_t>(cv));
    if (!Ready()) return;
    // Appended line by line: a list of the CVs learned so far at every moment, at the
    // cost of one small write per CV, which keeps the transfer's pace.
    const std::string path = PathOf(SnapshotKind::BeforeWrite);
    // O_APPEND adds each line to the end; the first call creates the file with mode 644.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem_ = SystemFailure(errno, path);
        return;
    }
    const std::string line = FormatCvListLine(cv, value) + "\r\n";
    const ssize_t written = write(fd, line.data(), line.size());
    // Taken before close, which may change errno.
    const int writeError = errno;
    // A close error is kept only when the write itself did not fail; a write failure below
    // overrides it.
    if (close(fd) != 0 && written >= 0) problem_ = SystemFailure(errno, path);
    if (written != static_cast<ssize_t>(line.size()))
        problem_ = SystemFailure(written < 0 ? writeError : ENOSPC, path);
    if (!Failed()) Prune();
}
