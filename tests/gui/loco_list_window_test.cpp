// SPDX-License-Identifier: GPL-3.0-or-later
// The Lokliste's window on the real program (offscreen): its search as one types, its fields
// saved into the entry files, a loco's timeline with what each event changed, its state
// loaded into the window and written back onto the emulator's controller model behind a
// scripted port, the data sheets read back with poppler's tools, the choice of a
// double-header, and a name for a screen reader on every control.
#include "gui/dialogs/loco_list_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/settings.h"
#include "files/cv_list_format.h"
#include "files/history.h"
#include "gui/dialogs/loco_table_model.h"
#include "gui/handlers/handlers.h"
#include "gui/program.h"
#include "tests/link/scripted_serial.h"
#include "tests/support/gui_harness.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char* kReadStamp = "2026-12-16_09-10-58.123";
constexpr const char* kWriteStamp = "2026-12-17_18-30-00.000";

// Loco 23's history: a read of all its CVs with inertia 5, then a write that made it 7.
struct History {
    explicit History(const std::string& folder) {
        std::filesystem::create_directories(folder);
        read = Image(23, 5);
        std::bitset<CvCount> inertia;
        inertia.set(Cv::Inertia);
        Put(folder, kReadStamp, SnapshotKind::Read, CvListFileBytes(read));
        Put(folder, kWriteStamp, SnapshotKind::BeforeWrite, CvListFileBytes(read, inertia));
        Put(folder, kWriteStamp, SnapshotKind::Written, CvListFileBytes(Image(23, 7), inertia));
    }
    static CvImage Image(int loco, int inertia) {
        CvImage image;
        for (int cv = 0; cv < CvCount; ++cv) image.Store(cv, ControllerOnPort::StartValue(cv));
        image.Store(Cv::LocoTens, loco / 10);
        image.Store(Cv::LocoUnits, loco % 10);
        image.Store(Cv::Inertia, inertia);
        return image;
    }
    static void Put(const std::string& folder, const char* stamp, SnapshotKind kind,
                    const std::string& bytes) {
        std::ofstream(folder + "/" + SnapshotFileName(stamp, 23, kind), std::ios::binary) << bytes;
    }
    CvImage read;
};

// Types the text as keys, each with its character, umlauts too (QTest's own key clicks
// take ASCII only).
void Type(QWidget* widget, const char* utf8) {
    for (const QChar c : QString::fromUtf8(utf8)) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Typing is saved once the keys rest: the event loop runs until `saved` holds, 5 s at most,
// so a busy machine only makes the test slower.
template <typename Saved>
bool Eventually(Saved saved) {
    for (int waited = 0; waited < 5000 && !saved(); waited += 20) QTest::qWait(20);
    return saved();
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int PdfPages(const std::string& pdf) {
    const std::string info = RunPdfTool("pdfinfo", {pdf}).out;
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The pictures in the file, as pdfimages lists them.
int PdfImageCount(const std::string& pdf) {
    std::istringstream lines(RunPdfTool("pdfimages", {"-list", pdf}).out);
    std::string line;
    int images = 0;
    for (int row = 0; std::getline(lines, line); ++row)
        if (row >= 2 && !line.empty()) ++images;  // below the two lines of the head
    return images;
}

LocoEntry Entry(const char* name, int number, const char* notes, const char* installation) {
    LocoEntry e;
    e.name = name;
    e.number = number;
    e.notes = notes;
    e.installation = installation;
    return e;
}

class LocoListWindowTest : public ::testing::Test, protected ControllerOnPort {
  protected:
    LocoListWindowTest() {
        setenv("XDG_DATA_HOME", data.path.c_str(), 1);
        setenv("XDG_STATE_HOME", state.path.c_str(), 1);
        History history(HistoryFolder());
        LocoStore store = LocoStore::Open(LocoFolder(), HistoryFolder());
        LocoEntry diesel = store.WithNumber(23).at(0);  // made for its snapshots
        diesel.name = "V 200";
        diesel.notes = "Rote Diesel\nMotor im März getauscht";
        store.Save(diesel);
        store.Save(Entry("BR 01", 12, "Dampf", ""));
        store.Save(Entry("Köf", 47, "", "unter dem Führerhaus"));
        h.controls().SetText(Id::PortCombo, "COM1");
        h.window().showLocoList();
        w = h.program().locoList();
    }

    template <typename T>
    T* Named(const char* name) {
        for (T* child : w->findChildren<T*>())
            if (child->accessibleName() == QString::fromUtf8(name)) return child;
        ADD_FAILURE() << "no control named " << name;
        return nullptr;
    }
    QStringList ShownNames() {
        QStringList names;
        for (int row = 0; row < w->Proxy().rowCount(); ++row)
            names << w->Proxy().index(row, LocoTableModel::NameColumn).data().toString();
        return names;
    }
    void Choose(int number) {
        w->Choose(LocoStore::Open(LocoFolder(), HistoryFolder()).WithNumber(number).at(0).id);
    }
    static LocoEntry OnDisk(int number) {
        return LocoStore::Open(LocoFolder(), HistoryFolder(), false).WithNumber(number).at(0);
    }
    static LocoEntry OnDisk23(const char* name) {
        for (const LocoEntry& e :
             LocoStore::Open(LocoFolder(), HistoryFolder(), false).WithNumber(23))
            if (e.name == name) return e;
        ADD_FAILURE() << "no entry " << name;
        return {};
    }
    void Choose23(const char* name) { w->Choose(OnDisk23(name).id); }
    void Click(const char* button) {
        serial.written.clear();
        QTest::mouseClick(Named<QAbstractButton>(button), Qt::LeftButton);
        h.ProcessEvents();
        h.Settle();
    }
    long Edits() const { return std::count(serial.written.begin(), serial.written.end(), "d"); }

    TempFolder data, state;
    GuiHarness h{&serial};
    LocoListWindow* w = nullptr;
};

TEST_F(LocoListWindowTest, TheSearchFiltersByNameNumberAndNotesAsOneTypes) {
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ShownNames(), QStringList({"BR 01", "V 200", "Köf"}));
    struct Case {
        const char* typed;
        QStringList shown;
    } cases[] = {
        {"Diesel", {"V 200"}},  // a word of the notes, not of the name
        {"diesel", {"V 200"}},  // whatever the case
        {"märz", {"V 200"}},    // the notes' second line
        {"47", {"Köf"}},        // the number
        {"Kö", {"Köf"}},        // the name
        {"Dampflok", {}},      {"", {"BR 01", "V 200", "Köf"}},
    };
    QLineEdit* search = Named<QLineEdit>("Suchen");
    for (const Case& c : cases) {
        search->clear();
        Type(search, c.typed);
        EXPECT_EQ(ShownNames(), c.shown) << c.typed;
    }
    // The entry found is the one chosen, and its fields show.
    Type(search, "Diesel");
    EXPECT_EQ(w->ChosenEntry()->number, 23);
    EXPECT_EQ(Named<QLineEdit>("Name")->text(), "V 200");
}

TEST_F(LocoListWindowTest, ADamagedEntryFileIsNamedAndTheOthersShow) {
    const std::string junk = LocoFolder() + "/lok99.txt";
    std::ofstream(junk, std::ios::binary) << std::string("\x89\xff\0Schrott\n", 11);
    h.window().showLocoList();  // read anew, as "Lokliste..." does each time
    QLabel* damaged = Named<QLabel>("Beschädigte Einträge");
    EXPECT_TRUE(damaged->isVisibleTo(w));
    EXPECT_TRUE(damaged->text().contains(QString::fromStdString(junk)))
        << damaged->text().toStdString();
    EXPECT_EQ(ShownNames(), QStringList({"BR 01", "V 200", "Köf"}));
    EXPECT_EQ(FileBytes(junk), std::string("\x89\xff\0Schrott\n", 11));  // left for mending
}

TEST_F(LocoListWindowTest, EditedFieldsAreSavedIntoTheEntryFile) {
    Choose(47);
    QLineEdit* name = Named<QLineEdit>("Name");
    name->selectAll();
    Type(name, "Köf II");
    Type(Named<QPlainTextEdit>("Notizen"), "neue Haftreifen");
    // Saved once the keys rest, without a button.
    EXPECT_TRUE(Eventually([] { return OnDisk(47).name == "Köf II"; }));
    EXPECT_EQ(OnDisk(47).name, "Köf II");
    EXPECT_EQ(OnDisk(47).notes, "neue Haftreifen");
    EXPECT_EQ(OnDisk(47).installation, "unter dem Führerhaus");
    // The table follows, and the search finds the new notes.
    Type(Named<QLineEdit>("Suchen"), "haftreifen");
    EXPECT_EQ(ShownNames(), QStringList({"Köf II"}));

    // Typing then choosing another loco at once loses nothing.
    Named<QLineEdit>("Suchen")->clear();
    Choose(47);
    QLineEdit* installation = Named<QLineEdit>("Einbau");
    installation->clear();
    Type(installation, "im Tender");
    Choose(12);
    EXPECT_EQ(OnDisk(47).installation, "im Tender");
    EXPECT_EQ(Named<QLineEdit>("Einbau")->text(), "");
    EXPECT_EQ(OnDisk(12).name, "BR 01");  // showing an entry saves nothing into it

    // The program ending with the window open keeps what was typed a moment before.
    Type(Named<QLineEdit>("Name"), " Nord");
    delete w;
    EXPECT_EQ(OnDisk(12).name, "BR 01 Nord");
}

TEST_F(LocoListWindowTest, TheTimelineShowsEachEventNewestFirstWithWhatItChanged) {
    Choose(23);
    QListWidget* timeline = Named<QListWidget>("Verlauf der Lok");
    ASSERT_EQ(timeline->count(), 2);
    EXPECT_EQ(timeline->item(0)->text(),
              QString::fromUtf8("2026-12-17 18:30  Schreiben  1 CV\n    Trägheit 5 → 7"));
    EXPECT_TRUE(timeline->item(1)->text().startsWith("2026-12-16 09:10  Lesen  128 CVs"));
    // A reason typed for the chosen event stays with it.
    timeline->setCurrentRow(0);
    Type(Named<QLineEdit>("Grund"), "schwerer Zug");
    EXPECT_TRUE(Eventually([] { return OnDisk(23).reasons.count(kWriteStamp) == 1; }));
    EXPECT_EQ(OnDisk(23).reasons[kWriteStamp], "schwerer Zug");
    EXPECT_TRUE(timeline->item(0)->text().endsWith("\n    Grund: schwerer Zug"));
    // Another loco shows its own (empty) timeline.
    Choose(12);
    EXPECT_EQ(timeline->count(), 0);
    EXPECT_FALSE(Named<QAbstractButton>("Diesen Stand wiederherstellen")->isEnabled());
}

TEST_F(LocoListWindowTest, AStateOfTheTimelineLoadsIntoTheWindow) {
    Choose(23);
    Named<QListWidget>("Verlauf der Lok")->setCurrentRow(0);
    Click("In das Fenster laden");
    EXPECT_EQ(h.editor().cvImage.Read(Cv::Inertia), 7);
    Named<QListWidget>("Verlauf der Lok")->setCurrentRow(1);
    Click("In das Fenster laden");
    EXPECT_EQ(h.editor().cvImage.Read(Cv::Inertia), 5);
    EXPECT_EQ(LocoNumber(h.editor().cvImage), 23);
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText),
              "Aus der Lokliste: V 200 (Lok 23), Stand vom 2026-12-16 09:10");
    EXPECT_EQ(serial.written.size(), 0u);
}

TEST_F(LocoListWindowTest, RestoreWritesTheStateBackAfterTheReviewOfTheChanges) {
    for (int cv = 0; cv < CvCount; ++cv) controller.SetCv(cv, History::Image(23, 7).Read(cv));
    Choose(23);
    Named<QListWidget>("Verlauf der Lok")->setCurrentRow(1);  // the read, inertia 5
    h.dialogs.questionAnswers = {false};
    Click("Diesen Stand wiederherstellen");
    ASSERT_EQ(h.dialogs.Questions().size(), 1u);
    // As "Nur Änderungen schreiben" asks: the changes in words, each CV behind "Details".
    EXPECT_EQ(h.dialogs.Questions()[0].text.rfind("Trägheit: Stand 5, Lokfahrtregler 7\n", 0), 0u)
        << h.dialogs.Questions()[0].text;
    EXPECT_EQ(h.dialogs.Questions()[0].details, "CV 3 (Trägheit): Stand 5, Lokfahrtregler 7\n");
    EXPECT_EQ(Edits(), 0);
    EXPECT_EQ(controller.Cv(Cv::Inertia), 7);

    h.dialogs.questionAnswers = {true};
    Click("Diesen Stand wiederherstellen");
    EXPECT_EQ(controller.Cv(Cv::Inertia), 5);
    EXPECT_EQ(Edits(), 1);
    EXPECT_EQ(h.controls().ItemText(Id::ReportList, 0),
              "Wiederhergestellt (V 200 (Lok 23), Stand vom 2026-12-16 09:10): CV 3");
}

TEST_F(LocoListWindowTest, RestoreOntoAnotherLocoAsksNamingBothNumbersNoTheDefault) {
    for (int cv = 0; cv < CvCount; ++cv) controller.SetCv(cv, History::Image(12, 7).Read(cv));
    Choose(23);
    Named<QListWidget>("Verlauf der Lok")->setCurrentRow(1);
    Click("Diesen Stand wiederherstellen");  // the question answered as Enter would: No
    ASSERT_EQ(h.dialogs.Questions().size(), 1u);
    const std::string question = h.dialogs.Questions()[0].text;
    EXPECT_NE(question.find("Lok 12"), std::string::npos) << question;
    EXPECT_NE(question.find("Lok 23"), std::string::npos) << question;
    EXPECT_EQ(Edits(), 0);
    EXPECT_EQ(controller.Cv(Cv::Inertia), 7);
    EXPECT_NE(h.controls().ItemText(Id::ReportList, 0).find("Nichts geschrieben"),
              std::string::npos);
}

TEST_F(LocoListWindowTest, TheSheetsCarryNameNotesAndTheChosenState) {
    // A photo for loco 23: the window's own picture, saved as a PNG.
    const std::string photo = data.path.string() + "/v200.png";
    ASSERT_TRUE(h.Window()->grab().save(QString::fromStdString(photo)));
    Choose(23);
    // Anything but a PNG or JPEG is refused and said; the photo is a copy beside the entry.
    const std::string text = data.path.string() + "/notiz.png";
    std::ofstream(text) << "kein Bild";
    h.dialogs.answers = {text, photo};
    Click("Foto wählen...");
    ASSERT_EQ(h.dialogs.Messages().size(), 1u);
    EXPECT_NE(h.dialogs.Messages()[0].text.find(text), std::string::npos);
    EXPECT_TRUE(OnDisk(23).photo.empty());
    h.dialogs.calls.clear();
    Click("Foto wählen...");
    ASSERT_FALSE(OnDisk(23).photo.empty());
    std::filesystem::remove(photo);
    EXPECT_TRUE(std::filesystem::exists(LocoFolder() + "/" + OnDisk(23).photo));
    EXPECT_FALSE(Named<QLabel>("Foto")->pixmap().isNull());
    Named<QListWidget>("Verlauf der Lok")->setCurrentRow(1);  // the read: inertia 5
    const std::string one = state.path.string() + "/v200.pdf";
    h.dialogs.answers = {one};
    Click("Datenblatt speichern");
    EXPECT_EQ(h.dialogs.calls.back().fileName, "Datenblatt_Lok23.pdf");
    const std::string words = PdfWords(one);
    EXPECT_NE(words.find("V 200"), std::string::npos) << words;
    EXPECT_NE(words.find("Rote Diesel Motor im März getauscht"), std::string::npos) << words;
    EXPECT_NE(words.find("Lokliste: Stand vom 16.12.2026 09:10"), std::string::npos) << words;
    EXPECT_NE(words.find("CV 3 = 5"), std::string::npos) << words;
    // The photo is one picture more than the light pictures of a loco without one.
    const std::string without = state.path.string() + "/koef.pdf";
    Choose(47);
    h.dialogs.answers = {without};
    Click("Datenblatt speichern");
    EXPECT_EQ(PdfImageCount(one), PdfImageCount(without) + 1);

    const std::string all = state.path.string() + "/Lokliste.pdf";
    h.dialogs.answers = {all};
    Click("Alle Datenblätter");
    EXPECT_EQ(h.dialogs.calls.back().fileName, "Lokliste.pdf");
    EXPECT_EQ(PdfPages(all), 6);  // two pages of each loco
    const std::string allWords = PdfWords(all);
    const std::size_t br01 = allWords.find("BR 01"), v200 = allWords.find("V 200"),
                      kof = allWords.find("Köf");
    EXPECT_TRUE(br01 < v200 && v200 < kof) << allWords;       // in the order of the list
    EXPECT_NE(allWords.find("CV 3 = 7"), std::string::npos);  // loco 23's newest state
    EXPECT_TRUE(h.dialogs.Messages().empty());
}

TEST_F(LocoListWindowTest, ADoubleHeaderOnTheLineAsksWhichLocoTheReadBelongsTo) {
    LocoStore::Open(LocoFolder(), HistoryFolder()).Save(Entry("Schublok", 23, "", ""));
    for (int cv = 0; cv < CvCount; ++cv) controller.SetCv(cv, History::Image(23, 9).Read(cv));
    const std::size_t before = OnDisk23("Schublok").snapshots.size();
    h.dialogs.listChoices = {0};
    ReadClicked(h.window());
    h.Settle();
    ASSERT_EQ(h.dialogs.listShown, (std::vector<std::string>{"Schublok", "V 200"}));
    EXPECT_NE(h.dialogs.calls.back().text.find("Loknummer 23"), std::string::npos);
    EXPECT_EQ(OnDisk23("Schublok").snapshots.size(), before + 1);
    EXPECT_EQ(OnDisk23("V 200").snapshots.size(), 3u);  // its own three, nothing new
    // The window shows the read in the chosen loco's timeline at once.
    Choose23("Schublok");
    QListWidget* timeline = Named<QListWidget>("Verlauf der Lok");
    ASSERT_EQ(timeline->count(), 1);
    EXPECT_TRUE(timeline->item(0)->text().contains("Lesen  128 CVs"));
}

TEST_F(LocoListWindowTest, TabWalksTheControlsInTheirOrderAndTheArrowsChooseALoco) {
    Choose(23);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    Named<QAbstractButton>("Schließen")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);  // to the search
    QStringList walked;
    for (int step = 0; step < 16; ++step) {
        if (step > 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->accessibleName();
    }
    EXPECT_EQ(
        walked.join(", ").toStdString(),
        QStringList({"Suchen", "Loks", "Name", "Loknummer", "Notizen", "Einbau", "Foto wählen...",
                     "Verlauf der Lok", "Grund", "Diesen Stand wiederherstellen",
                     "In das Fenster laden", "Datenblatt speichern", "Alle Datenblätter",
                     "Schließen", "Suchen", "Loks"})
            .join(", ")
            .toStdString());
    // In the table the arrows move from loco to loco, and the fields follow.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(w->ChosenEntry()->number, 47);
    EXPECT_EQ(Named<QLineEdit>("Name")->text(), QString::fromUtf8("Köf"));
}

TEST_F(LocoListWindowTest, EveryControlThatTakesTheFocusHasItsOwnName) {
    QSet<QString> names;
    int stops = 0;
    for (QWidget* child : w->findChildren<QWidget*>()) {
        // A spin box's field is the spin box's; the table's viewport is the table's.
        if (!(child->focusPolicy() & Qt::TabFocus) || !child->isVisibleTo(w) ||
            qobject_cast<QAbstractSpinBox*>(child->parentWidget()))
            continue;
        ++stops;
        const QString name = child->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << child->metaObject()->className();
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
    }
    const char* const expected[] = {"Suchen",
                                    "Loks",
                                    "Name",
                                    "Loknummer",
                                    "Notizen",
                                    "Einbau",
                                    "Foto wählen...",
                                    "Verlauf der Lok",
                                    "Grund",
                                    "Diesen Stand wiederherstellen",
                                    "In das Fenster laden",
                                    "Datenblatt speichern",
                                    "Alle Datenblätter",
                                    "Schließen"};
    EXPECT_EQ(stops, static_cast<int>(std::size(expected)));
    for (const char* name : expected) EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(Named<QWidget>("Foto")->accessibleDescription().isEmpty());
}

}  // namespace
