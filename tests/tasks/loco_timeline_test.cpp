// SPDX-License-Identifier: GPL-3.0-or-later
// A loco's timeline from its snapshots: each event's changes in words from the table of
// meanings, the state known at any point assembled from all snapshots, and the restore of
// such a state, which first checks that the controller holds this loco.
#include "tasks/loco_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/settings.h"
#include "files/cv_list_format.h"
#include "tests/link/scripted_serial.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_doubles.h"

namespace {

namespace fs = std::filesystem;

// Builds a content in which only the given CVs are known: each pair stores its value and marks its
// CV as named, and every other CV stays unknown. For example, Named({{3, 5}}) knows only that CV 3
// holds 5.
CvListContent Named(std::initializer_list<std::pair<int, int>> values) {
    CvListContent c;
    for (const auto& [cv, value] : values) {
        c.image.Store(cv, value);
        c.named.set(static_cast<std::size_t>(cv));
    }
    return c;
}

// Fills every CV from Cv::CurveCopyLow to Cv::CurveCopyLast with base plus its offset, so base 10
// puts 10 in CurveCopyLow and 11 in the next. It marks them all named, then adds each change to
// Cv::CurveFirst + step.
CvListContent Curve(int base, std::initializer_list<std::pair<int, int>> changes) {
    CvListContent c;
    for (int cv = Cv::CurveCopyLow; cv <= Cv::CurveCopyLast; ++cv) {
        c.image.Store(cv, base + cv - Cv::CurveCopyLow);
        c.named.set(static_cast<std::size_t>(cv));
    }
    for (const auto& [step, by] : changes)
        c.image.Store(Cv::CurveFirst + step, c.image.Read(Cv::CurveFirst + step) + by);
    // Runs after the changes, so a change at step 0 (as in the twelve-step case) is carried into
    // CurveCopyLow as well.
    c.image.Store(Cv::CurveCopyLow, c.image.Read(Cv::CurveFirst));
    return c;
}

// Each case must give exactly its listed words, in order. In the one-digit loco number case, the
// after side knows only CV 1, yet the words read 23 → 24, so the tens are taken from the before
// side.
TEST(ChangeWords, SayEachChangeByItsMeaning) {
    // Twelve steps changed, the largest by +18 at step 35.
    std::initializer_list<std::pair<int, int>> twelve = {{30, 5},  {31, 6},  {32, 7},   {33, 9},
                                                         {34, 12}, {35, 18}, {36, -17}, {37, 3},
                                                         {38, 2},  {39, 1},  {40, 1},   {0, 4}};
    struct Case {
        const char* what;
        CvListContent before, after;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"inertia", Named({{3, 5}}), Named({{3, 7}}), {"Trägheit 5 → 7"}},
        {"light mode", Named({{7, 0x81}}), Named({{7, 0x18}}), {"Lichtmodus 2 geändert"}},
        {"curve with its copies",
         Curve(10, {}),
         Curve(10, twelve),
         {"Motorkennlinie: 12 Fahrstufen, größte Änderung +18 bei Fahrstufe 35"}},
        {"one step down",
         Curve(10, {}),
         Curve(10, {{7, -3}}),
         {"Motorkennlinie: 1 Fahrstufe, größte Änderung -3 bei Fahrstufe 7"}},
        {"loco number, one digit", Named({{1, 3}, {2, 2}}), Named({{1, 4}}), {"Loknummer 23 → 24"}},
        {"loco number, both digits",
         Named({{1, 3}, {2, 2}}),
         Named({{1, 7}, {2, 4}}),
         {"Loknummer 23 → 47"}},
        {"PWM and a function time",
         Named({{4, 1}, {11, 20}}),
         Named({{4, 2}, {11, 35}}),
         {"PWM-Frequenz 28,8 kHz → 3,6 kHz", "Funktion 1, Ein 200 ms → 350 ms"}},
        {"an unused CV", Named({{20, 7}}), Named({{20, 9}}), {"CV 20 7 → 9"}},
        // Unknown before is no change; the same value is none either.
        {"newly known and unchanged", Named({{3, 5}}), Named({{3, 5}, {4, 2}, {6, 1}}), {}},
    };
    // SCOPED_TRACE puts the case's name into any failure message, so a failing case can be
    // identified.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChangeWords(c.before, c.after), c.words);
    }
}

// Sets up loco 23's Lokliste entry over a temporary history folder. It uses the controller and
// serial from ControllerOnPort, and options point the tasks at that folder.
class LocoHistory : public ::testing::Test, protected ControllerOnPort {
  protected:
    LocoHistory() {
        entry.id = "lok23";
        entry.name = "Lok 23";
        entry.number = 23;
        options.port = "COM1";
        options.historyFolder = history.path.string();
    }
    // Writes a snapshot file named by stamp, loco 23 and kind. It adds the name to the entry and
    // re-sorts, so the entry's list stays in name order whatever order Put is called in.
    void Put(const std::string& stamp, SnapshotKind kind, const CvListContent& content) {
        const std::string name = SnapshotFileName(stamp, 23, kind);
        std::ofstream(history.path / name, std::ios::binary)
            << CvListFileBytes(content.image, content.named);
        entry.snapshots.push_back(name);
        std::sort(entry.snapshots.begin(), entry.snapshots.end());
    }
    // Loco 23 read whole, then a write of CV 3 (5 → 7), then the window's own edit.
    void ThreeEvents() {
        // A full read: every CV is known and holds cv % 9, except CV 1 and 2 (3 and 2, loco 23)
        // and CV 3 (5).
        CvListContent all;
        for (int cv = 0; cv < CvCount; ++cv) all.image.Store(cv, cv % 9);
        all.image.Store(1, 3);
        all.image.Store(2, 2);
        all.image.Store(3, 5);
        all.named.set();
        Put("2026-12-14_10-00-00.000", SnapshotKind::Read, all);
        // The before-write and written snapshots share one stamp, and the timeline joins them into
        // a single Write event with two snapshots.
        Put("2026-12-15_10-00-00.000", SnapshotKind::BeforeWrite, Named({{3, 5}}));
        Put("2026-12-15_10-00-00.000", SnapshotKind::Written, Named({{3, 7}}));
        // After the write, CV 3 is already 7, so of the window's edits only CV 4 (4 → 3) differs.
        // That gives the single change "PWM-Frequenz 112 Hz → 450 Hz".
        CvListContent window = all;
        window.image.Store(3, 7);
        window.image.Store(4, 3);
        Put("2026-12-16_10-00-00.000", SnapshotKind::Window, window);
        // The reason is keyed by the write's stamp and comes back as that event's reason.
        entry.reasons["2026-12-15_10-00-00.000"] = "zu ruppig";
        read = all;
    }

    TempFolder history;
    LocoEntry entry;
    CvListContent read;
    InstantPause pause;
    TransferSession session{serial, pause, nullptr};
    TaskOptions options;
};

TEST_F(LocoHistory, TheTimelineIsNewestFirstWithWhatEachChangedAndTheStateAtEachPoint) {
    ThreeEvents();
    const Timeline timeline = LocoTimeline(history.path.string(), entry);
    ASSERT_EQ(timeline.events.size(), 3u);
    EXPECT_EQ(timeline.events[0].kind, TimelineKind::WindowEdit);
    EXPECT_EQ(timeline.events[0].changes,
              (std::vector<std::string>{"PWM-Frequenz 112 Hz → 450 Hz"}));
    EXPECT_EQ(timeline.events[1].kind, TimelineKind::Write);
    EXPECT_EQ(timeline.events[1].changes, (std::vector<std::string>{"Trägheit 5 → 7"}));
    EXPECT_EQ(timeline.events[1].reason, "zu ruppig");
    ASSERT_EQ(timeline.events[1].snapshots.size(), 2u);
    EXPECT_EQ(timeline.events[1].snapshots[0].kind, SnapshotKind::Written);
    EXPECT_EQ(timeline.events[2].kind, TimelineKind::Read);
    EXPECT_EQ(timeline.events[2].cvs, 128);
    EXPECT_TRUE(timeline.events[2].changes.empty());

    // Before the write: the read's 128 values; after it, CV 3 as written and the rest
    // still from the read, though the write's own snapshots name only CV 3.
    const CvListContent before = StateBefore(timeline, *StampLimitOfMinute("2026-12-15 10:00"));
    EXPECT_TRUE(before.named.all());
    EXPECT_EQ(before.image.Read(3), 5);
    const CvListContent after = StateBefore(timeline, *StampLimitOfMinute("2026-12-15 10:01"));
    EXPECT_TRUE(after.named.all());
    EXPECT_EQ(after.image.Read(3), 7);
    EXPECT_EQ(after.image.Read(100), read.image.Read(100));
    // Before the read's own stamp no snapshot counts, so nothing is known.
    EXPECT_TRUE(StateBefore(timeline, "2026-12-14_10-00").named.none());
    // Any other form of minute, such as a German date or a single-digit minute, gives an empty
    // optional.
    EXPECT_FALSE(StampLimitOfMinute("15.12.2026 10:00"));
    EXPECT_FALSE(StampLimitOfMinute("2026-12-15 10:0"));
}

TEST_F(LocoHistory, RestoreWritesOnlyWhatDiffersAndOnlyOntoThisLoco) {
    ThreeEvents();
    // The state before the write: all 128 CVs from the read, with CV 3 at 5.
    const CvListContent state =
        StateBefore(LocoTimeline(history.path.string(), entry), "2026-12-15_10-00");
    struct Case {
        const char* what;
        int units, tens;  // what the controller holds in CV 1 and 2
        bool writes;
    };
    // In the first case the controller holds loco 23 in CV 1 and 2. In the second it holds loco
    // 47, which must be refused.
    for (const Case& c : {Case{"this loco", 3, 2, true}, Case{"loco 47", 7, 4, false}}) {
        SCOPED_TRACE(c.what);
        // The controller gets the read's values, then CV 3 = 7 as the write left it, so only CV 3
        // differs from the restored state.
        for (int cv = 0; cv < CvCount; ++cv) controller.SetCv(cv, read.image.Read(cv));
        controller.SetCv(1, c.units);
        controller.SetCv(2, c.tens);
        controller.SetCv(3, 7);
        serial.written.clear();
        std::vector<std::string> asked;
        const RestoreOutcome outcome =
            Restore(session, options, 23, state, {}, [&](const TaskQuestion& question) {
                if (const auto* other = std::get_if<Question::OtherLoco>(&question)) {
                    asked.push_back("andere Lok " + std::to_string(other->controllerLoco) +
                                    " statt " + std::to_string(other->imageLoco));
                    return false;
                }
                asked.push_back(
                    "Änderungen CV " +
                    std::to_string(std::get<Question::Changes>(question).changes[0].cv));
                return true;
            });
        // Each "d" sent on the serial line counts as one edit of a CV on the controller.
        const long edits = std::count(serial.written.begin(), serial.written.end(), "d");
        if (c.writes) {
            EXPECT_EQ(asked, std::vector<std::string>{"Änderungen CV 3"});
            EXPECT_EQ(outcome.writtenCvs, std::vector<int>{3});
            EXPECT_EQ(edits, 1);
            // The restore has put CV 3 back to the 5 it held before the write.
            EXPECT_EQ(controller.Cv(3), 5);
            EXPECT_FALSE(outcome.otherLoco);
        } else {
            EXPECT_EQ(asked, std::vector<std::string>{"andere Lok 47 statt 23"});
            EXPECT_TRUE(outcome.refused);
            EXPECT_TRUE(outcome.otherLoco);
            EXPECT_EQ(outcome.controllerLoco, 47);
            EXPECT_EQ(edits, 0);
            // After the refusal nothing was sent, so CV 3 still holds the written 7.
            EXPECT_EQ(controller.Cv(3), 7);
        }
    }
}

}  // namespace
