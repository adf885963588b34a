// SPDX-License-Identifier: GPL-3.0-or-later
// A CV list that comes from outside the load dialog: named when the window starts
// (`ravelta FILE`, the desktop entry's %F) or dropped on the window from the file manager.
// Either way it loads as "CV-Liste laden" loads it, warnings included; a drop that is not
// one file is refused, and so is every drop while a transfer holds the window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "files/cv_list_file.h"
#include "files/cv_list_format.h"
#include "gui/controls/event_gate.h"
#include "gui/program.h"
#include "gui/start_files.h"
#include "tests/support/gui_harness.h"

namespace {

class OpenList : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::string Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName().toStdString();
    }
    // A whole list as the program writes it, with CV 1 = 7 and CV 2 = 4: loco 47.
    std::string WriteList(const QString& name) {
        CvImage image;
        image.Store(1, 7);
        image.Store(2, 4);
        const std::string bytes = CvListFileBytes(image);
        return Write(name, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    int Loco() { return h.editor().cvImage.Read(2) * 10 + h.editor().cvImage.Read(1); }

    QTemporaryDir dir;
    GuiHarness h;
};

TEST_F(OpenList, TheFilesOfTheCommandLineAreTheWordsThatAreNoOptions) {
    const QString cwd = QDir::currentPath();
    const struct {
        QStringList arguments;
        std::string open;
        std::vector<std::string> notOpened;
    } cases[] = {
        {{}, "", {}},
        {{"/a/CV-Liste_47.txt"}, "/a/CV-Liste_47.txt", {}},
        {{"liste.txt"}, (cwd + "/liste.txt").toStdString(), {}},
        {{"/a/1.txt", "/b/2.txt", "3.txt"}, "/a/1.txt", {"/b/2.txt", "3.txt"}},
        // An unknown option was always passed over; after "--" every word is a file.
        {{"--unbekannt", "/a/1.txt"}, "/a/1.txt", {}},
        {{"--", "-x.txt", "--"}, (cwd + "/-x.txt").toStdString(), {"--"}},
        {{"/a/Lok_ä.txt"}, "/a/Lok_ä.txt", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const StartFiles files = StartFilesOf(c.arguments);
        EXPECT_EQ(files.open, c.open);
        EXPECT_EQ(files.notOpened, c.notOpened);
    }
    EXPECT_EQ(NotOpenedLine(StartFilesOf({"/a/1.txt"})), "");
    EXPECT_EQ(NotOpenedLine(StartFilesOf({"/a/1.txt", "/b/2.txt", "/c/3.txt"})),
              "ravelta: das Fenster hält eine CV-Liste, geöffnet ist nur /a/1.txt; nicht "
              "geöffnet: /b/2.txt, /c/3.txt\n");
}

TEST_F(OpenList, AFileNamedAtTheStartLoadsAsTheLoadButtonLoadsItOnThePageOfFiles) {
    // A list of two CVs: loaded all the same, with the warning the load button gives.
    const std::string path = Write("zwei.txt", " 1 , 7 \r\n 2 , 4 \r\n");
    bool told = false;
    h.program().OpenAtStart(path, [&told](const std::string&, const Failure&) { told = true; });
    h.ProcessEvents();
    EXPECT_EQ(h.controls().GetState(Id::MainTabs), 0) << "the page PC-Dateien";
    EXPECT_EQ(Loco(), 47);
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText), path);
    EXPECT_EQ(h.controls().CountItems(Id::FileCvList), 2);
    EXPECT_EQ(h.controls().ToolTip(Id::FileCvList), "Vom PC eingelesene Datei");
    EXPECT_EQ(h.controls().ItemText(Id::CvValueList, 2), "2  4");
    const auto messages = h.dialogs.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("Warnung: zwei.txt nennt nur 2 von 128 CVs"), std::string::npos)
        << messages[0].text;
    EXPECT_FALSE(told);
    EXPECT_TRUE(h.dialogs.Questions().empty());
}

TEST_F(OpenList, AFileThatCannotBeReadOpensTheWindowWithTheLoadsStatusAndTheReason) {
    h.editor().cvImage.Store(9, 99);
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {dir.filePath("fehlt.txt").toStdString(), "nicht vorhanden"},
        {dir.path().toStdString(), "ist ein Ordner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string line;
        h.program().OpenAtStart(c.path, [&line](const std::string& path, const Failure& why) {
            line = NotLoadedLine(path, why);
        });
        h.dialogs.calls.clear();
        h.ProcessEvents();
        EXPECT_EQ(h.controls().GetText(Id::FileStatusText), "Fehler beim Laden: " + c.path);
        EXPECT_EQ(line, "ravelta: Fehler beim Laden: " + c.path + ": " + c.why + "\n");
        // Started from the file manager nobody sees stderr: the window says it as well.
        const auto messages = h.dialogs.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text,
                  "Die CV-Liste lässt sich nicht öffnen: " + c.path + ": " + c.why);
    }
    EXPECT_EQ(h.editor().cvImage.Read(9), 99) << "a failed load changed the image";
}

// What the window's drag and drop makes of a drag carrying `urls`, offered with `actions`:
// whether the drag is taken on entering, and the drop's action when it is dropped.
struct DragOutcome {
    bool entered;
    bool dropped;
    Qt::DropAction action;
};
DragOutcome Drag(GuiHarness& h, const QList<QUrl>& urls,
                 Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction,
                 const QString& text = {}) {
    QMimeData data;
    if (!urls.isEmpty()) data.setUrls(urls);
    if (!text.isEmpty()) data.setText(text);
    QWidget* window = h.Window();
    const QPointF at(350, 300);
    QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    h.ProcessEvents();
    return {enter.isAccepted(), drop.isAccepted(), drop.dropAction()};
}

TEST_F(OpenList, AFileDroppedOnTheWindowLoadsAsTheLoadButtonLoadsIt) {
    const std::string path = WriteList("CV-Liste_47.txt");
    const DragOutcome outcome = Drag(h, {QUrl::fromLocalFile(QString::fromStdString(path))});
    EXPECT_TRUE(outcome.entered);
    EXPECT_TRUE(outcome.dropped);
    // Taken as a copy though a move was offered: the file manager keeps its file.
    EXPECT_EQ(outcome.action, Qt::CopyAction);
    EXPECT_EQ(Loco(), 47);
    EXPECT_EQ(h.controls().GetText(Id::FileStatusText), path);
    EXPECT_EQ(h.controls().CountItems(Id::FileCvList), 128);
    EXPECT_EQ(h.controls().GetText(Id::LocoNumberLabel), "Loknummer 47");
    EXPECT_TRUE(h.dialogs.calls.empty()) << "a whole list brings no warning";
    EXPECT_EQ(h.controls().GetState(Id::MainTabs), 1) << "a drop leaves the page as it is";
}

TEST_F(OpenList, ADropThatIsNotOneFileIsRefusedAndChangesNothing) {
    const QUrl list = QUrl::fromLocalFile(QString::fromStdString(WriteList("a.txt")));
    const QUrl other = QUrl::fromLocalFile(QString::fromStdString(WriteList("b.txt")));
    const struct {
        const char* what;
        QList<QUrl> urls;
        Qt::DropActions actions;
        QString text;
    } cases[] = {
        {"a folder", {QUrl::fromLocalFile(dir.path())}, Qt::CopyAction, {}},
        {"two files", {list, other}, Qt::CopyAction, {}},
        {"a file that is not there",
         {QUrl::fromLocalFile(dir.filePath("fehlt.txt"))},
         Qt::CopyAction,
         {}},
        {"a web address", {QUrl("https://example.invalid/CV-Liste_47.txt")}, Qt::CopyAction, {}},
        {"text", {}, Qt::CopyAction, list.toLocalFile()},
        {"a move alone", {list}, Qt::MoveAction, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DragOutcome outcome = Drag(h, c.urls, c.actions, c.text);
        EXPECT_FALSE(outcome.entered) << "the cursor would promise a drop";
        EXPECT_FALSE(outcome.dropped);
        EXPECT_EQ(h.controls().GetText(Id::FileStatusText), "");
        EXPECT_EQ(Loco(), 0);
    }
}

TEST_F(OpenList, WhileATransferHoldsTheWindowADropIsRefused) {
    const QUrl list = QUrl::fromLocalFile(QString::fromStdString(WriteList("CV-Liste_47.txt")));
    h.program().gate().Hold();
    const DragOutcome held = Drag(h, {list});
    EXPECT_FALSE(held.entered);
    EXPECT_FALSE(held.dropped);
    EXPECT_EQ(Loco(), 0);
    h.program().gate().Release();
    // The same drop after the transfer: taken.
    EXPECT_TRUE(Drag(h, {list}).dropped);
    EXPECT_EQ(Loco(), 47);
}

}  // namespace
