// SPDX-License-Identifier: GPL-3.0-or-later
// "Diesen Stand wiederherstellen" end to end: the real window and its Lokliste, the POSIX
// serial facility on a pseudo-terminal, the controller emulator as a separate process, the
// real pause at the fast pace. The loco's history names few CVs, so the restore reads and
// writes only those.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/settings.h"
#include "files/cv_list_format.h"
#include "files/history.h"
#include "files/loco_store.h"
#include "gui/dialogs/loco_list_window.h"
#include "gui/program.h"
#include "link/posix_serial.h"
#include "link/sleep_pause.h"
#include "tests/link/emulator_process.h"
#include "tests/support/gui_harness.h"
#include "tests/support/temp_folder.h"

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// CV n holds n + 10, loco number and inertia as given.
CvImage Controller(int loco, int inertia) {
    CvImage image;
    for (int cv = 0; cv < CvCount; ++cv) image.Store(cv, cv + 10);
    image.Store(Cv::LocoTens, loco / 10);
    image.Store(Cv::LocoUnits, loco % 10);
    image.Store(Cv::Inertia, inertia);
    return image;
}

class LocoListEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", data.path.c_str(), 1);
        setenv("XDG_STATE_HOME", (data.path / "state").c_str(), 1);
        // Loco 23 as a read of CV 1 to 4 found it, inertia 5.
        std::filesystem::create_directories(HistoryFolder());
        std::bitset<CvCount> few;
        for (int cv = 1; cv <= 4; ++cv) few.set(static_cast<std::size_t>(cv));
        std::ofstream(HistoryFolder() + "/" +
                          SnapshotFileName("2026-12-16_09-10-58.123", 23, SnapshotKind::Read),
                      std::ios::binary)
            << CvListFileBytes(Controller(23, 5), few);
        h = std::make_unique<GuiHarness>(&serial, &pause);
        h->controls().SetState(Id::FastBox, 1);
    }

    // The emulator holding `cvs`, its CVs saved at its end; the window's port set to it.
    std::unique_ptr<EmulatorProcess> Emulator(const CvImage& cvs) {
        std::ofstream(File("cvs.txt"), std::ios::binary) << CvListFileBytes(cvs);
        auto emulator = std::make_unique<EmulatorProcess>(
            std::vector<std::string>{"--cvs", File("cvs.txt"), "--save", File("saved.txt")});
        h->controls().SetText(Id::PortCombo, emulator->path);
        return emulator;
    }

    // In the Lokliste: loco 23, the oldest point of its timeline, then the restore.
    void RestoreTheRead() {
        h->window().showLocoList();
        LocoListWindow* w = h->program().locoList();
        w->Choose(LocoStore::Open(LocoFolder(), HistoryFolder()).WithNumber(23).at(0).id);
        QListWidget* timeline = nullptr;
        QAbstractButton* restore = nullptr;
        for (QListWidget* l : w->findChildren<QListWidget*>())
            if (l->accessibleName() == "Verlauf der Lok") timeline = l;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->accessibleName() == "Diesen Stand wiederherstellen") restore = b;
        ASSERT_TRUE(timeline && restore);
        timeline->setCurrentRow(timeline->count() - 1);
        QTest::mouseClick(restore, Qt::LeftButton);
        h->ProcessEvents();
        h->Settle();
    }

    std::string File(const char* name) { return (data.path / name).string(); }
    std::string Report(int line) { return h->controls().ItemText(Id::ReportList, line); }

    TempFolder data;
    PosixSerial serial;
    SleepPause pause;
    std::unique_ptr<GuiHarness> h;
};

TEST_F(LocoListEndToEnd, RestoreWritesTheChangedCvsOfTheStateOntoThisLoco) {
    auto emulator = Emulator(Controller(23, 9));
    ASSERT_FALSE(emulator->path.empty());
    RestoreTheRead();
    ASSERT_EQ(h->dialogs.Questions().size(), 1u);  // the review of the changes, answered Yes
    EXPECT_EQ(h->dialogs.Questions()[0].details, "CV 3 (Trägheit): Stand 5, Lokfahrtregler 9\n");
    EXPECT_EQ(Report(0), "Wiederhergestellt (Lok 23, Stand vom 2026-12-16 09:10): CV 3");
    EXPECT_TRUE(h->dialogs.Messages().empty());
    // The window shows what the controller now holds, every CV of it known.
    for (int cv = 0; cv < CvCount; ++cv) {
        EXPECT_EQ(h->editor().cvImage.Read(cv), Controller(23, 5).Read(cv)) << "CV " << cv;
        EXPECT_TRUE(h->editor().cvImage.Known(cv)) << "CV " << cv;
    }
    EXPECT_EQ(h->controls().GetText(Id::FileStatusText),
              "Nach dem Wiederherstellen: Stand des Lokfahrtreglers");
    ASSERT_EQ(emulator->StopByEof(), 0);
    EXPECT_EQ(FileBytes(File("saved.txt")), CvListFileBytes(Controller(23, 5)));
}

TEST_F(LocoListEndToEnd, RestoreOntoAnotherLocoAsksWithBothNumbersAndNoWritesNothing) {
    auto emulator = Emulator(Controller(12, 9));
    ASSERT_FALSE(emulator->path.empty());
    h->dialogs.questionAnswers = {false};
    RestoreTheRead();
    ASSERT_EQ(h->dialogs.Questions().size(), 1u);
    const std::string question = h->dialogs.Questions()[0].text;
    EXPECT_NE(question.find("Lok 12"), std::string::npos) << question;
    EXPECT_NE(question.find("Lok 23"), std::string::npos) << question;
    EXPECT_EQ(Report(0).rfind("Nichts geschrieben", 0), 0u) << Report(0);
    EXPECT_NE(h->editor().cvImage.Read(Cv::LocoUnits), 2) << "the window took the other loco";
    ASSERT_EQ(emulator->StopByEof(), 0);
    EXPECT_EQ(FileBytes(File("saved.txt")), CvListFileBytes(Controller(12, 9)));
}

}  // namespace
