// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/loco_store.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "core/file_input.h"
#include "core/file_output.h"
#include "core/settings.h"
#include "files/cv_list_file.h"
#include "files/cv_list_format.h"

namespace {

namespace fs = std::filesystem;

// Kept in the folder once the history was first adopted: from then on a snapshot goes by
// its file name.
constexpr const char* kAdoptedMark = "adopted";

// A variable that is unset reads as empty, the same as one set to nothing.
std::string Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The names of the files in a folder; nothing when it cannot be read.
std::vector<std::string> NamesIn(const std::string& folder) {
    // Names starting with a dot are skipped, which also drops "." and "..". The order is whatever
    // readdir returns, so callers sort; an empty folder name returns nothing without opening
    // anything.
    std::vector<std::string> names;
    if (folder.empty()) return names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* d = readdir(dir)) {
        if (d->d_name[0] == '.') continue;
        names.emplace_back(d->d_name);
    }
    closedir(dir);
    return names;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The loco number a snapshot's content holds in CV 1 and 2, where it names both.
std::optional<int> NumberInContent(const std::string& path) {
    // Parses the snapshot as a CV list file. A file that cannot be read, or that leaves CV 1 or CV
    // 2 unnamed, gives nothing, and the caller then keeps the number in the file name.
    const Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return std::nullopt;
    const CvListContent content =
        ContentOfCvList(SplitCvListLines(WithoutByteOrderMark(bytes.Value())));
    if (!content.named.test(Cv::LocoUnits) || !content.named.test(Cv::LocoTens))
        return std::nullopt;
    return LocoNumber(content.image);
}

// ASCII only: bytes outside A–Z stay as they are, so "Rote Diesel" matches "rote diesel" but an Ä
// does not match an ä.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Oldest first, by the stamp the name begins with.
void SortNames(std::vector<std::string>& names) { std::sort(names.begin(), names.end()); }

// First and last seen are the first 23 characters (the stamp) of the first and last snapshot
// names, so the names must already be sorted oldest first. With no snapshots both stay empty.
void Seen(LocoEntry& entry) {
    entry.firstSeen.clear();
    entry.lastSeen.clear();
    if (entry.snapshots.empty()) return;
    entry.firstSeen = entry.snapshots.front().substr(0, 23);
    entry.lastSeen = entry.snapshots.back().substr(0, 23);
}

}  // namespace

// Example: with HOME=/home/u and no XDG_DATA_HOME this gives /home/u/.local/share/ravelta/locos.
// Without HOME it is empty, and Save then refuses to write.
std::string LocoFolder() {
    // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
    const std::string data = Getenv("XDG_DATA_HOME");
    if (!data.empty() && data[0] == '/') return data + "/ravelta/locos";
    const std::string home = Getenv("HOME");
    if (home.empty()) return "";
    return home + "/.local/share/ravelta/locos";
}

// Keeps only the names SnapshotOfName accepts; the folder passed to it is empty because only the
// name is looked at. Sorting puts them oldest first by their leading stamp.
std::vector<std::string> SnapshotNamesIn(const std::string& historyFolder) {
    std::vector<std::string> names;
    for (std::string& name : NamesIn(historyFolder))
        if (SnapshotOfName("", name)) names.push_back(std::move(name));
    SortNames(names);
    return names;
}

LocoStore::LocoStore(std::string folder, std::string history)
    : folder_(std::move(folder)), history_(std::move(history)) {}

LocoStore LocoStore::Open(std::string folder, std::string history, bool fileNew) {
    LocoStore store(std::move(folder), std::move(history));
    // Loading comes before FileNew, because adoption must know which snapshots the entries already
    // hold.
    store.Load();
    if (fileNew) store.FileNew();
    return store;
}

std::string LocoStore::PathOf(const std::string& id) const { return folder_ + "/" + id + ".txt"; }

// Rebuilds the list from disk; only ".txt" files count, and the id is the name without ".txt". A
// file that cannot be read is kept with its read failure, one that does not parse with its damage;
// neither stops the rest. Snapshot lists are sorted because a file mended by hand may list them in
// any order.
void LocoStore::Load() {
    entries_.clear();
    damaged_.clear();
    std::vector<std::string> names = NamesIn(folder_);
    SortNames(names);
    for (const std::string& name : names) {
        if (!EndsWith(name, ".txt")) continue;
        const std::string path = folder_ + "/" + name;
        const std::string id = name.substr(0, name.size() - 4);
        const Result<std::string> bytes = ReadWholeFile(path);
        if (!bytes) {
            damaged_.push_back({path, {}, bytes.Why()});
            continue;
        }
        ParsedEntry parsed = ParseLocoEntry(id, bytes.Value());
        if (!parsed.entry) {
            damaged_.push_back({path, parsed.damage, std::nullopt});
            continue;
        }
        SortNames(parsed.entry->snapshots);
        entries_.push_back(std::move(*parsed.entry));
    }
    Sort();
}

// By number, then name, then id; ids are file names and so unique, which makes the order the same
// at every load.
void LocoStore::Sort() {
    std::sort(entries_.begin(), entries_.end(), [](const LocoEntry& a, const LocoEntry& b) {
        if (a.number != b.number) return a.number < b.number;
        if (a.name != b.name) return a.name < b.name;
        return a.id < b.id;
    });
}

std::optional<LocoEntry> LocoStore::ById(const std::string& id) const {
    for (const LocoEntry& e : entries_)
        if (e.id == id) return e;
    return std::nullopt;
}

// Points into entries_; any push_back or Sort may move the entries, so the pointer is used at once
// and not kept.
LocoEntry* LocoStore::Mutable(const std::string& id) {
    for (LocoEntry& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

std::vector<LocoEntry> LocoStore::WithNumber(int number) const {
    std::vector<LocoEntry> found;
    for (const LocoEntry& e : entries_)
        if (e.number == number) found.push_back(e);
    return found;
}

// Up to four digits is always read as a number, even if a loco is named "23". Otherwise exact name
// matches win, and only when there are none are case-blind names and ids tried: "rote diesel"
// finds "Rote Diesel" in that second pass.
std::vector<LocoEntry> LocoStore::Find(const std::string& numberOrName) const {
    const std::string& s = numberOrName;
    if (!s.empty() && s.size() <= 4 && s.find_first_not_of("0123456789") == std::string::npos)
        return WithNumber(std::stoi(s));
    std::vector<LocoEntry> found;
    for (const LocoEntry& e : entries_)
        if (e.name == s) found.push_back(e);
    if (!found.empty()) return found;
    for (const LocoEntry& e : entries_)
        if (Lower(e.name) == Lower(s) || e.id == s) found.push_back(e);
    return found;
}

// Tries "lokN", then "lokN-2", "lokN-3"; with lok23 and lok23-2 taken, 23 gives lok23-3. An id
// counts as taken when an entry holds it or a file of that name exists.
std::string LocoStore::NewId(int number) const {
    const std::string base = "lok" + std::to_string(number);
    for (int k = 1;; ++k) {
        const std::string id = k == 1 ? base : base + "-" + std::to_string(k);
        std::error_code ignored;
        // A damaged file keeps its name: the user may still mend it.
        if (!ById(id) && !fs::exists(PathOf(id), ignored)) return id;
    }
}

// Creates the folder on the first save. When the failure names no path, the entry file's path is
// filled in, so the message says which file.
Status LocoStore::WriteEntry(const LocoEntry& entry) {
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error) return SystemFailure(error.value(), folder_);
    Status saved = WriteFileAtomically(PathOf(entry.id), LocoEntryText(entry));
    if (!saved) {
        Failure why = saved.Why();
        if (why.path.empty()) why.path = PathOf(entry.id);
        return why;
    }
    return saved;
}

// Fills in a missing id and name, sorts and dedups the snapshot names and derives first and last
// seen from them, then writes. Memory changes only after the file is written, so a failed save
// leaves the list as it was. Returns the entry as saved, with its new id.
Result<LocoEntry> LocoStore::Save(LocoEntry entry) {
    if (folder_.empty()) return Failure(FailReason::NoName, 0, "");
    if (entry.id.empty()) entry.id = NewId(entry.number);
    if (entry.name.empty()) entry.name = DefaultLocoName(entry.number);
    SortNames(entry.snapshots);
    entry.snapshots.erase(std::unique(entry.snapshots.begin(), entry.snapshots.end()),
                          entry.snapshots.end());
    Seen(entry);
    if (const Status written = WriteEntry(entry); !written) return written.Why();
    if (LocoEntry* held = Mutable(entry.id))
        *held = entry;
    else
        entries_.push_back(entry);
    Sort();
    return entry;
}

namespace {

// --lok names an entry by its name or its id.
bool IsChosen(const LocoEntry& e, const std::string& chosen) {
    return !chosen.empty() && (e.name == chosen || e.id == chosen);
}

}  // namespace

// No entry with the number: one is made and saved at once. Exactly one: that one, whatever was
// chosen. Several: the one chosen by name or id; when none is chosen, line.entry is not assigned
// and sharing holds the names for the front end.
Result<LocoStore::LineEntry> LocoStore::EntryForLine(int number, const std::string& chosen) {
    LineEntry line;
    const std::vector<LocoEntry> sharing = WithNumber(number);
    if (sharing.empty()) {
        LocoEntry made;
        made.number = number;
        const Result<LocoEntry> saved = Save(made);
        if (!saved) return saved.Why();
        line.entry = saved.Value();
        return line;
    }
    if (sharing.size() == 1) {
        line.entry = sharing.front();
        return line;
    }
    for (const LocoEntry& e : sharing)
        if (IsChosen(e, chosen)) {
            line.entry = e;
            return line;
        }
    line.sharing = SharingUntold(number, chosen);
    return line;
}

// Names are given only when two or more entries share the number and none of them is the chosen
// one; an empty result means there is nothing to ask.
std::vector<std::string> LocoStore::SharingUntold(int number, const std::string& chosen) const {
    const std::vector<LocoEntry> sharing = WithNumber(number);
    std::vector<std::string> names;
    if (sharing.size() < 2 || std::any_of(sharing.begin(), sharing.end(),
                                          [&](const LocoEntry& e) { return IsChosen(e, chosen); }))
        return names;
    for (const LocoEntry& e : sharing) names.push_back(e.name);
    return names;
}

// The kind comes from the file's first bytes, not its name: the 8-byte PNG signature or the JPEG
// start marker; anything else fails with EINVAL. The copy is named after the id, for example
// "lok23.png".
Result<LocoEntry> LocoStore::SetPhoto(const std::string& id, const std::string& sourcePath) {
    std::optional<LocoEntry> entry = ById(id);
    if (!entry) return Failure(FailReason::Missing, ENOENT, PathOf(id));
    const Result<std::string> bytes = ReadWholeFile(sourcePath);
    if (!bytes) {
        Failure why = bytes.Why();
        if (why.path.empty()) why.path = sourcePath;
        return why;
    }
    const std::string& b = bytes.Value();
    std::string kind;
    if (b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        kind = ".png";
    else if (b.size() >= 3 && b.compare(0, 3, "\xFF\xD8\xFF") == 0)
        kind = ".jpg";
    else
        return Failure(FailReason::Other, EINVAL, sourcePath);
    const std::string photo = entry->id + kind;
    std::error_code error;
    fs::create_directories(folder_, error);
    if (Status copied = WriteFileAtomically(folder_ + "/" + photo, b); !copied) {
        Failure why = copied.Why();
        if (why.path.empty()) why.path = folder_ + "/" + photo;
        return why;
    }
    // The old photo goes only after the entry was saved naming the new one, and only when the
    // names differ, such as lok23.jpg replaced by lok23.png; a same-named copy already overwrote
    // it. A removal that fails leaves the old file and does not change the result.
    const std::string old = entry->photo;
    entry->photo = photo;
    Result<LocoEntry> saved = Save(*entry);
    if (saved && !old.empty() && old != photo) fs::remove(folder_ + "/" + old, error);
    return saved;
}

std::string LocoStore::PhotoPath(const LocoEntry& entry) const {
    return entry.photo.empty() ? "" : folder_ + "/" + entry.photo;
}

// Adds the names, then sorts and dedups. When none of them was new, the entry is returned as it is
// and nothing is written.
Result<LocoEntry> LocoStore::File(const std::string& id,
                                  const std::vector<std::string>& snapshotNames) {
    std::optional<LocoEntry> entry = ById(id);
    if (!entry) return Failure(FailReason::Missing, ENOENT, PathOf(id));
    const std::size_t before = entry->snapshots.size();
    entry->snapshots.insert(entry->snapshots.end(), snapshotNames.begin(), snapshotNames.end());
    SortNames(entry->snapshots);
    entry->snapshots.erase(std::unique(entry->snapshots.begin(), entry->snapshots.end()),
                           entry->snapshots.end());
    if (entry->snapshots.size() == before) return *entry;
    return Save(*entry);
}

// Before the mark file exists, adoption reads each snapshot's CV 1 and 2; after that, it goes by
// file name alone. The mark is written only when adoption met no problem, so a failed first
// adoption is tried by content again at the next open.
void LocoStore::FileNew() {
    std::error_code ignored;
    // No history yet: nothing to adopt, and the first start is still to come.
    if (folder_.empty() || history_.empty() || !fs::is_directory(history_, ignored)) return;
    const bool byContent = !fs::exists(folder_ + "/" + kAdoptedMark, ignored);
    Adopt(byContent);
    if (byContent && problems_.empty()) {
        std::error_code error;
        fs::create_directories(folder_, error);
        if (const Status marked = WriteFileAtomically(
                folder_ + "/" + kAdoptedMark,
                "Die Schnappschüsse der Historie sind übernommen; neue gehen nach ihrem "
                "Dateinamen.\n");
            !marked)
            problems_.push_back(marked.Why());
    }
}

// First drops from every entry the names no longer in the history folder, saving each changed
// entry once. Then it files every snapshot that no entry holds under the loco of its number.
void LocoStore::Adopt(bool byContent) {
    std::vector<std::string> names = NamesIn(history_);
    SortNames(names);
    const std::unordered_set<std::string> present(names.begin(), names.end());
    // Snapshots thinned away (or removed by hand) leave their entries too.
    std::vector<LocoEntry> shrunk;
    for (LocoEntry entry : entries_) {
        const auto gone = std::remove_if(entry.snapshots.begin(), entry.snapshots.end(),
                                         [&](const std::string& n) { return !present.count(n); });
        if (gone == entry.snapshots.end()) continue;
        entry.snapshots.erase(gone, entry.snapshots.end());
        shrunk.push_back(std::move(entry));
    }
    for (LocoEntry& entry : shrunk)
        if (const Result<LocoEntry> saved = Save(std::move(entry)); !saved)
            problems_.push_back(saved.Why());
    // Gathered after the pruning saves, which have already replaced those entries in memory.
    std::unordered_set<std::string> held;
    for (const LocoEntry& e : entries_) held.insert(e.snapshots.begin(), e.snapshots.end());
    // The new snapshots of each loco, gathered first so that each entry is saved once.
    std::unordered_map<int, std::vector<std::string>> byNumber;
    std::vector<int> order;
    // Names are oldest first, so order lists the numbers by their oldest unheld snapshot, and each
    // number's names stay oldest first.
    for (const std::string& name : names) {
        if (held.count(name) != 0) continue;
        const std::optional<Snapshot> s = SnapshotOfName(history_, name);
        if (!s) continue;
        int number = s->locoNumber;
        // Where the content names both CV 1 and CV 2, its number replaces the one in the file
        // name; otherwise the file name's number stands.
        if (byContent)
            if (const std::optional<int> inside = NumberInContent(s->path)) number = *inside;
        auto [it, added] = byNumber.try_emplace(number);
        if (added) order.push_back(number);
        it->second.push_back(name);
    }
    for (const int number : order) {
        std::vector<LocoEntry> sharing = WithNumber(number);
        std::string id;
        if (sharing.empty()) {
            LocoEntry made;
            made.number = number;
            const Result<LocoEntry> saved = Save(made);
            if (!saved) {
                problems_.push_back(saved.Why());
                continue;
            }
            id = saved.Value().id;
        } else {
            // A double-header nobody chose for: the entry made first of that number.
            std::sort(sharing.begin(), sharing.end(), [](const LocoEntry& a, const LocoEntry& b) {
                // Shortest id first, then by text: this picks the plain "lok23" and puts "lok23-2"
                // before "lok23-10", where plain string order would not.
                return a.id.size() != b.id.size() ? a.id.size() < b.id.size() : a.id < b.id;
            });
            id = sharing.front().id;
        }
        if (const Result<LocoEntry> filed = File(id, byNumber[number]); !filed)
            problems_.push_back(filed.Why());
    }
}

std::vector<Snapshot> LocoStore::SnapshotsOf(const LocoEntry& entry) const {
    std::vector<Snapshot> snapshots;
    // Walks the names backwards to list the newest first. A name that is no snapshot's, or whose
    // file stat cannot find, is skipped, so only what is on disk is shown.
    for (auto it = entry.snapshots.rbegin(); it != entry.snapshots.rend(); ++it) {
        std::optional<Snapshot> s = SnapshotOfName(history_, *it);
        if (!s) continue;
        struct stat info {};
        if (stat(s->path.c_str(), &info) != 0) continue;
        snapshots.push_back(std::move(*s));
    }
    // Of one write, "written" stands above its "before-write", as the history lists them.
    const auto rank = [](SnapshotKind kind) { return kind == SnapshotKind::Written ? 1 : 0; };
    // Newest stamp first; within one stamp a "written" snapshot goes above all others, and the
    // stable sort keeps the rest in reverse name order.
    std::stable_sort(snapshots.begin(), snapshots.end(), [&](const Snapshot& a, const Snapshot& b) {
        if (a.stamp != b.stamp) return a.stamp > b.stamp;
        return rank(a.kind) > rank(b.kind);
    });
    return snapshots;
}

Result<LocoEntry> LocoStore::SetReason(const std::string& id, const std::string& stamp,
                                       const std::string& reason) {
    std::optional<LocoEntry> entry = ById(id);
    if (!entry) return Failure(FailReason::Missing, ENOENT, PathOf(id));
    // An empty reason removes the note for that stamp; the entry is saved either way, even when
    // nothing changed.
    if (reason.empty())
        entry->reasons.erase(stamp);
    else
        entry->reasons[stamp] = reason;
    return Save(*entry);
}
