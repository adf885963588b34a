// SPDX-License-Identifier: GPL-3.0-or-later
// The buttons that keep a setup from being lost, on the real window (offscreen) with an
// instant pause and the emulator's controller model behind a scripted port: what each
// sends, what it shows on top of the report, what it asks, and the history it leaves.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>

#include "core/settings.h"
#include "files/cv_list_format.h"
#include "files/history.h"
#include "files/loco_store.h"
#include "gui/controls/event_gate.h"
#include "gui/dialogs/take_over_dialog.h"
#include "gui/handlers/handlers.h"
#include "gui/handlers/transfer_runner.h"
#include "gui/program.h"
#include "tasks/snapshots.h"
#include "tests/link/scripted_serial.h"
#include "tests/support/gui_harness.h"

namespace {

class TaskButtons : public ::testing::Test, protected ControllerOnPort {
  protected:
    TaskButtons() {
        // Each test has a history and a Lokliste of its own.
        setenv("XDG_STATE_HOME", state.path().toLocal8Bit().constData(), 1);
        setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
        h.controls().SetText(Id::PortCombo, "COM1");
        for (int i = 0; i < CvCount; ++i) h.editor().cvImage.Store(i, StartValue(i));
        // As if read from that controller: the window holds no edits of its own.
        h.editor().kept = h.editor().cvImage;
    }
    void Click(void (*handler)(HandlerContext&)) {
        serial.written.clear();
        handler(h.window());
        h.Settle();
    }
    // The window's image differs from the controller in these CVs.
    void Differ(const std::vector<int>& cvs) {
        for (const int cv : cvs)
            h.editor().cvImage.Store(cv, (h.editor().cvImage.Read(cv) + 1) & 0xFF);
    }
    long Edits() const { return std::count(serial.written.begin(), serial.written.end(), "d"); }
    std::vector<std::string> Log() {
        std::vector<std::string> items;
        for (int i = 0; i < h.controls().CountItems(Id::ReportList); ++i)
            items.push_back(h.controls().ItemText(Id::ReportList, i));
        return items;
    }
    std::vector<std::string> LogHead(std::size_t n) {
        auto log = Log();
        log.resize(std::min(n, log.size()));
        return log;
    }
    bool ControllerHoldsTheWindow() {
        for (int cv = 0; cv < CvCount; ++cv)
            if (controller.Cv(cv) != h.editor().cvImage.Read(cv)) return false;
        return true;
    }

    QTemporaryDir state;
    QTemporaryDir data;
    GuiHarness h{&serial};
};

const std::string kSuccessRule(54, '=');

bool Same(const CvImage& a, const CvImage& b) {
    for (int cv = 0; cv < CvCount; ++cv)
        if (a.Read(cv) != b.Read(cv)) return false;
    return true;
}

TEST_F(TaskButtons, CompareListsEachDifferingCvOnTopAndWritesNothing) {
    Differ({3, 64, 120});
    const CvImage before = h.editor().cvImage;
    Click(CompareClicked);
    EXPECT_EQ(LogHead(5),
              std::vector<std::string>({
                  "Unterschiede zwischen Fenster und Lokfahrtregler: 3 CVs",
                  "Trägheit: Fenster 25, Lokfahrtregler 24",
                  "Motorkennlinie: 1 Fahrstufe weicht ab, größte Abweichung 1 bei Fahrstufe 0",
                  "CV 120: Fenster 76, Lokfahrtregler 75",
                  kSuccessRule,
              }));
    EXPECT_EQ(Edits(), 0);
    EXPECT_EQ(serial.written.size(), 1u + 128u);
    EXPECT_TRUE(Same(h.editor().cvImage, before));  // the window's values stay
    // Equal: one line says so.
    h.editor().cvImage = controller.model.cvs;
    Click(CompareClicked);
    EXPECT_EQ(Log().front(), "Keine Unterschiede: der Lokfahrtregler hält, was das Fenster zeigt.");
}

TEST_F(TaskButtons, WriteChangesAsksWithTheChangesThenWritesOnlyThem) {
    Differ({3, 5, 64, 65, 66});
    h.dialogs.questionAnswers = {false};
    Click(WriteChangesClicked);
    ASSERT_EQ(h.dialogs.Questions().size(), 1u);
    // The changes in words, the curve in one line; each CV behind "Details".
    const std::string question = h.dialogs.Questions()[0].text;
    EXPECT_EQ(question,
              "Trägheit: Fenster 25, Lokfahrtregler 24\n"
              "Start mit Lichtmodus: Fenster 39, Lokfahrtregler 38\n"
              "Motorkennlinie: 3 Fahrstufen weichen ab, größte Abweichung 1 bei Fahrstufe 0\n"
              "\nDiese 5 CVs auf den Lokfahrtregler schreiben?");
    const std::string details = h.dialogs.Questions()[0].details;
    EXPECT_EQ(std::count(details.begin(), details.end(), '\n'), 5) << details;
    EXPECT_NE(details.find("CV 3 (Trägheit): Fenster 25, Lokfahrtregler 24\n"), std::string::npos);
    EXPECT_NE(details.find("CV 66 (Motorkennlinie, Fahrstufe 2): Fenster "), std::string::npos);
    EXPECT_EQ(Edits(), 0);
    EXPECT_FALSE(ControllerHoldsTheWindow());

    h.dialogs.questionAnswers = {true};
    Click(WriteChangesClicked);
    EXPECT_EQ(Log().front(), "Geschrieben und geprüft: CV 3, 5, 64-66");
    EXPECT_EQ(Log()[1], kSuccessRule);
    EXPECT_EQ(serial.written.size(), 1u + 128u + 3u * 5u);
    EXPECT_TRUE(ControllerHoldsTheWindow());

    // Nothing left to write: no question.
    h.dialogs.calls.clear();
    Click(WriteChangesClicked);
    EXPECT_TRUE(h.dialogs.Questions().empty());
    EXPECT_EQ(Log().front(), "Keine CV weicht ab; nichts geschrieben.");
    EXPECT_EQ(Edits(), 0);
}

TEST_F(TaskButtons, TheQuestionListsTwentyChangesAndCountsTheRest) {
    std::vector<int> many;
    // CVs without a meaning, a line each: the curve's would make one line.
    for (int cv = 20; cv < 45; ++cv) many.push_back(cv);
    Differ(many);
    h.dialogs.questionAnswers = {false};
    Click(WriteChangesClicked);
    ASSERT_EQ(h.dialogs.Questions().size(), 1u);
    const std::string question = h.dialogs.Questions()[0].text;
    EXPECT_EQ(std::count(question.begin(), question.end(), '\n'), 20 + 1 + 1);
    EXPECT_NE(question.find("und 5 weitere\n"), std::string::npos);
    EXPECT_NE(question.find("Diese 25 CVs"), std::string::npos);
}

TEST_F(TaskButtons, AWriteOfAllSaysWhatItChangedAndUndoPutsItBack) {
    Differ({3, 5, 64, 65, 66});
    Click(WriteClicked);
    const auto log = Log();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[3], "Geändert: CV 3, 5, 64-66 (rückgängig mit „Letztes Schreiben rückgängig“)");
    Click(WriteClicked);
    EXPECT_EQ(Log()[3], "Nichts geändert: der Lokfahrtregler hielt diese Werte schon.");

    // The newest write changed nothing, so its undo writes nothing either; the one
    // before it is what a user would take back next.
    Click(UndoClicked);
    EXPECT_EQ(Log().front(), "Keine CV weicht ab; nichts geschrieben.");
    EXPECT_EQ(Edits(), 0);
    EXPECT_TRUE(h.dialogs.Questions().empty());
}

TEST_F(TaskButtons, UndoPutsBackEveryCvTheWrongWriteChanged) {
    const CvImage old = controller.model.cvs;
    Differ({1, 2, 5, 100});
    h.dialogs.questionAnswers = {true};  // yes, another loco number goes onto it
    Click(WriteClicked);
    Click(UndoClicked);
    EXPECT_EQ(Log().front().rfind("Zurückgeschrieben (Stand vor dem Schreiben am ", 0), 0u);
    EXPECT_NE(Log().front().find("): CV 1-2, 5, 100"), std::string::npos);
    EXPECT_EQ(Edits(), 4);
    for (int cv = 0; cv < CvCount; ++cv) EXPECT_EQ(controller.Cv(cv), old.Read(cv)) << cv;
    // The window shows what the controller now holds, and says so: a write of all right
    // after must not put the undone values back.
    EXPECT_TRUE(ControllerHoldsTheWindow());
    EXPECT_EQ(h.controls().ItemText(Id::FileCvList, 5), "5," + std::to_string(old.Read(5)));
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText),
              "Nach dem Rückgängigmachen: Stand des Lokfahrtreglers");
    EXPECT_EQ(h.controls().GetState(Id::InertiaSpin), old.Read(Cv::Inertia));
}

// Edits made after the write that is undone are not lost: they wait in the history.
TEST_F(TaskButtons, UndoKeepsTheWindowsEditsAsAWindowSnapshot) {
    Differ({5});
    Click(WriteClicked);
    h.editor().cvImage.Store(7, 99);  // an edit nothing keeps yet
    Click(UndoClicked);
    EXPECT_TRUE(ControllerHoldsTheWindow());
    const auto snapshots = ListSnapshots(HistoryFolder());
    ASSERT_FALSE(snapshots.empty());
    const auto windowSnapshot =
        std::find_if(snapshots.begin(), snapshots.end(),
                     [](const Snapshot& s) { return s.kind == SnapshotKind::Window; });
    ASSERT_NE(windowSnapshot, snapshots.end());
    const auto loaded = LoadSnapshot(*windowSnapshot);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.Value().content.image.Read(7), 99);
}

TEST_F(TaskButtons, UndoAsksWhenTheControllerChangedSinceAndNoWritesNothing) {
    Differ({5});
    Click(WriteClicked);
    controller.SetCv(40, 9);
    h.dialogs.questionAnswers = {false};
    Click(UndoClicked);
    ASSERT_EQ(h.dialogs.Questions().size(), 1u);
    EXPECT_NE(h.dialogs.Questions()[0].text.find("(abweichend: CV 40)"), std::string::npos);
    EXPECT_EQ(Edits(), 0);
    EXPECT_EQ(controller.Cv(40), 9);

    h.dialogs.questionAnswers = {true};
    Click(UndoClicked);
    EXPECT_EQ(Edits(), 2);  // CV 5 back, CV 40 to what the write found there
    EXPECT_EQ(controller.Cv(5), StartValue(5));
}

// Another loco on the line than the one written: no write of its own to undo, and the
// box and the report's top say whose the newest write was.
TEST_F(TaskButtons, UndoOnAnotherLocoNamesTheLocoOfTheNewestWrite) {
    Differ({5});
    Click(WriteClicked);
    const int written = LocoNumber(controller.model.cvs);
    controller.SetCv(Cv::LocoUnits, (controller.Cv(Cv::LocoUnits) + 1) % 10);
    const int onLine = LocoNumber(controller.model.cvs);
    Click(UndoClicked);
    const std::string words = "Im Verlauf steht kein Schreiben von Lok " + std::to_string(onLine) +
                              "; das letzte Schreiben galt Lok " + std::to_string(written) +
                              ". Nichts geschrieben.";
    EXPECT_EQ(Log().front(), words);
    ASSERT_EQ(h.dialogs.Messages().size(), 1u);
    EXPECT_EQ(h.dialogs.Messages()[0].text, words);
    EXPECT_EQ(Edits(), 0);
    EXPECT_EQ(controller.Cv(5), h.editor().cvImage.Read(5));
}

// The window's write passes over a CV whose selection the controller answers as another
// CV, says so in the report and counts it failed; its changes line names only what it
// changed, and undo puts that back.
TEST_F(TaskButtons, AWriteLeavesACvItDidNotSeeAndUndoIsExact) {
    override = [this, last = std::string()](const std::string& command,
                                            ScriptedReply& reply) mutable {
        // The selection of CV 38, not a value 38 after "d".
        if (command == "038\r" && last != "d") reply.now = ShowText(39, controller.Cv(38));
        last = command;
    };
    const CvImage old = controller.model.cvs;
    Differ({38, 50});
    Click(WriteClicked);
    const auto log = Log();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[1], "Achtung, es ist 1 Fehler aufgetreten...");
    EXPECT_EQ(log[3], "Geändert: CV 50 (rückgängig mit „Letztes Schreiben rückgängig“)");
    EXPECT_EQ(log[4], "CV 38 nicht geschrieben: der alte Wert kam nicht");
    EXPECT_EQ(
        std::count(log.begin(), log.end(), "CV 38 nicht geschrieben: der alte Wert kam nicht"),
        4);  // on top, and the pass and its two retries
    EXPECT_EQ(Edits(), CvCount - 1);
    for (std::size_t i = 1; i < serial.written.size(); ++i)
        EXPECT_FALSE(serial.written[i] == "d" && serial.written[i - 1] == "038\r") << i;
    EXPECT_EQ(controller.Cv(38), old.Read(38));
    Click(UndoClicked);
    for (int cv = 0; cv < CvCount; ++cv) EXPECT_EQ(controller.Cv(cv), old.Read(cv)) << cv;
}

// An old history whose write kept no old value for CV 38: undo puts back CV 50 alone and
// says, on top of the report and in a message, that CV 38 could not go back.
TEST_F(TaskButtons, UndoNamesWhatItCouldNotPutBack) {
    CvImage written = controller.model.cvs;
    written.Store(38, 222);
    written.Store(50, StartValue(50) ^ 0x55);
    {
        HistoryWriter history(HistoryFolder());
        std::bitset<CvCount> named;
        named.set(38);
        named.set(50);
        history.Written(written, named);
        history.Before(50, StartValue(50));
        history.FinishWrite(named);
    }
    controller.SetCv(38, 222);
    controller.SetCv(50, written.Read(50));
    Click(UndoClicked);
    const auto log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("Zurückgeschrieben (Stand vor dem Schreiben am ", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("): CV 50"), std::string::npos) << log[0];
    const std::string unknown = "CV 38 nicht zurückgeschrieben: der alte Wert ist unbekannt";
    EXPECT_EQ(log[1], unknown);
    ASSERT_EQ(h.dialogs.Messages().size(), 1u);
    EXPECT_EQ(h.dialogs.Messages()[0].text, unknown);
    EXPECT_EQ(controller.Cv(50), StartValue(50));
    EXPECT_EQ(controller.Cv(38), 222);
}

TEST_F(TaskButtons, UndoWithoutAWriteOrHistorySaysSoAndSendsNothing) {
    Click(UndoClicked);
    ASSERT_EQ(h.dialogs.Messages().size(), 1u);
    EXPECT_NE(h.dialogs.Messages()[0].text.find("kein Schreiben"), std::string::npos);
    EXPECT_TRUE(serial.written.empty());
    setenv("RAVELTA_HISTORY", "off", 1);
    Click(UndoClicked);
    unsetenv("RAVELTA_HISTORY");
    ASSERT_EQ(h.dialogs.Messages().size(), 2u);
    EXPECT_NE(h.dialogs.Messages()[1].text.find("abgeschaltet"), std::string::npos);
    EXPECT_TRUE(serial.written.empty());
}

TEST_F(TaskButtons, HistoryListsNewestFirstAndLoadsTheChosenSnapshot) {
    Click(ReadClicked);  // a read of the controller's values
    const CvImage read = h.editor().cvImage;
    Differ({5});
    Click(WriteClicked);  // then a write
    h.editor().cvImage.Store(5, 0);
    h.dialogs.historyChoices = {2};  // written, before-write, read: the read
    Click(HistoryClicked);
    const auto& shown = h.dialogs.historyShown;
    ASSERT_EQ(shown.size(), 3u);
    const int loco = LocoNumber(read);
    EXPECT_EQ(shown[0].line.substr(19), "  geschrieben  Lok " + std::to_string(loco) + "  128 CVs");
    EXPECT_EQ(shown[1].line.substr(19),
              "  vor dem Schreiben  Lok " + std::to_string(loco) + "  128 CVs");
    EXPECT_EQ(shown[2].line.substr(19), "  gelesen  Lok " + std::to_string(loco) + "  128 CVs");
    EXPECT_EQ(shown[2].locoNumber, loco);
    EXPECT_TRUE(Same(h.editor().cvImage, read));
    EXPECT_EQ(h.controls().GetState(Id::InertiaSpin), read.Read(Cv::Inertia));
    const std::string status = h.controls().GetText(Id::FileStatusText);
    EXPECT_EQ(status, "Aus dem Verlauf: Lok " + std::to_string(loco) + ", gelesen am " +
                          shown[2].line.substr(0, 19));
    EXPECT_EQ(h.controls().CountItems(Id::FileCvList), 128);
}

TEST_F(TaskButtons, EscStopsEachTaskAfterTheCurrentCv) {
    Differ({3, 100});
    for (auto* handler : {CompareClicked, WriteChangesClicked}) {
        serial.written.clear();
        int pauses = 0;
        h.instantPause.onPause = [&] {
            // Esc, on the window's thread, during the pause of CV 9.
            if (++pauses == 11)
                QMetaObject::invokeMethod(
                    h.Window(), [this] { h.program().transfers().RequestStop(); },
                    Qt::BlockingQueuedConnection);
        };
        handler(h.window());
        h.Settle();
        h.instantPause.onPause = nullptr;
        EXPECT_EQ(serial.written.size(), 11u);  // the probe and CV 0-9
        EXPECT_EQ(Log().back(), "Zugriff abgebrochen nach CV 9 (10 von 128 CVs)");
        EXPECT_EQ(Edits(), 0);
    }
}

}  // namespace

namespace {

// A window as it opens: the all-zero start image, nothing read or loaded.
class FreshWindow : public TaskButtons {
  protected:
    FreshWindow() {
        h.editor().cvImage = CvImage{};
        h.editor().kept = CvImage{};
    }
};

TEST_F(FreshWindow, AWriteOfTheStartImageAsksFirstAndNoSendsNothing) {
    for (auto* handler : {WriteClicked, WriteChangesClicked}) {
        h.dialogs.calls.clear();
        h.dialogs.questionAnswers = {false};
        Click(handler);
        ASSERT_EQ(h.dialogs.Questions().size(), 1u);
        EXPECT_EQ(h.dialogs.Questions()[0].text,
                  "Das Fenster hält noch keine gelesenen oder geladenen CVs (alle 0). "
                  "Trotzdem auf den Lokfahrtregler schreiben?");
        EXPECT_TRUE(serial.written.empty());  // not even the probe
        EXPECT_TRUE(serial.opens.empty());
    }
    // After a read the image is chosen: no such question.
    Click(ReadClicked);
    h.dialogs.calls.clear();
    Click(WriteClicked);
    EXPECT_TRUE(h.dialogs.Questions().empty());
    EXPECT_EQ(Edits(), 128);
}

std::vector<Snapshot> WindowSnapshots() {
    std::vector<Snapshot> found;
    for (const Snapshot& s : ListSnapshots(HistoryFolder()))
        if (s.kind == SnapshotKind::Window) found.push_back(s);
    return found;
}

// Closing loses nothing: the window's unsaved edits wait in the history; a close during a
// transfer says at once that it was heard and keeps them when the transfer is over.
TEST_F(TaskButtons, ClosingKeepsUnsavedEditsAsAWindowSnapshot) {
    h.window().gate.RequestClose();
    EXPECT_TRUE(WindowSnapshots().empty()) << "nothing to keep";

    h.editor().cvImage.Store(7, 99);
    h.window().gate.Hold();  // as a transfer holds it
    h.window().gate.RequestClose();
    EXPECT_EQ(h.controls().GetText(Id::EscHint), "Wird nach dem Zugriff\rgeschlossen...");
    EXPECT_TRUE(h.dialogs.calls.empty()) << "closing asks nothing";
    h.window().gate.Release();
    const auto kept = WindowSnapshots();
    ASSERT_EQ(kept.size(), 1u);
    const auto loaded = LoadSnapshot(kept[0]);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.Value().content.image.Read(7), 99);
    EXPECT_EQ(loaded.Value().content.image.Read(8), StartValue(8));
}

// CV 20 does not take a new value: the write must not count it as changed, and must say
// on top, and in the box, what the controller holds instead.
TEST_F(TaskButtons, AWriteOfAllNamesTheCvTheControllerDidNotTake) {
    FaultPlan keeps;
    keeps.fault = Fault::KeepsValue;
    keeps.faultCvs = {20};
    controller = ModelController(keeps);
    for (int cv = 0; cv < CvCount; ++cv) controller.SetCv(cv, StartValue(cv));
    Differ({3, 20});
    Click(WriteClicked);
    EXPECT_EQ(LogHead(5), std::vector<std::string>({
                              std::string(54, '#'),
                              "Achtung, es ist 1 Fehler aufgetreten...",
                              std::string(54, '#'),
                              "Geändert: CV 3 (rückgängig mit „Letztes Schreiben rückgängig“)",
                              "Prüfung fehlgeschlagen für 1 CV: CV 20",
                          }));
    ASSERT_EQ(h.dialogs.Messages().size(), 1u);
    EXPECT_EQ(h.dialogs.Messages()[0].text,
              "Es ist 1 Fehler aufgetreten.\n\nPrüfung fehlgeschlagen für 1 CV: CV 20\nCV 20: "
              "geschrieben " +
                  std::to_string(StartValue(20) + 1) + ", der Lokfahrtregler hält " +
                  std::to_string(StartValue(20)));
    // Written again with the controller holding it all: nothing changed, and it says so.
    controller = ModelController{};
    for (int cv = 0; cv < CvCount; ++cv) controller.SetCv(cv, h.editor().cvImage.Read(cv));
    h.dialogs.calls.clear();
    Click(WriteClicked);
    EXPECT_EQ(LogHead(4)[3], "Nichts geändert: der Lokfahrtregler hielt diese Werte schon.");
    EXPECT_TRUE(h.dialogs.Messages().empty());
}

// A read that got only CV 0-29 (the controller gave no reply to the rest): the window knows
// those, and holds only the start image's 0 for the others.
class PartlyRead : public FreshWindow {
  protected:
    PartlyRead() {
        override = [](const std::string& command, ScriptedReply& reply) {
            if (command.size() == 4 && command[0] != 'd' && std::stoi(command) >= 30) reply = {};
        };
        Click(ReadClicked);
        override = nullptr;
        h.dialogs.calls.clear();
    }
};

TEST_F(PartlyRead, TheListMarksTheUnknownCvsAndAWriteOfAllAsks) {
    EXPECT_EQ(h.controls().ItemText(Id::FileCvList, 29), "29," + std::to_string(StartValue(29)));
    EXPECT_EQ(h.controls().ItemText(Id::FileCvList, 30), "30,0?");
    EXPECT_EQ(h.controls().ItemText(Id::FileCvList, 127), "127,0?");
    EXPECT_EQ(h.controls().ItemText(Id::CvValueList, 29), "29  " + std::to_string(StartValue(29)));
    EXPECT_EQ(h.controls().ItemText(Id::CvValueList, 30), "30  0?");

    Click(WriteClicked);  // answered as Enter would: No is the default
    ASSERT_EQ(h.dialogs.Questions().size(), 1u);
    EXPECT_EQ(h.dialogs.Questions()[0].text,
              "CV 30-127 wurden nicht gelesen; das Fenster hält dort 0. Trotzdem alle 128 CVs "
              "schreiben?");
    EXPECT_TRUE(serial.written.empty());

    h.dialogs.calls.clear();
    h.dialogs.questionAnswers = {true};
    Click(WriteClicked);
    EXPECT_EQ(Edits(), 128);
    EXPECT_EQ(controller.Cv(30), 0);
}

TEST_F(PartlyRead, WriteChangesLeavesTheUnknownCvsOutAndSaysSo) {
    Differ({3, 20});
    h.editor().cvImage.Store(40, 9);  // an edit: CV 40 is known now
    h.dialogs.questionAnswers = {true};
    Click(WriteChangesClicked);
    ASSERT_EQ(h.dialogs.Questions().size(), 1u);
    const std::string question = h.dialogs.Questions()[0].text;
    EXPECT_NE(question.find("\nCV 30-39, 41-127 nicht geschrieben: das Fenster kennt sie nicht.\n"),
              std::string::npos)
        << question;
    EXPECT_NE(question.find("Diese 3 CVs auf den Lokfahrtregler schreiben?"), std::string::npos);
    EXPECT_EQ(Log().front(), "Geschrieben und geprüft: CV 3, 20, 40");
    EXPECT_EQ(Log()[1], "CV 30-39, 41-127 nicht geschrieben: das Fenster kennt sie nicht.");
    EXPECT_EQ(Edits(), 3);
    EXPECT_EQ(controller.Cv(41), StartValue(41));
}

// The same read over a window that held a list: the CVs it did not get keep the list's
// values, but are known no longer, and a write of all asks before it writes them.
TEST_F(TaskButtons, AReadThatGotPartOfTheCvsKnowsOnlyThose) {
    override = [](const std::string& command, ScriptedReply& reply) {
        if (command.size() == 4 && command[0] != 'd' && std::stoi(command) >= 30) reply = {};
    };
    Click(ReadClicked);
    override = nullptr;
    h.dialogs.calls.clear();
    EXPECT_EQ(h.controls().ItemText(Id::FileCvList, 29), "29," + std::to_string(StartValue(29)));
    EXPECT_EQ(h.controls().ItemText(Id::FileCvList, 30),
              "30," + std::to_string(StartValue(30)) + "?");
    Click(WriteClicked);
    ASSERT_EQ(h.dialogs.Questions().size(), 1u);
    EXPECT_EQ(h.dialogs.Questions()[0].text,
              "CV 30-127 wurden nicht gelesen; das Fenster hält dort die Werte von vorher. "
              "Trotzdem alle 128 CVs schreiben?");
    EXPECT_TRUE(serial.written.empty());
}

// Loco 47 on the controller, loco 12 in the window.
class AnotherLoco : public TaskButtons {
  protected:
    AnotherLoco() {
        controller.SetCv(Cv::LocoUnits, 7);
        controller.SetCv(Cv::LocoTens, 4);
        h.editor().cvImage.Store(Cv::LocoUnits, 2);
        h.editor().cvImage.Store(Cv::LocoTens, 1);
    }
};

TEST_F(AnotherLoco, AWriteOverAnotherLocoAsksAndNoWritesNothing) {
    h.dialogs.questionAnswers = {false};
    Click(WriteClicked);
    ASSERT_EQ(h.dialogs.Questions().size(), 1u);
    EXPECT_EQ(h.dialogs.Questions()[0].text,
              "Auf dem Lokfahrtregler ist Lok 47 eingestellt, das Fenster hält Lok 12. "
              "Trotzdem schreiben?");
    EXPECT_EQ(Edits(), 0);
    EXPECT_EQ(serial.written, std::vector<std::string>({"000\r", "001\r", "002\r"}));
    EXPECT_EQ(Log().front(),
              "Nichts geschrieben: auf dem Lokfahrtregler ist Lok 47 eingestellt, "
              "das Fenster hält Lok 12.");
    // The two exchanges stand in the report as any exchange does.
    const auto log = Log();
    EXPECT_NE(
        std::find_if(log.begin(), log.end(),
                     [](const std::string& line) { return line.rfind("sende [001\r] ", 0) == 0; }),
        log.end());

    h.dialogs.questionAnswers = {true};
    Click(WriteClicked);
    EXPECT_EQ(Edits(), 128);
    EXPECT_TRUE(ControllerHoldsTheWindow());
}

TEST_F(TaskButtons, AReadOverUnsavedEditsKeepsThemAsAWindowSnapshot) {
    Click(ReadClicked);
    h.editor().cvImage.Store(Cv::Inertia, 30);  // an edit, neither written nor saved
    const CvImage edited = h.editor().cvImage;
    Click(ReadClicked);
    const std::vector<Snapshot> kept = ListHistory(HistoryFolder());
    // Newest first: the edits, kept as the second read replaced them, then both reads.
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].kind, SnapshotKind::Window);
    h.dialogs.historyChoices = {0};
    Click(HistoryClicked);
    EXPECT_EQ(h.dialogs.historyShown[0].line.substr(19, 11), "  Fenster  ");
    EXPECT_TRUE(Same(h.editor().cvImage, edited));
    // What was just loaded from the history is kept already, and a read right after a
    // read has no edit to keep: two reads, two snapshots more.
    Click(ReadClicked);
    Click(ReadClicked);
    EXPECT_EQ(ListHistory(HistoryFolder()).size(), 5u);
}

TEST_F(TaskButtons, ASuspiciousListLoadsWithTheCliWarningsInOneMessage) {
    QTemporaryDir folder;
    const std::string path = folder.filePath("notiz.txt").toStdString();
    { std::ofstream(path, std::ios::binary) << "3 , 300\r\nLok 12 Dampf\r\n5,7\r\n"; }
    h.dialogs.answers = {path};
    Click(LoadCvList);
    ASSERT_EQ(h.dialogs.Messages().size(), 1u);
    const std::string text = h.dialogs.Messages()[0].text;
    EXPECT_NE(text.find("Warnung: notiz.txt, Zeile 1: \"3 , 300\" gelesen als CV 3 = 44 (der Wert "
                        "300 liegt nicht in 0 bis 255 und wird modulo 256 zu 44)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Warnung: notiz.txt nennt nur 3 von 128 CVs (es fehlen CV "),
              std::string::npos);
    EXPECT_NE(text.find("; die übrigen behalten ihren Wert"), std::string::npos);
    EXPECT_EQ(h.editor().cvImage.Read(3), 44);  // loaded all the same
}

// "Übernehmen von...": loco 47's driving straight onto the controller, after the question
// and with nothing else touched; then its lights into the window as edits, which "Nur
// Änderungen schreiben" puts on the controller with the rest of the window.
TEST_F(TaskButtons, TakeOverMovesOnlyTheTickedSections) {
    CvImage loco47;
    for (int cv = 0; cv < CvCount; ++cv) loco47.Store(cv, (StartValue(cv) + 40) & 0xFF);
    loco47.Store(Cv::LocoUnits, 7);
    loco47.Store(Cv::LocoTens, 4);
    loco47.Store(Cv::StartLightMode, 2);
    const std::string path = state.filePath("CV-Liste_47.txt").toStdString();
    std::ofstream(path, std::ios::binary) << CvListFileBytes(loco47);
    const CvImage window = h.editor().cvImage;
    const auto inSection = [](int cv, Section section) {
        return MeaningOfCv(cv).section == section;
    };

    h.dialogs.takeOvers = {{path, {Section::Driving}, Dialogs::TakeOver::Target::Controller, {}}};
    h.dialogs.questionAnswers = {true};
    Click(TakeOverClicked);
    ASSERT_EQ(h.dialogs.Questions().size(), 1u);
    EXPECT_TRUE(h.dialogs.Questions()[0].text.starts_with("Trägheit: CV-Liste_47.txt "))
        << h.dialogs.Questions()[0].text;
    for (int cv = 0; cv < CvCount; ++cv)
        EXPECT_EQ(controller.Cv(cv),
                  inSection(cv, Section::Driving) ? loco47.Read(cv) : StartValue(cv))
            << "CV " << cv;
    EXPECT_EQ(Edits(), 2 + 56);
    EXPECT_TRUE(Same(h.editor().cvImage, window));
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText), "Fahrverhalten von Lok 47 übernommen");

    h.dialogs.takeOvers = {{path, {Section::Light}, Dialogs::TakeOver::Target::Window, {}}};
    Click(TakeOverClicked);
    EXPECT_TRUE(serial.written.empty());
    for (int cv = 0; cv < CvCount; ++cv)
        EXPECT_EQ(h.editor().cvImage.Read(cv),
                  inSection(cv, Section::Light) ? loco47.Read(cv) : window.Read(cv))
            << "CV " << cv;
    EXPECT_EQ(h.controls().GetState(Id::StartLightModeSpin), loco47.Read(Cv::StartLightMode));
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText), "Licht von Lok 47 übernommen");
    // The window still holds its own driving: the write of its changes puts that back too.
    h.dialogs.questionAnswers = {true};
    Click(WriteChangesClicked);
    EXPECT_TRUE(ControllerHoldsTheWindow());
    for (const int cv : SectionCvs(Section::Light)) EXPECT_EQ(controller.Cv(cv), loco47.Read(cv));
    EXPECT_EQ(TakenOverWords({Section::LocoNumber, Section::Light, Section::Functions}, 31),
              "Loknummer, Licht und Funktionen von Lok 31 übernommen");
}

// "Übernehmen von..." from the Lokliste: two entries, V 200 (loco 23) read whole, and
// loco 47 of which only a write of CV 1, 2, 5-7 is known. Each gives the values of its
// newest state, and only the CVs that state knows.
class TakeOverFromLokliste : public TaskButtons {
  protected:
    TakeOverFromLokliste() {
        std::filesystem::create_directories(HistoryFolder());
        for (int cv = 0; cv < CvCount; ++cv) v200.Store(cv, (StartValue(cv) + 40) & 0xFF);
        v200.Store(Cv::LocoTens, 2);
        v200.Store(Cv::LocoUnits, 3);
        v200.Store(Cv::StartLightMode, 3);  // one the spin box shows as it is
        Put("2026-12-16_09-10-58.123", 23, SnapshotKind::Read, CvListFileBytes(v200));
        // An older read of 23 with other lights: the newest state is what counts.
        CvImage older = v200;
        for (const int cv : SectionCvs(Section::Light)) older.Store(cv, 1);
        Put("2026-12-15_08-00-00.000", 23, SnapshotKind::Read, CvListFileBytes(older));
        for (int cv = 0; cv < CvCount; ++cv) lok47.Store(cv, (StartValue(cv) + 70) & 0xFF);
        lok47.Store(Cv::LocoTens, 4);
        lok47.Store(Cv::LocoUnits, 7);
        std::bitset<CvCount> known;
        for (const int cv : {1, 2, 5, 6, 7}) known.set(cv);
        Put("2026-12-17_18-30-00.000", 47, SnapshotKind::Written, CvListFileBytes(lok47, known));
        LocoStore store = LocoStore::Open();
        LocoEntry entry = store.WithNumber(23).at(0);
        entry.name = "V 200";
        EXPECT_TRUE(store.Save(entry));
    }
    static void Put(const char* stamp, int loco, SnapshotKind kind, const std::string& bytes) {
        std::ofstream(HistoryFolder() + "/" + SnapshotFileName(stamp, loco, kind), std::ios::binary)
            << bytes;
    }
    // Takes the sections from the entry offered under this label.
    void TakeOver(const std::string& label, std::vector<Section> sections,
                  Dialogs::TakeOver::Target target) {
        // The first click only learns the entries' ids: cancelled.
        Click(TakeOverClicked);
        std::string id;
        for (const Dialogs::TakeOverEntry& e : h.dialogs.takeOverEntries)
            if (e.label == label) id = e.id;
        ASSERT_FALSE(id.empty()) << label;
        h.dialogs.takeOvers = {{"", std::move(sections), target, id}};
        Click(TakeOverClicked);
    }
    CvImage v200;
    CvImage lok47;
};

TEST_F(TakeOverFromLokliste, TakesTheNewestKnownStateOfTheEntryChosen) {
    const CvImage window = h.editor().cvImage;
    Click(TakeOverClicked);
    std::vector<std::string> labels;
    for (const Dialogs::TakeOverEntry& e : h.dialogs.takeOverEntries) labels.push_back(e.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"V 200 (Lok 23)", "Lok 47"}));

    TakeOver("V 200 (Lok 23)", {Section::Light}, Dialogs::TakeOver::Target::Window);
    EXPECT_TRUE(serial.written.empty());
    for (int cv = 0; cv < CvCount; ++cv)
        EXPECT_EQ(h.editor().cvImage.Read(cv), cv >= 5 && cv <= 9 ? v200.Read(cv) : window.Read(cv))
            << "CV " << cv;
    EXPECT_EQ(h.controls().GetState(Id::StartLightModeSpin), v200.Read(Cv::StartLightMode));
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText), "Licht von V 200 übernommen");

    // Onto the controller: the review names the entry, only the driving CVs change.
    h.editor().cvImage = window;
    h.dialogs.questionAnswers = {true};
    TakeOver("V 200 (Lok 23)", {Section::Driving}, Dialogs::TakeOver::Target::Controller);
    ASSERT_EQ(h.dialogs.Questions().size(), 1u);
    EXPECT_TRUE(h.dialogs.Questions()[0].text.starts_with("Trägheit: V 200 "))
        << h.dialogs.Questions()[0].text;
    for (int cv = 0; cv < CvCount; ++cv) {
        const bool driving = MeaningOfCv(cv).section == Section::Driving;
        EXPECT_EQ(controller.Cv(cv), driving ? v200.Read(cv) : StartValue(cv)) << "CV " << cv;
    }
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText), "Fahrverhalten von V 200 übernommen");
}

TEST_F(TakeOverFromLokliste, ACvTheStateDoesNotKnowIsNotTakenAndSaidSo) {
    const CvImage window = h.editor().cvImage;
    TakeOver("Lok 47", {Section::Light}, Dialogs::TakeOver::Target::Window);
    for (int cv = 0; cv < CvCount; ++cv)
        EXPECT_EQ(h.editor().cvImage.Read(cv),
                  cv >= 5 && cv <= 7 ? lok47.Read(cv) : window.Read(cv))
            << "CV " << cv;
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText),
              "Licht von Lok 47 übernommen; CV 8-9 nicht übernommen: der Stand von Lok 47 kennt "
              "sie nicht");

    // Onto the controller only the known ones are written.
    h.editor().cvImage = window;
    h.dialogs.questionAnswers = {true};
    TakeOver("Lok 47", {Section::Light, Section::Functions}, Dialogs::TakeOver::Target::Controller);
    for (int cv = 0; cv < CvCount; ++cv)
        EXPECT_EQ(controller.Cv(cv), cv >= 5 && cv <= 7 ? lok47.Read(cv) : StartValue(cv))
            << "CV " << cv;
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText),
              "Licht und Funktionen von Lok 47 übernommen; CV 8-15 nicht übernommen: der Stand "
              "von Lok 47 kennt sie nicht");
}

QAbstractButton* ButtonOf(const QDialog& dialog, const char* text) {
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->text() == QString::fromUtf8(text)) return b;
    return nullptr;
}

// The dialog itself: the entries by name and number, the Lokliste chosen first when it has
// any, and a name on every control; without entries only the file.
TEST(TakeOverDialogTest, OffersTheEntriesAndGivesTheOneChosen) {
    GuiHarness harness;
    const std::vector<Dialogs::TakeOverEntry> entries{{"lok23", "V 200 (Lok 23)"},
                                                      {"lok47", "Lok 47"}};
    TakeOverDialog dialog("", entries, nullptr);
    auto* combo = dialog.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0).toStdString(), "V 200 (Lok 23)");
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w)) continue;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    }
    QAbstractButton* into = ButtonOf(dialog, "In das Fenster");
    QAbstractButton* fromEntry = ButtonOf(dialog, "Aus der Lokliste:");
    ASSERT_NE(into, nullptr);
    ASSERT_NE(fromEntry, nullptr);
    EXPECT_TRUE(fromEntry->isChecked());
    EXPECT_TRUE(into->isEnabled());
    combo->setCurrentIndex(1);
    into->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice().entryId, "lok47");
    EXPECT_TRUE(dialog.Choice().path.empty());

    TakeOverDialog empty("", {}, nullptr);
    ASSERT_NE(ButtonOf(empty, "Aus einer CV-Liste:"), nullptr);
    EXPECT_TRUE(ButtonOf(empty, "Aus einer CV-Liste:")->isChecked());
    EXPECT_FALSE(ButtonOf(empty, "Aus der Lokliste:")->isEnabled());
    EXPECT_FALSE(ButtonOf(empty, "In das Fenster")->isEnabled());
}

}  // namespace
