// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up state, keyboard focus order, and which actions raise control events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "gui/controls/event_gate.h"
#include "gui/controls/widgets.h"
#include "gui/program.h"
#include "tests/support/gui_harness.h"

namespace {

struct EventLog {
    explicit EventLog(GuiHarness& h) {
        h.program().gate().observer = [this](ControlId id) { ids.push_back(id); };
    }
    std::vector<ControlId> ids;
};

TEST(StartUp, ControllerPageWithPortFieldAndEmptyStatus) {
    GuiHarness h;
    Controls& c = h.controls();
    EXPECT_EQ(c.GetState(Id::MainTabs), 1);
    EXPECT_TRUE(h.Widget(Id::ReadButton)->isVisible());
    EXPECT_FALSE(h.Widget(Id::LoadListButton)->isVisible());
    auto* combo = qobject_cast<QComboBox*>(h.Widget(Id::PortCombo));
    EXPECT_EQ(combo->currentText(), "COM1");
    EXPECT_EQ(combo->currentIndex(), -1);
    ASSERT_EQ(combo->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(combo->itemText(i), QString("COM%1").arg(i + 1));
    EXPECT_EQ(c.GetState(Id::ProgressBar), 0);
    EXPECT_EQ(c.GetText(Id::FileStatusText), "");
    EXPECT_EQ(c.GetText(Id::LocoNumberLabel), "Loknummer 0");
    ASSERT_EQ(c.CountItems(Id::CvValueList), 128);
    // Nothing read or loaded yet: every value is the start image's, marked as not known.
    EXPECT_EQ(c.ItemText(Id::CvValueList, 0), "0  0?");
    EXPECT_EQ(c.ItemText(Id::CvValueList, 127), "127  0?");
    EXPECT_EQ(h.Window()->windowTitle(), "Ravelta");
    EXPECT_EQ(h.Window()->size(), QSize(700, 600));
}

// The window is German, and so are Qt's own dialogs: the file dialogs of "CV-Liste laden"
// and "CV-Liste speichern" are Qt's.
TEST(StartUp, QtsOwnDialogsSpeakGerman) {
    GuiHarness h;
    ASSERT_TRUE(InstallQtGermanTranslation()) << "Qt's German translation is not installed";
    QFileDialog dialog(nullptr, "CV-Liste in Datei speichern");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QLabel* lookIn = dialog.findChild<QLabel*>("lookInLabel");
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), "Suchen in:");
    const QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove('&'), "Abbrechen");
    EXPECT_EQ(buttons->buttons().first()->text().remove('&'), "Speichern");
}

TEST(StartUp, CanvasesAreDrawnAndPicturesShown) {
    GuiHarness h;
    // Start-up drew both charts: no white pixel is left on either surface.
    for (ControlId id : {Id::CurveCanvas, Id::PreviewCanvas}) {
        Surface& s = dynamic_cast<CanvasView*>(h.Widget(id))->Picture();
        int white = 0;
        for (const Rgb& p : s.Pixels()) white += p == Rgb{255, 255, 255};
        EXPECT_EQ(white, 0) << id;
    }
    for (ControlId id = 110; id <= 117; ++id) EXPECT_TRUE(h.Widget(id)) << id;
}

TEST(StartUp, ANewCanvasIsWhite) {
    QWidget parent;
    CanvasView canvas(157, 132, &parent);
    for (const Rgb& p : canvas.Picture().Pixels()) ASSERT_EQ(p, (Rgb{255, 255, 255}));
}

std::vector<QWidget*> FocusWalk(QWidget* window, QWidget* start, Qt::KeyboardModifiers modifiers,
                                int steps) {
    std::vector<QWidget*> seen;
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        seen.push_back(QApplication::focusWidget());
    }
    (void)window;
    return seen;
}

// The widget that holds the focus for a control: the control itself (a spin box holds it
// and shows it in its field).
QWidget* FocusTarget(QWidget* control) { return control; }

TEST(Focus, TabWalksTheVisiblePageInOrderOfCreationAndWraps) {
    GuiHarness h;
    QWidget* window = h.Window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* tabBar = qobject_cast<QTabWidget*>(h.Widget(Id::MainTabs))->tabBar();

    struct PageCase {
        int page;
        std::vector<ControlId> order;
    };
    const PageCase pages[] = {
        {1, {20, 21, 22, 24, 25, 27, 28, 29, 30, 31, 32, 33}},
        {0, {2, 4, 5, 6, Id::SheetButton, Id::TakeOverButton, Id::LocoListButton}},
        {2, {51, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 52, 53, 54, 80, 81, 82}},
        {3, {100, 120, 121, 122, 123, 124, 125, 126, 127, 130, 131, 132, 133,
             134, 135, 136, 137, 140, 141, 142, 143, 144, 145, 146, 147, 150,
             151, 152, 153, 154, 155, 156, 157, 170, 171, 172, 173, 174, 175}},
    };
    for (const PageCase& pc : pages) {
        h.controls().SetState(Id::MainTabs, pc.page);
        std::vector<QWidget*> expected;
        for (ControlId id : pc.order) expected.push_back(FocusTarget(h.Widget(id)));
        expected.push_back(tabBar);
        EXPECT_EQ(FocusWalk(window, tabBar, Qt::NoModifier, static_cast<int>(expected.size())),
                  expected)
            << "page " << pc.page;
        // Shift+Tab from the tab bar goes to the last control of the page.
        const auto back = FocusWalk(window, tabBar, Qt::ShiftModifier, 1);
        EXPECT_EQ(back.front(), expected[expected.size() - 2]) << "page " << pc.page;
    }
}

// The line just added to the report is in view: at the end while the report grows, at the
// top when a summary goes there.
TEST(ReportList, ShowsTheLineJustAdded) {
    GuiHarness h;
    auto* view = qobject_cast<QListView*>(h.Widget(Id::ReportList));
    const auto inView = [view](int row) {
        return view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0)));
    };
    for (int i = 0; i < 200; ++i)
        h.controls().AddItem(Id::ReportList, "Zeile " + std::to_string(i));
    h.ProcessEvents();
    EXPECT_TRUE(inView(199));
    EXPECT_FALSE(inView(0));
    h.controls().AddItem(Id::ReportList, "Zusammenfassung", 0);
    h.ProcessEvents();
    EXPECT_TRUE(inView(0));
}

TEST(Events, ProgramSetValuesRaiseNone) {
    GuiHarness h;
    EventLog log(h);
    Controls& c = h.controls();
    for (ControlId id = 0; id < 200; ++id) {
        c.SetText(id, "7");
        c.SetState(id, 1);
        c.AddItem(id, "x");
        c.AddItem(id, "y", 0);
        c.ClearItems(id);
        c.SetToolTip(id, "tip");
    }
    c.SetState(Id::MainTabs, 3);
    c.SetState(Id::MainTabs, 1);
    h.ProcessEvents();
    EXPECT_TRUE(log.ids.empty()) << log.ids.size() << " events, first " << log.ids.front();
}

TEST(Events, UserActionsRaiseTheirControlsId) {
    GuiHarness h;
    EventLog log(h);
    QWidget* window = h.Window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QTest::mouseClick(h.Widget(Id::ClearReportButton), Qt::LeftButton);
    h.ProcessEvents();
    EXPECT_EQ(log.ids, std::vector<ControlId>{Id::ClearReportButton});

    log.ids.clear();
    h.controls().SetState(Id::MainTabs, 2);
    auto* step = dynamic_cast<TextSpinBox*>(h.Widget(62));
    QTest::mouseClick(step->DownArrow(), Qt::LeftButton);
    h.ProcessEvents();
    EXPECT_EQ(step->Value(), 41);  // the arrow moved the position before the handler ran
    ASSERT_FALSE(log.ids.empty());
    EXPECT_EQ(log.ids.back(), 62);

    log.ids.clear();
    h.controls().SetState(Id::MainTabs, 1);
    auto* combo = qobject_cast<QComboBox*>(h.Widget(Id::PortCombo));
    combo->lineEdit()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(combo->lineEdit(), "7");
    h.ProcessEvents();
    ASSERT_FALSE(log.ids.empty());
    for (ControlId id : log.ids) EXPECT_EQ(id, Id::PortCombo);
    EXPECT_EQ(h.controls().GetText(Id::PortCombo), "COM17");

    log.ids.clear();
    h.controls().SetState(Id::MainTabs, 3);
    auto* box = qobject_cast<QCheckBox*>(h.Widget(125));
    QTest::mouseClick(box, Qt::LeftButton);
    h.ProcessEvents();
    EXPECT_EQ(log.ids, std::vector<ControlId>{125});
    EXPECT_TRUE(box->isChecked());

    log.ids.clear();
    QTabBar* bar = qobject_cast<QTabWidget*>(h.Widget(Id::MainTabs))->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    h.ProcessEvents();
    EXPECT_EQ(log.ids, std::vector<ControlId>{Id::MainTabs});
    EXPECT_EQ(h.controls().GetState(Id::MainTabs), 0);
}

TEST(Events, FocusEnteringAStepSpinRaisesItsEvent) {
    GuiHarness h;
    EventLog log(h);
    QWidget* window = h.Window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    h.controls().SetState(Id::MainTabs, 2);
    dynamic_cast<TextSpinBox*>(h.Widget(62))->Field()->setFocus(Qt::TabFocusReason);
    h.ProcessEvents();
    EXPECT_EQ(log.ids, std::vector<ControlId>{62});
}

// Runs a user's action on the window's thread while the transfer's worker waits for it,
// as a user acting in the middle of a controller dialogue would.
void OnWindowThread(QObject* context, const std::function<void()>& act) {
    QMetaObject::invokeMethod(
        context,
        [&act] {
            act();
            QCoreApplication::processEvents();
        },
        Qt::BlockingQueuedConnection);
}

// A serial facility whose open asks the window to close.
class CloseDuringOpen : public NoPorts {
  public:
    QWidget* window = nullptr;
    bool closeAsked = false;
    std::int32_t SerialOpen(const std::string&, const LineSettings&) override {
        OnWindowThread(window, [this] { window->close(); });
        closeAsked = true;
        return 0;
    }
};

TEST(Close, ARequestDuringATransferWaitsUntilItEnds) {
    CloseDuringOpen serial;
    GuiHarness h(&serial);
    serial.window = h.Window();
    QTimer::singleShot(0, [&] { h.program().gate().Raise(Id::TestPortButton); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    const int code = QCoreApplication::exec();
    EXPECT_EQ(code, 0);
    // Asked while the port was opening, carried out only once the probe had ended.
    EXPECT_TRUE(serial.closeAsked);
    // The probe ran to its end and was shown before the loop was left.
    const int lines = h.controls().CountItems(Id::ReportList);
    ASSERT_GT(lines, 0);
    EXPECT_EQ(h.controls().ItemText(Id::ReportList, lines - 1), "nicht gefunden...");
    EXPECT_TRUE(h.Window()->isVisible());  // the clean-up, not the close box, destroys it
}

// A port that opens, and a pause during which the user clicks a light box.
class OpenPort : public NoPorts {
  public:
    std::int32_t SerialOpen(const std::string&, const LineSettings&) override { return 7; }
    int SerialIsOpen(std::int32_t port) override { return port == 7; }
};

class ClickDuringPause : public PauseFacility {
  public:
    QWidget* button = nullptr;
    int clicks = 0;
    void Pause(int) override {
        OnWindowThread(button, [this] { QTest::mouseClick(button, Qt::LeftButton); });
        ++clicks;
    }
};

TEST(Busy, UserInputDuringATransferIsDroppedNotQueued) {
    OpenPort serial;
    ClickDuringPause pause;
    GuiHarness h(&serial, &pause);
    EventLog log(h);
    // A box that toggled without its handler would show a light the CV does not hold.
    pause.button = h.Widget(120);
    h.program().gate().Raise(Id::TestPortButton);
    h.ProcessEvents();
    h.Settle();
    EXPECT_EQ(pause.clicks, 1);
    EXPECT_EQ(log.ids, std::vector<ControlId>{Id::TestPortButton});
    EXPECT_EQ(h.controls().GetState(120), 0);
    EXPECT_EQ(h.editor().cvImage.Read(6), 0);
    // Once the transfer has ended, the same click works.
    QTest::mouseClick(h.Widget(120), Qt::LeftButton);
    h.ProcessEvents();
    EXPECT_EQ(h.controls().GetState(120), 1);
    EXPECT_EQ(h.editor().cvImage.Read(6), 128);
}

TEST(Close, TheCloseBoxEndsTheLoopWithCodeZero) {
    GuiHarness h;
    QTimer::singleShot(0, [&] { h.Window()->close(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

}  // namespace

namespace {

// A report line wider than the list shows whole as its tool tip (and, as every line, whole
// to a screen reader); a line that fits has no tool tip to get in the way.
TEST(ReportList, ALineCutAtTheEdgeShowsWholeAsItsToolTip) {
    GuiHarness h;
    const std::string wide =
        "Geändert: CV 1-4, 6, 65-95, 97-114 (rückgängig mit „Letztes Schreiben rückgängig“)";
    h.controls().AddItem(Id::ReportList, "Lok an COM1 suchen");
    h.controls().AddItem(Id::ReportList, wide);
    auto* view = qobject_cast<QListView*>(h.Widget(Id::ReportList));
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* model = view->model();
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::ToolTipRole).isValid());
    EXPECT_EQ(model->data(model->index(1, 0), Qt::ToolTipRole).toString().toStdString(), wide);
    EXPECT_EQ(model->data(model->index(1, 0), Qt::DisplayRole).toString().toStdString(), wide);
}

}  // namespace

namespace {

// A transfer's summary goes on top of the report after its lines. One the list would cut
// shows whole, wrapped, above the rows, while the report's own lines stay as they are; a
// summary that fits leaves the list's rows where they were.
TEST(ReportList, ASummaryLineCutAtTheEdgeShowsWholeAboveTheRows) {
    GuiHarness h;
    auto* view = qobject_cast<QListView*>(h.Widget(Id::ReportList));
    ASSERT_NE(view, nullptr);
    const QRect rowsBefore = view->viewport()->geometry();
    const auto shownWhole = [view]() -> QLabel* {
        for (QLabel* label : view->findChildren<QLabel*>())
            if (!label->isHidden()) return label;
        return nullptr;
    };

    h.controls().AddItem(Id::ReportList, "CV 1 lesen");
    h.controls().AddItem(Id::ReportList, "Alle 128 CVs gelesen.", 0);
    EXPECT_EQ(shownWhole(), nullptr);
    EXPECT_EQ(view->viewport()->geometry(), rowsBefore);

    const std::string wide =
        "Geändert: CV 1-4, 6, 65-95, 97-114 (rückgängig mit „Letztes Schreiben rückgängig“)";
    const std::string busy =
        "/dev/ttyUSB0 ist belegt von ravelta-cli (PID 9957); Abhilfe: das Programm beenden";
    h.controls().ClearItems(Id::ReportList);
    h.controls().AddItem(Id::ReportList, "CV 1 schreiben");
    // A line appended after the transfer's own is none of the summary.
    h.controls().AddItem(Id::ReportList, busy + " (nach dem Zugriff)");
    h.controls().AddItem(Id::ReportList, wide, 0);
    h.controls().AddItem(Id::ReportList, "Alle 128 CVs geschrieben und geprüft.", 0);
    h.controls().AddItem(Id::ReportList, busy, 0);

    QLabel* head = shownWhole();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->text().toStdString(), busy + "\n" + wide);
    // Wrapped within the list: all of it fits the place it has.
    EXPECT_LE(head->width(), view->width());
    EXPECT_GE(head->height(), head->heightForWidth(head->width()));
    EXPECT_GT(head->height(), 2 * view->fontMetrics().height());
    EXPECT_GE(view->viewport()->geometry().top(), head->geometry().bottom());
    // A probe over it puts the same summary on top again: shown once.
    h.controls().AddItem(Id::ReportList, busy, 0);
    EXPECT_EQ(head->text().toStdString(), busy + "\n" + wide);
    // The report itself keeps its lines, in their order.
    EXPECT_EQ(h.controls().ItemText(Id::ReportList, 1), busy);
    EXPECT_EQ(h.controls().ItemText(Id::ReportList, 2), "Alle 128 CVs geschrieben und geprüft.");
    EXPECT_EQ(h.controls().ItemText(Id::ReportList, 3), wide);

    h.controls().ClearItems(Id::ReportList);
    EXPECT_EQ(shownWhole(), nullptr);
    EXPECT_EQ(view->viewport()->geometry(), rowsBefore);
}

}  // namespace
