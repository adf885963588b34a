// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs open where their kind of file was last kept, across a restart of the
// window: lists where the last list was loaded or saved, reports where the last report and
// data sheets where the last sheet was saved. A remembered folder that is gone gives the
// home folder; before anything was kept the dialogs open as they always did. The settings
// lie in this run's own XDG_CONFIG_HOME (private_homes.cpp), empty at each test's start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "gui/handlers/controller_handlers.h"
#include "gui/handlers/cv_list_handlers.h"
#include "gui/handlers/sheet_handler.h"
#include "gui/remembered_settings.h"
#include "tests/support/gui_harness.h"

namespace {

// The folder each dialog of a newly started window is given.
struct Folders {
    std::string loadList, saveList, saveReport, saveSheet;
    bool operator==(const Folders&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Folders& f) {
    return out << "load list '" << f.loadList << "', save list '" << f.saveList << "', report '"
               << f.saveReport << "', sheet '" << f.saveSheet << "'";
}

class RememberedFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"loks", "berichte", "blaetter", "andere"})
            ASSERT_TRUE(QDir(root.path()).mkpath(name));
    }
    std::string In(const char* folder, const char* file = "") const {
        const QString path = QDir(root.path()).filePath(folder);
        return (*file ? QDir(path).filePath(file) : path).toStdString();
    }

    // One click in a freshly started window, the dialog answered with `answer`.
    static void Click(void (*handler)(HandlerContext&), const std::string& answer) {
        GuiHarness h;
        h.dialogs.answers = {answer};
        handler(h.window());
        h.Settle();
    }
    // Starts the window anew and cancels each dialog, noting the folder it was given.
    static Folders Restart() {
        GuiHarness h;
        LoadCvList(h.window());
        SaveCvList(h.window());
        SaveReportClicked(h.window());
        SaveDataSheetClicked(h.window());
        const auto& c = h.dialogs.calls;
        EXPECT_EQ(c.size(), 4u);
        if (c.size() != 4u) return {};
        return {c[0].folder, c[1].folder, c[2].folder, c[3].folder};
    }

    QTemporaryDir root;
};

TEST_F(RememberedFolders, BeforeAnythingWasKeptTheDialogsOpenAsTheyAlwaysDid) {
    EXPECT_EQ(Restart(), (Folders{QDir::currentPath().toStdString(), "", "", ""}));
}

TEST_F(RememberedFolders, EachKindOfFileKeepsItsOwnFolderAcrossARestart) {
    const std::string cwd = QDir::currentPath().toStdString();
    Click(SaveCvList, In("loks", "CV-Liste_47.txt"));
    EXPECT_EQ(Restart(), (Folders{In("loks"), In("loks"), "", ""}));

    Click(SaveReportClicked, In("berichte", "Report_.txt"));
    Click(SaveDataSheetClicked, In("blaetter", "Datenblatt_Lok47.pdf"));
    EXPECT_EQ(Restart(), (Folders{In("loks"), In("loks"), In("berichte"), In("blaetter")}));

    // A list loaded from elsewhere moves both list dialogs there, and nothing else.
    Click(LoadCvList, In("loks", "CV-Liste_47.txt"));
    QFile::copy(QString::fromStdString(In("loks", "CV-Liste_47.txt")),
                QString::fromStdString(In("andere", "lok.txt")));
    Click(LoadCvList, In("andere", "lok.txt"));
    EXPECT_EQ(Restart(), (Folders{In("andere"), In("andere"), In("berichte"), In("blaetter")}));

    // The folders stand in the settings file, beside the port.
    const QSettings settings(kSettingsOrganisation, kSettingsApplication);
    EXPECT_TRUE(settings.fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_EQ(settings.value("folders/cvlist").toString().toStdString(), In("andere"));
    EXPECT_EQ(settings.value("folders/report").toString().toStdString(), In("berichte"));
    EXPECT_EQ(settings.value("folders/datasheet").toString().toStdString(), In("blaetter"));
}

TEST_F(RememberedFolders, ACancelledOrFailedLoadOrSaveKeepsNothing) {
    Click(SaveCvList, In("loks", "CV-Liste_47.txt"));
    Click(SaveCvList, "");
    Click(SaveCvList, In("fehlt", "CV-Liste_47.txt"));  // no such folder: the save fails
    Click(LoadCvList, In("andere", "fehlt.txt"));       // no such file
    Click(SaveReportClicked, In("fehlt", "Report_.txt"));
    EXPECT_EQ(Restart(), (Folders{In("loks"), In("loks"), "", ""}));
}

TEST_F(RememberedFolders, AFolderThatIsGoneGivesTheHomeFolder) {
    Click(SaveCvList, In("loks", "CV-Liste_47.txt"));
    Click(SaveReportClicked, In("berichte", "Report_.txt"));
    ASSERT_TRUE(QDir(QString::fromStdString(In("loks"))).removeRecursively());
    const std::string home = QDir::homePath().toStdString();
    EXPECT_EQ(Restart(), (Folders{home, home, In("berichte"), ""}));
}

}  // namespace
