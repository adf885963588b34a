// SPDX-License-Identifier: GPL-3.0-or-later
// The tasks both front ends share, against the emulator's controller model behind a
// scripted port: what each sends, what it finds, what it leaves in the history, and the
// policy every task shares (a lost line ends it, failed CVs are asked again).
#include <gtest/gtest.h>

#include <algorithm>

#include "core/settings.h"
#include "files/cv_list_file.h"
#include "tasks/controller_tasks.h"
#include "tasks/list_warnings.h"
#include "tasks/outcome_words.h"
#include "tasks/snapshots.h"
#include "tasks/undo_task.h"
#include "tests/link/scripted_serial.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_doubles.h"

namespace {

class Tasks : public ::testing::Test, protected ControllerOnPort {
  protected:
    Tasks() {
        for (int i = 0; i < CvCount; ++i) window.Store(i, StartValue(i));
        options.port = "COM1";
        options.historyFolder = history.path.string();
    }
    // The window's image differs from the controller in these CVs.
    void Differ(const std::vector<int>& cvs) {
        for (const int cv : cvs) window.Store(cv, (window.Read(cv) + 1) & 0xFF);
    }
    // How many edits ("d") went to the controller.
    long Edits() const { return std::count(serial.written.begin(), serial.written.end(), "d"); }
    std::vector<Snapshot> Snapshots() const { return ListSnapshots(options.historyFolder); }

    InstantPause pause;
    TransferSession session{serial, pause, nullptr};
    TempFolder history;
    TaskOptions options;
    CvImage window;
};

std::vector<int> Cvs(const std::vector<CvDifference>& differences) {
    return DifferingCvs(differences);
}

TEST_F(Tasks, CompareFindsEachDifferenceWithBothValuesAndWritesNothing) {
    Differ({3, 5, 64, 127});
    const CompareOutcome outcome =
        Compare(session, options, AllCvs(), window, std::bitset<CvCount>().set());
    EXPECT_EQ(outcome.transfer.status, TransferStatus::Done);
    EXPECT_EQ(Cvs(outcome.differences), std::vector<int>({3, 5, 64, 127}));
    for (const CvDifference& d : outcome.differences) {
        EXPECT_EQ(d.first, window.Read(d.cv));
        EXPECT_EQ(d.second, controller.Cv(d.cv));
    }
    EXPECT_EQ(Edits(), 0);
    EXPECT_EQ(serial.written.size(), 1u + 128u);
    // Kept as a read of all CVs.
    const std::vector<Snapshot> kept = Snapshots();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, SnapshotKind::Read);
    EXPECT_EQ(kept[0].cvs, 128);
}

TEST_F(Tasks, CompareCountsNoUnreadCvAsADifference) {
    Differ({10, 11});
    override = [](const std::string& command, ScriptedReply& reply) {
        if (command == "010\r") reply = {};  // silent every time: the retries fail too
    };
    const CompareOutcome outcome =
        Compare(session, options, AllCvs(), window, std::bitset<CvCount>().set());
    EXPECT_EQ(outcome.transfer.failedCvs, std::vector<int>({10}));
    EXPECT_EQ(Cvs(outcome.differences), std::vector<int>({11}));
    // Two further passes asked CV 10 again.
    EXPECT_EQ(std::count(serial.written.begin(), serial.written.end(), "010\r"), 3);
}

TEST_F(Tasks, WriteOnlyChangesShowsTheChangesFirstAndWritesOnlyThem) {
    Differ({3, 5, 64, 65, 66});
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "confirmed" : "refused");
        serial.written.clear();
        std::vector<int> shown;
        const OnlyChangesOutcome outcome = WriteOnlyChanges(
            session, options, window, AllCvs(), {}, [&](const TaskQuestion& question) {
                const auto& changes = std::get<Question::Changes>(question);
                shown = DifferingCvs(changes.changes);
                EXPECT_TRUE(changes.unread.empty());
                return yes;
            });
        EXPECT_EQ(shown, std::vector<int>({3, 5, 64, 65, 66}));
        EXPECT_EQ(outcome.refused, !yes);
        EXPECT_EQ(Edits(), yes ? 5 : 0);
        // One probe, 128 reads, three exchanges per changed CV.
        EXPECT_EQ(serial.written.size(), 1u + 128u + (yes ? 3u * 5u : 0u));
        EXPECT_EQ(outcome.writtenCvs,
                  yes ? std::vector<int>({3, 5, 64, 65, 66}) : std::vector<int>());
    }
    for (int cv = 0; cv < CvCount; ++cv) EXPECT_EQ(controller.Cv(cv), window.Read(cv)) << cv;
}

TEST_F(Tasks, WriteAllSaysWhatItChangedAndKeepsBothSnapshots) {
    Differ({1, 2, 40});
    const WriteAllOutcome outcome = WriteAll(session, options, AllCvs(), window);
    EXPECT_EQ(outcome.transfer.status, TransferStatus::Done);
    EXPECT_EQ(outcome.changedCvs, std::vector<int>({1, 2, 40}));
    EXPECT_FALSE(outcome.historyProblem.has_value());
    const std::vector<Snapshot> kept = Snapshots();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].kind, SnapshotKind::Written);
    EXPECT_EQ(kept[1].kind, SnapshotKind::BeforeWrite);
    // Writing the same again changes nothing.
    EXPECT_TRUE(WriteAll(session, options, AllCvs(), window).changedCvs.empty());
}

TEST_F(Tasks, UndoPutsBackWhatTheLastWriteChanged) {
    const CvImage old = controller.model.cvs;
    Differ({3, 5, 100});
    WriteAll(session, options, AllCvs(), window);
    const UndoPlan plan = FindUndo(options.historyFolder);
    ASSERT_EQ(plan.finding, UndoFinding::Found);
    serial.written.clear();
    bool asked = false;
    const UndoOutcome outcome = Undo(session, options, {}, [&](const TaskQuestion&) {
        asked = true;
        return false;
    });
    EXPECT_FALSE(asked);
    EXPECT_FALSE(outcome.refused);
    EXPECT_EQ(outcome.writtenCvs, std::vector<int>({3, 5, 100}));
    EXPECT_EQ(Edits(), 3);
    for (int cv = 0; cv < CvCount; ++cv) EXPECT_EQ(controller.Cv(cv), old.Read(cv)) << cv;
}

TEST_F(Tasks, UndoAsksWhenTheControllerWasChangedSinceAndNoWritesNothing) {
    Differ({3, 5});
    WriteAll(session, options, AllCvs(), window);
    controller.SetCv(50, 1);  // changed behind the history's back
    const UndoPlan plan = FindUndo(options.historyFolder);
    ASSERT_EQ(plan.finding, UndoFinding::Found);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "anyway" : "no");
        serial.written.clear();
        std::vector<int> shown;
        const UndoOutcome outcome = Undo(session, options, {}, [&](const TaskQuestion& question) {
            shown = std::get<Question::NotAsWritten>(question).differing;
            return yes;
        });
        EXPECT_EQ(shown, std::vector<int>({50}));
        EXPECT_EQ(outcome.differing, std::vector<int>({50}));
        EXPECT_EQ(outcome.refused, !yes);
        // Yes: CV 3 and 5 back, and CV 50 to what the write had found there.
        EXPECT_EQ(Edits(), yes ? 3 : 0);
    }
}

TEST_F(Tasks, UndoFindsNothingWhereNothingWasWritten) {
    EXPECT_EQ(FindUndo("").finding, UndoFinding::HistoryOff);
    EXPECT_EQ(FindUndo(options.historyFolder).finding, UndoFinding::NoWrite);
    CvImage image;
    BackUp(session, options, AllCvs(), image);  // a read is no write
    EXPECT_EQ(FindUndo(options.historyFolder).finding, UndoFinding::NoWrite);
}

// Two locos on one line in turn: the undo takes the newest write of the loco that is on
// the line, and where that loco has none, says whose the newest write was.
TEST_F(Tasks, UndoTakesTheNewestWriteOfTheLocoOnTheLine) {
    const auto putOn = [&](int loco, CvImage& image) {
        controller.SetCv(Cv::LocoUnits, loco % 10);
        controller.SetCv(Cv::LocoTens, loco / 10);
        image = controller.model.cvs;
    };
    CvImage loco64;
    putOn(64, loco64);
    loco64.Store(6, (loco64.Read(6) + 1) & 0xFF);
    WriteAll(session, options, AllCvs(), loco64);

    CvImage loco23;
    putOn(23, loco23);
    serial.written.clear();
    const UndoOutcome none = Undo(session, options, {}, {});
    EXPECT_EQ(none.plan.finding, UndoFinding::OtherLoco);
    EXPECT_EQ(NothingToUndoWords(none.plan),
              "Im Verlauf steht kein Schreiben von Lok 23; das letzte Schreiben galt Lok 64. "
              "Nichts geschrieben.");
    EXPECT_EQ(Edits(), 0);
    EXPECT_EQ(serial.written.size(), 1u + 128u);

    const CvImage before23 = controller.model.cvs;
    loco23.Store(5, (loco23.Read(5) + 1) & 0xFF);
    WriteAll(session, options, AllCvs(), loco23);
    const CvImage after23 = controller.model.cvs;
    putOn(64, loco64);
    loco64.Store(7, (loco64.Read(7) + 1) & 0xFF);
    WriteAll(session, options, AllCvs(), loco64);

    controller.model.cvs = after23;  // loco 23 back on the line
    const UndoOutcome undo = Undo(session, options, {}, {});
    EXPECT_EQ(undo.plan.finding, UndoFinding::Found);
    EXPECT_EQ(undo.plan.loco, 23);
    EXPECT_EQ(undo.writtenCvs, std::vector<int>({5}));
    for (int cv = 0; cv < CvCount; ++cv) EXPECT_EQ(controller.Cv(cv), before23.Read(cv)) << cv;
}

TEST_F(Tasks, EveryTaskEndsAtOnceOnALostLine) {
    override = [this](const std::string& command, ScriptedReply& reply) {
        if (command == "040\r") serial.lineLost = true;
        if (serial.lineLost) reply = {};
    };
    CvImage image;
    const TaskOutcome outcome = BackUp(session, options, AllCvs(), image);
    EXPECT_EQ(outcome.transfer.status, TransferStatus::LineLost);
    EXPECT_EQ(serial.written.size(), 1u + 41u);
}

TEST_F(Tasks, SnapshotsListByLocoAndLoadAsTheirList) {
    CvImage image;
    BackUp(session, options, AllCvs(), image);
    const std::vector<Snapshot> all = ListSnapshots(options.historyFolder);
    ASSERT_EQ(all.size(), 1u);
    const int loco = all[0].locoNumber;
    EXPECT_EQ(ListSnapshots(options.historyFolder, loco).size(), 1u);
    EXPECT_TRUE(ListSnapshots(options.historyFolder, loco + 1).empty());
    const Result<LoadedSnapshot> loaded = LoadSnapshot(all[0]);
    ASSERT_TRUE(loaded.Ok());
    EXPECT_EQ(loaded.Value().content.named.count(), 128u);
    for (int cv = 0; cv < CvCount; ++cv)
        EXPECT_EQ(loaded.Value().content.image.Read(cv), controller.Cv(cv));
    EXPECT_EQ(SnapshotWhen(all[0]).size(), 19u);
}

}  // namespace

namespace {

// Loco 47 on the controller, loco 12 in the window.
class OtherLoco : public Tasks {
  protected:
    OtherLoco() {
        controller.SetCv(Cv::LocoUnits, 7);
        controller.SetCv(Cv::LocoTens, 4);
        window.Store(Cv::LocoUnits, 2);
        window.Store(Cv::LocoTens, 1);
    }
    const Snapshot* Kind(SnapshotKind kind) {
        kept = Snapshots();
        for (const Snapshot& s : kept)
            if (s.kind == kind) return &s;
        return nullptr;
    }
    std::vector<Snapshot> kept;
};

// A write is filed under the loco it was written onto, the number it put there noted; so
// is its undo, onto what the controller then held.
TEST_F(OtherLoco, AWriteIsFiledUnderTheLocoOnTheLineWithTheNewNumberNoted) {
    const WriteAllOutcome outcome = WriteAll(session, options, AllCvs(), window);
    EXPECT_EQ(outcome.locoBefore, 47);
    ASSERT_NE(Kind(SnapshotKind::BeforeWrite), nullptr);
    EXPECT_NE(Kind(SnapshotKind::BeforeWrite)->path.find("_lok47_before-write.txt"),
              std::string::npos);
    EXPECT_EQ(Kind(SnapshotKind::BeforeWrite)->cvs, 128);
    EXPECT_EQ(Kind(SnapshotKind::BeforeWrite)->locoAfter, std::nullopt);
    EXPECT_NE(Kind(SnapshotKind::Written)->path.find("_lok47_written.txt"), std::string::npos);
    EXPECT_EQ(Kind(SnapshotKind::Written)->locoAfter, 12);

    Undo(session, options, {}, {});
    const std::vector<Snapshot> all = Snapshots();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].kind, SnapshotKind::Written);
    EXPECT_EQ(all[0].locoNumber, 12);
    EXPECT_EQ(all[0].locoAfter, 47);
    EXPECT_EQ(all[1].kind, SnapshotKind::BeforeWrite);
    EXPECT_EQ(all[1].locoNumber, 12);
    EXPECT_EQ(controller.Cv(Cv::LocoUnits), 7);
}

// Loco 47's list, CV 6 to 9 of it, onto loco 23: the write learns the loco from CV 1 and 2
// first, and neither it nor its undo, which names no loco number, is filed as another.
TEST_F(Tasks, AWriteOfSomeCvsIsFiledUnderTheLocoOnTheLine) {
    controller.SetCv(Cv::LocoUnits, 3);
    controller.SetCv(Cv::LocoTens, 2);
    window.Store(Cv::LocoUnits, 7);
    window.Store(Cv::LocoTens, 4);
    Differ({6, 7, 8, 9});
    const std::vector<int> cvs = {6, 7, 8, 9};
    WriteAll(session, options, cvs, window);
    ASSERT_GE(serial.written.size(), 3u);
    EXPECT_EQ(serial.written[1], "001\r");
    EXPECT_EQ(serial.written[2], "002\r");
    EXPECT_EQ(serial.written.size(), 3u + 3u * 4u);
    ASSERT_EQ(FindUndo(options.historyFolder).finding, UndoFinding::Found);
    const UndoOutcome undo = Undo(session, options, {}, {});
    EXPECT_EQ(undo.writtenCvs, cvs);
    const std::vector<Snapshot> all = Snapshots();
    ASSERT_EQ(all.size(), 4u);
    for (const Snapshot& s : all) {
        EXPECT_EQ(s.locoNumber, 23) << s.path;
        EXPECT_EQ(s.locoAfter, std::nullopt) << s.path;
        EXPECT_EQ(s.cvs, 4) << s.path;
    }
    EXPECT_EQ(controller.Cv(Cv::LocoUnits), 3);
}

TEST_F(OtherLoco, TheLocoCheckReadsCv1And2AndNoWritesNothing) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        serial.written.clear();
        int asked = -1;
        const WriteAllOutcome outcome =
            WriteAll(session, options, AllCvs(), window, {}, [&](const TaskQuestion& question) {
                const auto& other = std::get<Question::OtherLoco>(question);
                asked = other.controllerLoco;
                EXPECT_EQ(other.imageLoco, 12);
                return yes;
            });
        EXPECT_EQ(asked, 47);
        EXPECT_EQ(outcome.refused, !yes);
        ASSERT_GE(serial.written.size(), 3u);
        EXPECT_EQ(serial.written[1], "001\r");
        EXPECT_EQ(serial.written[2], "002\r");
        EXPECT_EQ(serial.written.size(), yes ? 3u + 3u * 128u : 3u);
    }
    // The same loco on both sides: no question.
    bool askedAgain = false;
    WriteAll(session, options, AllCvs(), window, {},
             [&](const TaskQuestion&) { return askedAgain = true; });
    EXPECT_FALSE(askedAgain);
}

TEST_F(OtherLoco, AStoppedWriteKeepsWhatItWroteAndUndoPutsBackExactlyThat) {
    const CvImage old = controller.model.cvs;
    std::stop_source stop;
    int exchanges = 0;
    override = [&](const std::string&, ScriptedReply&) {
        // The probe, CV 1 and 2 looked up, then CV 0 to 9 with three exchanges each.
        if (++exchanges == 3 + 3 * 10) stop.request_stop();
    };
    const WriteAllOutcome outcome = WriteAll(session, options, AllCvs(), window, stop.get_token());
    override = nullptr;
    EXPECT_EQ(outcome.transfer.status, TransferStatus::Stopped);
    ASSERT_NE(Kind(SnapshotKind::Written), nullptr);
    EXPECT_EQ(Kind(SnapshotKind::Written)->cvs, 10);

    const UndoPlan plan = FindUndo(options.historyFolder);
    ASSERT_EQ(plan.finding, UndoFinding::Found);
    bool asked = false;
    TransferSession again(serial, pause, nullptr);  // a session ends with its transfer
    const UndoOutcome undo = Undo(again, options, {}, [&](const TaskQuestion&) {
        asked = true;
        return false;
    });
    EXPECT_FALSE(asked);  // no --force needed
    EXPECT_FALSE(undo.refused);
    for (int cv = 0; cv < CvCount; ++cv) EXPECT_EQ(controller.Cv(cv), old.Read(cv)) << cv;
}

// Stopped after CV 9, then finished by a write of the changes: the undo of that puts back
// what the controller held before the first, in one job, and says so.
TEST_F(OtherLoco, UndoOfAWriteThatFinishedAStoppedOneGoesBackBeforeBoth) {
    const CvImage old = controller.model.cvs;
    Differ({5, 20, 64});
    std::stop_source stop;
    int exchanges = 0;
    override = [&](const std::string&, ScriptedReply&) {
        if (++exchanges == 3 + 3 * 10) stop.request_stop();
    };
    WriteAll(session, options, AllCvs(), window, stop.get_token());
    override = nullptr;
    ASSERT_EQ(controller.Cv(Cv::LocoUnits), 2);  // loco 12 now, half of it
    TransferSession second(serial, pause, nullptr);
    const OnlyChangesOutcome finish = WriteOnlyChanges(second, options, window, AllCvs());
    ASSERT_EQ(finish.transfer.status, TransferStatus::Done);
    ASSERT_FALSE(finish.writtenCvs.empty());
    EXPECT_EQ(finish.writtenCvs, std::vector<int>({20, 64}));

    TransferSession third(serial, pause, nullptr);
    const UndoOutcome undo = Undo(third, options, {}, {});
    ASSERT_EQ(undo.plan.finding, UndoFinding::Found);
    EXPECT_EQ(undo.plan.loco, 12);
    ASSERT_EQ(undo.plan.finished.size(), 1u);
    EXPECT_TRUE(WriteEndedEarly(undo.plan.finished[0]));
    EXPECT_NE(StateBeforeWords(undo.plan).find(", das unterbrochen war und am "),
              std::string::npos);
    EXPECT_FALSE(undo.refused);
    for (int cv = 0; cv < CvCount; ++cv) EXPECT_EQ(controller.Cv(cv), old.Read(cv)) << cv;
}

TEST_F(OtherLoco, AWriteStoppedBeforeItsFirstCvLeavesNoWriteToUndo) {
    std::stop_source stop;
    stop.request_stop();
    WriteAll(session, options, AllCvs(), window, stop.get_token());
    EXPECT_EQ(FindUndo(options.historyFolder).finding, UndoFinding::NoWrite);
}

}  // namespace

namespace {

TEST_F(Tasks, ALostLineIsSaidWithWhatWasDoneAndWhatNot) {
    override = [this](const std::string& command, ScriptedReply& reply) {
        if (command == "040\r") serial.lineLost = true;
        if (serial.lineLost) reply = {};
    };
    CvImage image;
    const TransferResult read = BackUp(session, options, AllCvs(), image).transfer;
    EXPECT_EQ(LineCutWords(CutOf(read)),
              "Verbindung bei CV 40 verloren (Adapter abgezogen?): CV 0-39 gelesen, CV 40 "
              "unbekannt, CV 41-127 nicht gelesen.");
    // The CVs a read did not reach are not read either.
    EXPECT_EQ(ReportHead(read, TransferKind::Read).back(), "Nicht gelesen: CV 40-127");
}

// A list line in a warning is cut after 40 characters, not bytes, so that no character is
// cut in two; control characters show as '?'.
TEST(ListLineWarnings, ShowTheLineCutAtFortyCharacters) {
    const struct {
        std::string line;
        std::string shown;
    } cases[] = {
        {"5,1 " + std::string(60, 'x'), "5,1 " + std::string(36, 'x') + "…"},
        {"5,1 äöüßäöüßäöüßäöüßäöüßäöüßäöüßäöüßäöüßäöüß",
         "5,1 äöüßäöüßäöüßäöüßäöüßäöüßäöüßäöüßäöüß…"},
        {"5,1 äöü\tß", "5,1 äöü?ß"},
        {"5,1 " + std::string(36, 'x'), "5,1 " + std::string(36, 'x')},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> warnings = ListLineWarnings({c.line});
        ASSERT_EQ(warnings.size(), 1u) << c.line;
        EXPECT_EQ(warnings[0], ", Zeile 1: \"" + c.shown +
                                   "\" gelesen als CV 5 = 1 (nach dem Wert steht noch Text)")
            << c.line;
    }
}

}  // namespace
