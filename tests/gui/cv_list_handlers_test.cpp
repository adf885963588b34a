// SPDX-License-Identifier: GPL-3.0-or-later
// SaveCvList and LoadCvList on the real window (offscreen), with scripted dialogs and
// real files in a temporary folder.
#include "gui/handlers/cv_list_handlers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <random>

#include "core/encoding.h"
#include "core/text_ops.h"
#include "editor/control_roles.h"
#include "files/cv_list_file.h"
#include "files/cv_list_format.h"
#include "gui/dialogs/qt_dialogs.h"
#include "gui/handlers/handlers.h"
#include "tasks/list_warnings.h"
#include "tests/support/gui_harness.h"

namespace {

// Fixture for handler tests that use real files and a window built by GuiHarness: each test gets
// its own temporary folder, and Save and Load queue exactly one scripted dialog answer before
// calling the handler, so that answer is the path the file dialog returns and an empty answer
// plays a cancelled dialog.
class CvListFileTest : public ::testing::Test {
  protected:
    // Every test writes into this folder, so a folder that could not be created stops the test
    // before any file is touched.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::string PathOf(const std::string& name) const {
        return dir.filePath(QString::fromUtf8(name)).toStdString();
    }

    // Writes in binary mode, so CR, LF and NUL bytes reach the disk exactly as given; the load
    // tests depend on that.
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
    }
    // A file that cannot be opened reads as "<missing>", which makes a file that was never written
    // visible in the failure output.
    static std::string ReadBytes(const std::string& path) {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        const QByteArray all = f.readAll();
        return std::string(all.constData(), static_cast<std::size_t>(all.size()));
    }

    void Save(const std::string& answer) {
        h.dialogs.answers.push_back(answer);
        SaveCvList(h.window());
    }
    void Load(const std::string& answer) {
        h.dialogs.answers.push_back(answer);
        LoadCvList(h.window());
    }
    // Collects the texts of all items of a list control in display order, for whole-list
    // comparisons.
    std::vector<std::string> Items(ControlId id) {
        std::vector<std::string> items;
        for (int i = 0; i < h.controls().CountItems(id); ++i)
            items.push_back(h.controls().ItemText(id, i));
        return items;
    }
    // Stores a random byte from 0 to 255 in every CV; a seeded generator repeats the same image on
    // each run.
    void FillImage(std::mt19937& rng) {
        std::uniform_int_distribution<int> byte(0, 255);
        for (int i = 0; i < CvCount; ++i) h.editor().cvImage.Store(i, byte(rng));
    }
    // Reads back all CvCount values, so a test can compare the whole image before and after a
    // load.
    std::vector<int> Image() {
        std::vector<int> v;
        for (int i = 0; i < CvCount; ++i) v.push_back(h.editor().cvImage.Read(i));
        return v;
    }

    QTemporaryDir dir;
    GuiHarness h;
};

// CVs 1 and 2 are set so the suggested file name carries a known number; CV 100 = 255 gives a line
// whose layout can be searched for below.
TEST_F(CvListFileTest, SaveAsksWithTheLocoNumberAndWritesTheStrictLayout) {
    h.editor().cvImage.Store(2, 1);
    h.editor().cvImage.Store(1, 2);
    h.editor().cvImage.Store(100, 255);
    const std::string path = PathOf("liste.txt");
    Save(path);

    // Exactly one call is made, the save dialog; a successful save shows no message box.
    ASSERT_EQ(h.dialogs.calls.size(), 1u);
    const auto& call = h.dialogs.calls[0];
    EXPECT_EQ(call.kind, "save");
    EXPECT_EQ(call.title, "CV-Liste in Datei speichern");
    // The save dialog gets no folder; the test for the dialogs below shows it then opens in the
    // process's current folder.
    EXPECT_EQ(call.folder, "");
    EXPECT_EQ(call.fileName, "CV-Liste_12.txt");
    EXPECT_EQ(call.filter, "*.txt");
    EXPECT_EQ(ReadBytes(path), CvListFileBytes(h.editor().cvImage));
    // The file must match CvListFileBytes byte for byte; this search also pins the padded " index
    // , value " layout between CRLF line ends.
    EXPECT_NE(ReadBytes(path).find("\r\n 100 , 255 \r\n"), std::string::npos);
    EXPECT_TRUE(h.dialogs.Messages().empty());
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText), "CV-Liste gespeichert: " + path);
}

TEST_F(CvListFileTest, SuggestedNameUsesTheRawBytes) {
    h.editor().cvImage.Store(2, 255);
    h.editor().cvImage.Store(1, 255);
    // The answer cancels the save, but the dialog call is still recorded, and that is all this
    // test needs to read the suggested name.
    Save("");
    ASSERT_EQ(h.dialogs.calls.size(), 1u);
    EXPECT_EQ(h.dialogs.calls[0].fileName, "CV-Liste_2805.txt");
}

TEST_F(CvListFileTest, CancelledSaveWritesNothing) {
    const auto before = Items(Id::CvValueList);
    Save("");
    // A cancelled save leaves the temporary folder empty and the value list untouched.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(h.dialogs.Messages().empty());
    EXPECT_EQ(Items(Id::CvValueList), before);
}

TEST_F(CvListFileTest, SaveReplacesALongerFileWhole) {
    const std::string path = PathOf("alt.txt");
    // 20000 bytes is longer than any saved list, so any leftover 'x' at the end would break the
    // equality below.
    WriteBytes(path, std::string(20000, 'x'));
    Save(path);
    EXPECT_EQ(ReadBytes(path), CvListFileBytes(h.editor().cvImage));
}

// What a failed save leaves on disk is file_io_test's; here: the user is told which file
// and why.
TEST_F(CvListFileTest, FailedSaveNamesTheFileAndTheReason) {
    // The subfolder "fehlt" does not exist, so the write fails and the message has to give both
    // the path and the reason.
    const std::string path = PathOf("fehlt/liste.txt");
    Save(path);
    const auto messages = h.dialogs.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Fehler beim Speichern der CV-Liste");
    EXPECT_EQ(messages[0].text, "Die CV-Liste konnte nicht in die Datei " + path +
                                    " gespeichert werden: nicht vorhanden");
}

// A wrong file loaded as a list (a saved report: hundreds of lines that are no CV line): the
// box stays a box, what the list lacks comes first, the rest is counted.
TEST_F(CvListFileTest, TheWarningBoxOfAWrongFileHoldsTwentyLines) {
    std::string report;
    // Forty-five report lines, none of them a CV line, so every line adds a warning on top of the
    // one about missing CVs.
    for (int i = 0; i < 45; ++i) report += "sende [00" + std::to_string(i % 10) + "] ...\r\n";
    const std::string path = PathOf("Report_.txt");
    WriteBytes(path, report);
    Load(path);
    const auto messages = h.dialogs.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string& text = messages[0].text;
    // Twenty newlines: the first warning and then the others up to twenty lines, and a last line
    // that counts the rest.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20) << text;
    EXPECT_EQ(text.rfind("Warnung: Report_.txt nennt nur ", 0), 0u) << text;
    const auto lines = LoadCvListFile(path);
    ASSERT_TRUE(lines);
    // The total is the "nennt nur" line plus one per line warning; the message shows 20 of them
    // and ends with "und N weitere" where N = total - 20.
    const std::size_t warnings = 1 + ListLineWarnings(lines.Value()).size();
    ASSERT_GT(warnings, 20u);
    EXPECT_TRUE(text.ends_with("\nund " + std::to_string(warnings - 20) + " weitere")) << text;
}

TEST_F(CvListFileTest, LoadReadsEveryLineEndAndShowsTheRawLines) {
    using namespace std::string_literals;
    const std::string path = PathOf("gemischt.txt");
    // The s suffix keeps the embedded NUL inside the string. Lines end in CRLF, LF, a lone CR, NUL
    // and CRLF, and a blank line is included, so seven raw lines come back.
    WriteBytes(path, " 5 , 17 \r\n6,1\n7 , 2\r8,3\0 9 , $10\r\n\r\n$7F,%101"s);
    Load(path);

    // The open dialog, then the list's warnings (a list of 7 CVs).
    ASSERT_EQ(h.dialogs.calls.size(), 2u);
    EXPECT_NE(h.dialogs.calls[1].text.find("Warnung: gemischt.txt nennt nur 7 von 128 CVs"),
              std::string::npos);
    const auto& call = h.dialogs.calls[0];
    EXPECT_EQ(call.kind, "open");
    EXPECT_EQ(call.title, "CV-Liste vom PC laden...");
    // The open dialog starts in the process's current folder and suggests no file name.
    EXPECT_EQ(call.folder, QDir::currentPath().toStdString());
    EXPECT_EQ(call.fileName, "");
    EXPECT_EQ(call.filter, "*.txt");

    const std::vector<std::string> lines = {" 5 , 17 ", "6,1", "7 , 2",   "8,3",
                                            " 9 , $10", "",    "$7F,%101"};
    EXPECT_EQ(Items(Id::FileCvList), lines);
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText), path);
    EXPECT_EQ(h.controls().ToolTip(Id::FileCvList), "Vom PC eingelesene Datei");
    // Prefixed values are traced through the reader: "$10" is hex 16, "$7F" is CV 127, and "%101"
    // is binary 5.
    const std::vector<std::pair<int, int>> expected = {{5, 17}, {6, 1}, {7, 2},  {8, 3},
                                                       {9, 16}, {0, 0}, {127, 5}};
    for (const auto& [cv, value] : expected)
        EXPECT_EQ(h.editor().cvImage.Read(cv), value) << "CV " << cv;
    // the list of values and the editor controls follow the new image
    EXPECT_EQ(h.controls().ItemText(Id::CvValueList, 5), "5  17");
    EXPECT_EQ(h.controls().ItemText(Id::CvValueList, 127), "127  5");
    EXPECT_EQ(h.controls().GetState(Id::StartLightModeSpin), 4);  // CV 5 = 17 clamps to 4
}

// The window's own dialogs, as the handlers open them: the load dialog shows the folder
// the save dialog saved into, so a list just saved is there to be loaded.
TEST_F(CvListFileTest, TheLoadDialogOpensWhereTheSaveDialogSaves) {
    // The current folder is changed for this test and put back further down, so later tests see
    // the folder they started with.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));  // not the home folder
    QWidget parent;
    // The real dialog class under a parent widget, with no scripted answers.
    QtDialogs dialogs(&parent);
    // Notes the folder the dialog shows and cancels it.
    const auto look = [](QString& folder) {
        QTimer::singleShot(0, [&folder] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
    };
    QString saveFolder, loadFolder;
    look(saveFolder);
    EXPECT_EQ(dialogs.SaveFileName(kSaveCvListTitle, "", "CV-Liste_1.txt", kCvListFilter), "");
    look(loadFolder);
    // The load dialog is given CvListOpenFolder(); it must resolve to the same folder the save
    // dialog opened in.
    EXPECT_EQ(dialogs.OpenFileName(kLoadCvListTitle, CvListOpenFolder(), "", kCvListFilter), "");
    QDir::setCurrent(before);
    EXPECT_EQ(saveFolder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(loadFolder, saveFolder);
}

TEST_F(CvListFileTest, AByteOrderMarkAtTheStartIsNotPartOfTheFirstLine) {
    // As a Windows editor saves it: UTF-8 with a byte order mark. Odd lines load as ever;
    // the message that follows names them, but not the mark.
    h.editor().cvImage.Store(0, 77);
    WriteBytes(PathOf("bom.txt"), "\xEF\xBB\xBF 5 , 9 \r\n 6 , 300 \r\n130 , 1\r\n");
    Load(PathOf("bom.txt"));
    EXPECT_EQ(h.editor().cvImage.Read(5), 9);
    EXPECT_EQ(h.editor().cvImage.Read(6), 44);
    EXPECT_EQ(h.editor().cvImage.Read(0), 77) << "the first line went to CV 0";
    EXPECT_EQ(Items(Id::FileCvList), (std::vector<std::string>{" 5 , 9 ", " 6 , 300 ", "130 , 1"}));
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText), PathOf("bom.txt"));
    ASSERT_EQ(h.dialogs.Messages().size(), 1u);
    const std::string warned = h.dialogs.Messages()[0].text;
    EXPECT_EQ(warned.find("Zeile 1"), std::string::npos) << warned;
    EXPECT_NE(warned.find("Zeile 2: \" 6 , 300 \" gelesen als CV 6 = 44"), std::string::npos);
    EXPECT_NE(warned.find("Zeile 3: \"130 , 1\" übergangen"), std::string::npos);
}

TEST_F(CvListFileTest, PartialFileChangesOnlyItsCvsAndTheLaterDuplicateWins) {
    // The image is filled with random values first, so the comparison proves that only CVs 5 and
    // 40 change.
    std::mt19937 rng(11);
    FillImage(rng);
    auto expected = Image();
    WriteBytes(PathOf("teil.txt"), "5,1\r\n40 , 2\r\n5,3\r\n");
    // CV 5 appears twice; the later line, 3, is the one that remains.
    expected[5] = 3;
    expected[40] = 2;
    Load(PathOf("teil.txt"));
    EXPECT_EQ(Image(), expected);
    EXPECT_EQ(Items(Id::FileCvList), (std::vector<std::string>{"5,1", "40 , 2", "5,3"}));
}

TEST_F(CvListFileTest, IndexBeyondTheImageIsShownButStoresNothing) {
    const auto before = Image();
    // 200, 128 and -1 all lie outside CVs 0 to 127, so each line is listed but no CV changes.
    WriteBytes(PathOf("gross.txt"), "200 , 9\r\n128,1\r\n-1,3");
    Load(PathOf("gross.txt"));
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(Items(Id::FileCvList), (std::vector<std::string>{"200 , 9", "128,1", "-1,3"}));
}

TEST_F(CvListFileTest, EmptyFileEmptiesTheListAndStillRefreshesTheControls) {
    WriteBytes(PathOf("a.txt"), "3,7\r\n");
    Load(PathOf("a.txt"));
    ASSERT_EQ(h.controls().CountItems(Id::FileCvList), 1);
    // The spin box is set away from its CV-derived value; reading 42 after the empty load shows
    // the controls were rebuilt from the image.
    h.controls().SetState(StepSpinId(1), 30);  // the user moved a support point
    const auto before = Image();

    WriteBytes(PathOf("leer.txt"), "");
    Load(PathOf("leer.txt"));
    // The empty file clears the file list, yet the status text and tooltip are set as for any
    // successful load.
    EXPECT_EQ(h.controls().CountItems(Id::FileCvList), 0);
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText), PathOf("leer.txt"));
    EXPECT_EQ(h.controls().ToolTip(Id::FileCvList), "Vom PC eingelesene Datei");
    EXPECT_EQ(h.controls().GetState(StepSpinId(1)), 42) << "LoadControlsFromCvs did not run";
}

TEST_F(CvListFileTest, CancelledOrFailedLoadChangesOnlyTheStatus) {
    WriteBytes(PathOf("a.txt"), "3,7\r\n");
    Load(PathOf("a.txt"));
    h.controls().SetToolTip(Id::FileCvList, "vorher");
    const auto image = Image();

    Load("");
    // A cancelled load shows this status text, which ends in a space.
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText), "Keine Datei geladen ");

    // A missing file and a folder path both count as failed loads, and each sets the error status
    // with the path.
    for (const std::string& bad : {PathOf("fehlt.txt"), dir.path().toStdString()}) {
        Load(bad);
        EXPECT_EQ(h.controls().GetText(Id::FileStatusText), "Fehler beim Laden: " + bad);
    }
    // After all three failed attempts the list, the tooltip and the image are as the first load
    // left them.
    EXPECT_EQ(Items(Id::FileCvList), std::vector<std::string>{"3,7"});
    EXPECT_EQ(h.controls().ToolTip(Id::FileCvList), "vorher");
    EXPECT_EQ(Image(), image);
}

TEST_F(CvListFileTest, StatusShowsANonAsciiPathAsItIs) {
    // The name holds a non-ASCII letter; the status must show it unchanged after the round trip
    // through QString.
    const std::string path = PathOf("Lok_ä.txt");  // UTF-8 on disk
    WriteBytes(path, "1,1");
    Load(path);
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText), dir.path().toStdString() + "/Lok_ä.txt");
    EXPECT_EQ(h.editor().cvImage.Read(1), 1);
}

TEST_F(CvListFileTest, RandomImagesSurviveSaveThenLoad) {
    std::mt19937 rng(4242);
    const std::string path = PathOf("rund.txt");
    // Twenty seeded rounds of save, refill and load; each round has to restore all 128 CVs from
    // the file alone.
    for (int round = 0; round < 20; ++round) {
        FillImage(rng);
        const auto saved = Image();
        Save(path);
        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(bytes, CvListFileBytes(h.editor().cvImage));
        FillImage(rng);  // a load does not clear the image: every CV must come from the file
        Load(path);
        ASSERT_EQ(Image(), saved) << "round " << round;
        const auto items = Items(Id::FileCvList);
        ASSERT_EQ(items.size(), 128u);
        // Each raw line shown after loading must equal the formatted line the save wrote for that
        // CV.
        for (int i = 0; i < CvCount; ++i)
            EXPECT_EQ(items[static_cast<std::size_t>(i)],
                      FormatCvListLine(i, saved[static_cast<std::size_t>(i)]));
    }
}

TEST_F(CvListFileTest, HostileFilesLoadWithoutHarm) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> byte(0, 255);
    // 10 MiB of random bytes, a 4 MiB line of digits followed by a line with 1 MiB of spaces
    // inside "7 , 33", and a valid line surrounded by NUL bytes.
    std::string random(10 * 1024 * 1024, '\0');
    for (auto& c : random) c = static_cast<char>(byte(rng));
    std::string longLines =
        std::string(4 * 1024 * 1024, '1') + "\r\n" + "7 ," + std::string(1024 * 1024, ' ') + "33";
    std::string nuls = std::string(1000, '\0') + "4,44" + std::string(3, '\0');

    for (const auto& [name, bytes] :
         {std::pair{"zufall.txt", random}, {"lang.txt", longLines}, {"nul.txt", nuls}}) {
        SCOPED_TRACE(name);
        WriteBytes(PathOf(name), bytes);
        Load(PathOf(name));
        EXPECT_EQ(h.controls().GetText(Id::FileStatusText), PathOf(name));
        const auto lines = SplitCvListLines(bytes);
        // The view holds one item per line that SplitCvListLines finds in the same bytes.
        ASSERT_EQ(h.controls().CountItems(Id::FileCvList), static_cast<int>(lines.size()));
        // The view shows the file's Windows-1252 line as text.
        EXPECT_EQ(h.controls().ItemText(Id::FileCvList, static_cast<int>(lines.size()) - 1),
                  Windows1252ToUtf8(lines.back()));
    }
    // The valid lines hidden in the last two files still reach the image: CV 4 = 44 and CV 7 = 33.
    EXPECT_EQ(h.editor().cvImage.Read(4), 44);
    EXPECT_EQ(h.editor().cvImage.Read(7), 33);
}

}  // namespace
