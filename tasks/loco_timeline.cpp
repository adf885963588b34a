// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/loco_timeline.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "core/file_input.h"
#include "core/settings.h"
#include "files/cv_list_format.h"
#include "files/loco_store.h"
#include "tasks/cv_sets.h"

namespace {

std::string N(int n) { return std::to_string(n); }

// The snapshot's CVs, or nothing when it cannot be read.
std::optional<CvListContent> ContentOf(const Snapshot& s) {
    // A snapshot whose file cannot be read gives nothing. The caller tells a missing file apart
    // from a damaged one.
    const Result<std::string> bytes = ReadWholeFile(s.path);
    if (!bytes) return std::nullopt;
    return ContentOfCvList(SplitCvListLines(WithoutByteOrderMark(bytes.Value())));
}

// Lays `top` over `base`: what `top` names wins.
void Overlay(CvListContent& base, const CvListContent& top) {
    for (int cv = 0; cv < CvCount; ++cv)
        if (top.named.test(static_cast<std::size_t>(cv))) base.image.Store(cv, top.image.Read(cv));
    base.named |= top.named;
}

int Value(const CvListContent& c, int cv) { return c.image.Read(cv); }

// Falls back to the bare step number when `PwmText` has no wording for that step.
std::string PwmWords(int step) {
    const std::string& text = PwmText(step);
    return text.empty() ? N(step) : text;
}

}  // namespace

// The return after the switch covers a value outside the three enumerators.
const char* TimelineKindWords(TimelineKind kind) {
    switch (kind) {
        case TimelineKind::Read:
            return "Lesen";
        case TimelineKind::Write:
            return "Schreiben";
        case TimelineKind::WindowEdit:
            return "Fensterstand";
    }
    return "Lesen";
}

// First marks the CVs that both sides name and whose values differ. It then words them in CV
// order, so that a group such as the curve or the loco number gives one line, not one line per CV.
std::vector<std::string> ChangeWords(const CvListContent& before, const CvListContent& after) {
    std::bitset<CvCount> changed;
    for (int cv = 0; cv < CvCount; ++cv) {
        const auto i = static_cast<std::size_t>(cv);
        if (after.named.test(i) && before.named.test(i) && Value(before, cv) != Value(after, cv))
            changed.set(i);
    }
    std::vector<std::string> words;
    bool curveSaid = false;
    for (int cv = 0; cv < CvCount; ++cv) {
        if (!changed.test(static_cast<std::size_t>(cv))) continue;
        const CvMeaning& meaning = MeaningOfCv(cv);
        const int from = Value(before, cv);
        const int to = Value(after, cv);
        switch (meaning.unit) {
            case CvUnit::Digit: {
                // When the units digit changed too, only the units CV reports the number, so it
                // appears once. The new number takes the old digits and overlays what `after`
                // names, so a digit it does not name keeps its old value.
                if (cv != Cv::LocoUnits && changed.test(Cv::LocoUnits)) break;
                const auto number = [](const CvListContent& c) {
                    return 10 * Value(c, Cv::LocoTens) + Value(c, Cv::LocoUnits);
                };
                CvListContent was = before;
                CvListContent is = before;
                Overlay(is, after);
                words.push_back("Loknummer " + N(number(was)) + " → " + N(number(is)));
                break;
            }
            case CvUnit::Plain:
                words.push_back(meaning.name + " " + N(from) + " → " + N(to));
                break;
            case CvUnit::PwmStep:
                words.push_back(meaning.name + " " + PwmWords(from) + " → " + PwmWords(to));
                break;
            case CvUnit::LampBits:
                // The mode number counts from 1. The first light-mode CV is "Lichtmodus 1".
                words.push_back("Lichtmodus " + N(cv - Cv::FirstLightMode + 1) + " geändert");
                break;
            case CvUnit::TenMs: {
                // Function times come in pairs: an even offset is "Aus" and an odd one is "Ein".
                // For example, offset 3 is "Funktion 2, Ein". Values are multiplied by
                // `FunctionTimeUnitMs` to give milliseconds.
                const int i = cv - Cv::FirstFunctionTime;
                words.push_back("Funktion " + N(i / 2 + 1) + (i % 2 == 0 ? ", Aus " : ", Ein ") +
                                N(from * FunctionTimeUnitMs) + " ms → " +
                                N(to * FunctionTimeUnitMs) + " ms");
                break;
            }
            case CvUnit::SpeedValue: {
                // The whole curve is summed up once, at its first changed CV. The largest change
                // is taken by absolute value, and the earlier step wins a tie. For example, step 2
                // changed by +3 and step 7 by −5 gives "2 Fahrstufen, größte Änderung -5 bei
                // Fahrstufe 7". Steps count from 0 at `CurveFirst`.
                if (curveSaid) break;
                curveSaid = true;
                int steps = 0;
                int largest = 0;
                int at = 0;
                for (int c = Cv::CurveFirst; c <= Cv::CurveLast; ++c) {
                    if (!changed.test(static_cast<std::size_t>(c))) continue;
                    ++steps;
                    const int by = Value(after, c) - Value(before, c);
                    if (std::abs(by) > std::abs(largest)) {
                        largest = by;
                        at = c - Cv::CurveFirst;
                    }
                }
                words.push_back("Motorkennlinie: " + N(steps) +
                                (steps == 1 ? " Fahrstufe" : " Fahrstufen") + ", größte Änderung " +
                                (largest > 0 ? "+" : "") + N(largest) + " bei Fahrstufe " + N(at));
                break;
            }
            case CvUnit::Copy: {
                // The controller's copies of the curve's ends follow the curve.
                bool curve = false;
                for (int c = Cv::CurveFirst; c <= Cv::CurveLast; ++c)
                    curve = curve || changed.test(static_cast<std::size_t>(c));
                // A copy is only worded on its own when no curve CV changed.
                if (!curve) words.push_back(meaning.name + " " + N(from) + " → " + N(to));
                break;
            }
            case CvUnit::Unused:
                words.push_back("CV " + N(cv) + " " + N(from) + " → " + N(to));
                break;
        }
    }
    return words;
}

// Groups the entry's snapshots by stamp, oldest first. It carries a running `state` through the
// groups, so each event is compared with everything known before it, not with one file. Groups
// where no snapshot can be read are skipped and leave `state` as it was.
Timeline LocoTimeline(const std::string& historyFolder, const LocoEntry& entry) {
    Timeline timeline;
    // Oldest first, one group per stamp: the snapshots one transfer left.
    std::map<std::string, std::vector<Snapshot>> groups;
    for (const std::string& name : entry.snapshots)
        if (std::optional<Snapshot> s = SnapshotOfName(historyFolder, name))
            groups[s->stamp].push_back(std::move(*s));
    CvListContent state;
    for (auto& [stamp, snapshots] : groups) {
        TimelineEvent event;
        event.stamp = stamp;
        std::optional<CvListContent> read, before, written, window;
        for (const Snapshot& s : snapshots) {
            std::optional<CvListContent> content = ContentOf(s);
            if (!content) {
                // A snapshot thinned away since the entry named it is no loss to report.
                std::error_code ignored;
                // Only a file that exists but cannot be read is reported. A file that has gone
                // away is passed over silently.
                if (std::filesystem::exists(s.path, ignored)) timeline.unreadable.push_back(s.path);
                continue;
            }
            switch (s.kind) {
                case SnapshotKind::Read:
                    read = std::move(content);
                    break;
                case SnapshotKind::BeforeWrite:
                    before = std::move(content);
                    break;
                case SnapshotKind::Written:
                    written = std::move(content);
                    break;
                case SnapshotKind::Window:
                    window = std::move(content);
                    break;
            }
        }
        if (!read && !before && !written && !window) continue;
        // What the controller held when the transfer began, then what the transfer left.
        CvListContent was = state;
        if (read) Overlay(was, *read);
        if (before) Overlay(was, *before);
        CvListContent now = was;
        // A before-write snapshot with no written one still counts as a write. Such a write shows
        // no changes and 0 CVs.
        if (written || before) {
            event.kind = TimelineKind::Write;
            if (written) {
                Overlay(now, *written);
                event.changes = ChangeWords(was, *written);
                event.cvs = static_cast<int>(written->named.count());
            }
        } else if (window) {
            event.kind = TimelineKind::WindowEdit;
            Overlay(now, *window);
            // Window edits and reads are compared with the state before the event. Their own
            // content then becomes part of the new state.
            event.changes = ChangeWords(state, *window);
            event.cvs = static_cast<int>(window->named.count());
        } else {
            event.kind = TimelineKind::Read;
            event.changes = ChangeWords(state, *read);
            event.cvs = static_cast<int>(read->named.count());
        }
        // A write's "written" stands above its "before-write", as the history lists them.
        std::stable_sort(
            snapshots.begin(), snapshots.end(), [](const Snapshot& a, const Snapshot& b) {
                // The comparison sorts written snapshots ahead of the rest. Being stable, it keeps
                // the existing order among the others.
                return (a.kind == SnapshotKind::Written) > (b.kind == SnapshotKind::Written);
            });
        event.snapshots = std::move(snapshots);
        if (const auto it = entry.reasons.find(stamp); it != entry.reasons.end())
            event.reason = it->second;
        state = now;
        event.state = now;
        timeline.events.push_back(std::move(event));
    }
    // Events were built oldest first so that state could accumulate; reversing gives the newest
    // first.
    std::reverse(timeline.events.begin(), timeline.events.end());
    return timeline;
}

CvListContent NewestState(const std::string& historyFolder, const LocoEntry& entry) {
    const Timeline timeline = LocoTimeline(historyFolder, entry);
    // After the reverse, the front event is the newest. With no events, the result names no CV.
    return timeline.events.empty() ? CvListContent{} : timeline.events.front().state;
}

// `timeline.events` is newest first, so the first event before `limit` is the latest one that
// counts. A stamp inside the limit's own minute is longer than the limit and sorts after it, so it
// is excluded.
CvListContent StateBefore(const Timeline& timeline, const std::string& limit) {
    for (const TimelineEvent& event : timeline.events)
        if (event.stamp < limit) return event.state;
    return {};
}

std::optional<std::string> StampLimitOfMinute(const std::string& text) {
    // "2026-12-16 09:10"
    static const std::string shape = "dddd-dd-dd dd:dd";
    // Accepts only "YYYY-MM-DD HH:MM" with ASCII digits. A longer text, such as one with seconds,
    // gives nothing.
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i])
            return std::nullopt;
    std::string limit = text;
    // The space at index 10 and the colon at index 13 become the stamp's '_' and '-'. For example,
    // "… 09:10" becomes "…_09-10".
    limit[10] = '_';
    limit[13] = '-';
    return limit;
}

RestoreOutcome Restore(TransferSession& session, const TaskOptions& options, int locoNumber,
                       const CvListContent& state, std::stop_token stop, const AskUser& ask) {
    CvImage wanted = state.image;
    std::bitset<CvCount> chosen = state.named;
    // The loco's number goes with its state, and CV 1 and 2 are read either way: they
    // are what the identity check looks at.
    if (!chosen.test(Cv::LocoUnits) || !chosen.test(Cv::LocoTens)) {
        wanted.Store(Cv::LocoUnits, locoNumber % 10);
        wanted.Store(Cv::LocoTens, locoNumber / 10);
    }
    chosen.set(Cv::LocoUnits);
    chosen.set(Cv::LocoTens);
    bool other = false;
    int controllerLoco = -1;
    // Wraps `ask`. Any question other than the change review is passed straight through. The
    // review is where the identity check happens, because that is the first point at which the
    // read of CV 1 and 2 is known.
    const AskUser checked = [&](const TaskQuestion& question) {
        const auto* changes = std::get_if<Question::Changes>(&question);
        if (changes == nullptr) return ask && ask(question);
        // The read before the write showed CV 1 and 2; where they differ from the
        // wanted digits, the change says what the controller holds.
        int digits[2] = {wanted.Read(Cv::LocoUnits), wanted.Read(Cv::LocoTens)};
        bool known = true;
        for (const int cv : changes->unread)
            if (cv == Cv::LocoUnits || cv == Cv::LocoTens) known = false;
        for (const CvDifference& d : changes->changes)
            if (d.cv == Cv::LocoUnits || d.cv == Cv::LocoTens) {
                if (!d.second)
                    known = false;
                else
                    digits[d.cv - Cv::LocoUnits] = *d.second;
            }
        // Any unread digit makes the number unknown (−1), and an unknown number never matches, so
        // the check asks or refuses.
        controllerLoco = known ? 10 * digits[1] + digits[0] : -1;
        if (controllerLoco != locoNumber) {
            other = true;
            // A loco whose number could not be read is nobody's to overwrite.
            if (!known || !ask || !ask(Question::OtherLoco{controllerLoco, locoNumber}))
                return false;
        }
        return ask && ask(question);
    };
    OnlyChangesOutcome done =
        WriteOnlyChanges(session, options, wanted, CvsOf(chosen), stop, checked);
    RestoreOutcome outcome;
    // Copies the base part of the outcome into the derived result, then adds the identity
    // findings.
    static_cast<OnlyChangesOutcome&>(outcome) = std::move(done);
    outcome.otherLoco = other;
    // When the controller matched, it held `locoNumber`, so that is reported as its number.
    outcome.controllerLoco = other ? controllerLoco : locoNumber;
    return outcome;
}
