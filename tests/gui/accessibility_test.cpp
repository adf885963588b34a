// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology meets, as Qt hands it to the platform bridge: every focus stop
// named, the spin boxes as spin buttons, the pictures as described images, the port field
// named; and the keyboard: the focus shows wherever it is and Ctrl+Tab switches pages.
// The same window over the real AT-SPI bus: tests/gui/atspi_test.py.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "core/settings.h"
#include "editor/control_roles.h"
#include "editor/views.h"
#include "gui/controls/event_gate.h"
#include "gui/controls/widgets.h"
#include "gui/program.h"
#include "tests/support/gui_harness.h"

namespace {

// The focus stops of a page, in Tab order, starting after the row of tabs.
std::vector<QWidget*> FocusStops(GuiHarness& h, int page) {
    auto* tabs = qobject_cast<QTabWidget*>(h.Widget(Id::MainTabs));
    h.controls().SetState(Id::MainTabs, page);
    tabs->tabBar()->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> stops;
    // Pressing Tab at most 60 times keeps the loop finite even if the Tab chain never leads back
    // to the tab bar, so a page yields at most 60 stops.
    for (int step = 0; step < 60; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Focus back on the tab bar closes the cycle. It is not pushed, so the stops hold only the
        // page's own controls.
        if (QApplication::focusWidget() == tabs->tabBar()) break;
        stops.push_back(QApplication::focusWidget());
    }
    return stops;
}

// Each test gets a fresh harness. SetUp activates the window and waits for it, because the key
// clicks and QApplication::focusWidget() used below act on the active window's focus.
class Accessibility : public ::testing::Test {
  protected:
    void SetUp() override {
        window = h.Window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Gives the accessible interface that Qt hands out for the widget behind a control id.
    QAccessibleInterface* Interface(ControlId id) {
        return QAccessible::queryAccessibleInterface(h.Widget(id));
    }
    GuiHarness h;
    QWidget* window = nullptr;
};

// All four pages are walked. A name must be non-empty and unique within its page, but the same
// name may appear again on another page.
TEST_F(Accessibility, EveryFocusStopOfEveryPageHasAUniqueName) {
    for (int page = 0; page < 4; ++page) {
        QSet<QString> names;
        const auto stops = FocusStops(h, page);
        for (QWidget* focus : stops) {
            EXPECT_FALSE(focus->accessibleName().isEmpty())
                << "page " << page << ": " << focus->metaObject()->className();
            EXPECT_FALSE(names.contains(focus->accessibleName()))
                << focus->accessibleName().toStdString();
            names.insert(focus->accessibleName());
        }
        // A page with zero or one stop would pass the loop without checking anything, so at least
        // two distinct names are required.
        EXPECT_GT(names.size(), 1) << page;
    }
}

TEST_F(Accessibility, NamesComeFromTheLabelsAround) {
    const struct {
        ControlId id;
        const char* name;
    } cases[] = {
        {Id::LocoNumberSpin, "Loknummer"},
        {Id::InertiaSpin, "Trägheit"},
        {Id::PwmSpin, "PWM-Frequenz"},
        {120, "Lichtmodus 1, W links"},
        {157, "Lichtmodus 4, R rechts"},
        {171, "Funktion 1, Ein in ms"},
        {63, "Motorkennlinie, Punkt 2, Fahrwert"},
        {Id::PortCombo, "Port"},
        {Id::ProgressBar, "Fortschritt"},
    };
    // Names are compared through QString::fromUtf8, so the umlauts in the expected texts match
    // exactly. The numeric ids are used as they stand.
    for (const auto& c : cases)
        EXPECT_EQ(h.Widget(c.id)->accessibleName(), QString::fromUtf8(c.name)) << c.id;
}

// After a keyboard move the focused control looks different from the same control
// unfocused: the focus is never invisible, also in a list without lines.
TEST_F(Accessibility, TheKeyboardFocusShowsOnEveryStop) {
    h.controls().ClearItems(Id::FileCvList);
    h.controls().ClearItems(Id::ReportList);
    for (int page = 0; page < 4; ++page) {
        for (QWidget* stop : FocusStops(h, page)) {
            // The focused picture is grabbed first. After Tab moves the focus on, the picture of
            // the same widget must differ in at least one pixel.
            stop->setFocus(Qt::TabFocusReason);
            const QImage focused = stop->grab().toImage();
            QTest::keyClick(stop, Qt::Key_Tab);
            // If the focus stayed, the second grab would show the focused look again, and the
            // comparison would prove nothing.
            ASSERT_NE(QApplication::focusWidget(), stop);
            EXPECT_NE(stop->grab().toImage(), focused)
                << "page " << page << ": " << stop->accessibleName().toStdString();
        }
    }
}

TEST_F(Accessibility, CtrlTabAndCtrlShiftTabSwitchPagesFromEveryFocusStop) {
    for (int page = 0; page < 4; ++page) {
        for (QWidget* stop : FocusStops(h, page)) {
            // The page is reset before each key, so both moves start from the same page.
            // Ctrl+Shift+Tab must go one page back with wraparound: (page + 3) % 4 turns page 0
            // into 3 and page 2 into 1.
            h.controls().SetState(Id::MainTabs, page);
            stop->setFocus(Qt::TabFocusReason);
            QTest::keyClick(stop, Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(h.controls().GetState(Id::MainTabs), (page + 1) % 4)
                << stop->accessibleName().toStdString();
            h.ProcessEvents();
            h.controls().SetState(Id::MainTabs, page);
            stop->setFocus(Qt::TabFocusReason);
            QTest::keyClick(stop, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(h.controls().GetState(Id::MainTabs), (page + 3) % 4)
                << stop->accessibleName().toStdString();
            h.ProcessEvents();
        }
    }
}

// One spin button per spin box: its value and range are the box's position and range,
// its text is the field's text, and its arrows are actions rather than children.
TEST_F(Accessibility, SpinBoxesAreSpinButtons) {
    // The CVs are stored before the controls load, so the field texts differ from the plain
    // number. The stored 3 must read "450 Hz" on the PWM box, and 25 must read "250" on control
    // 171 while its value stays 25.
    h.editor().cvImage.Store(Cv::Pwm, 3);
    h.editor().cvImage.Store(Cv::FirstFunctionTime + 1, 25);
    LoadControlsFromCvs(h.editor());
    std::vector<ControlId> spins;
    // The spin list holds 12 + 4 + 6 = 22 controls, and each must pass every check below.
    for (ControlId id = 60; id <= 71; ++id) spins.push_back(id);  // the support points
    for (ControlId id : {Id::LocoNumberSpin, Id::InertiaSpin, Id::PwmSpin, Id::StartLightModeSpin})
        spins.push_back(id);
    for (ControlId id = 170; id <= 175; ++id) spins.push_back(id);  // the function times
    for (ControlId id : spins) {
        auto* spin = dynamic_cast<TextSpinBox*>(h.Widget(id));
        QAccessibleInterface* a = Interface(id);
        ASSERT_TRUE(a && spin) << id;
        EXPECT_EQ(a->role(), QAccessible::SpinBox) << id;
        EXPECT_EQ(a->childCount(), 0) << id;
        EXPECT_EQ(a->text(QAccessible::Name), spin->accessibleName());
        ASSERT_TRUE(a->valueInterface()) << id;
        EXPECT_EQ(a->valueInterface()->currentValue().toInt(), spin->Value()) << id;
        EXPECT_EQ(a->valueInterface()->minimumValue().toInt(), spin->Minimum()) << id;
        EXPECT_EQ(a->valueInterface()->maximumValue().toInt(), spin->Maximum()) << id;
        // minimumStepSize is 1 for every box, including the ones whose text shows a scaled value
        // such as milliseconds.
        EXPECT_EQ(a->valueInterface()->minimumStepSize().toInt(), 1) << id;
        ASSERT_TRUE(a->textInterface()) << id;
        const QString field = spin->Field()->text();
        // The text interface, read over the whole length of the field, must return exactly the
        // field's text.
        EXPECT_EQ(a->textInterface()->text(0, static_cast<int>(field.size())), field) << id;
        EXPECT_EQ(a->text(QAccessible::Value), field) << id;
        EXPECT_TRUE(a->state().focusable) << id;
    }
    // The texts are what the field shows: PWM in words, function times in milliseconds.
    EXPECT_EQ(Interface(Id::PwmSpin)->text(QAccessible::Value), "450 Hz");
    EXPECT_EQ(Interface(171)->text(QAccessible::Value), "250");
    EXPECT_EQ(Interface(171)->valueInterface()->currentValue().toInt(), 25);
}

TEST_F(Accessibility, ASpinButtonsActionsAndValueWorkAsTheArrowsDo) {
    std::vector<ControlId> events;
    // The observer records each control id the gate reports. The final check then requires exactly
    // one event per accessible action, no more and no fewer.
    h.program().gate().observer = [&events](ControlId id) { events.push_back(id); };
    QAccessibleInterface* inertia = Interface(Id::InertiaSpin);
    ASSERT_TRUE(inertia->actionInterface());
    const QStringList actions = inertia->actionInterface()->actionNames();
    EXPECT_TRUE(actions.contains(QAccessibleActionInterface::increaseAction()));
    EXPECT_TRUE(actions.contains(QAccessibleActionInterface::decreaseAction()));
    // One increase action must reach the CV image and the field alike, leaving both at 6.
    inertia->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    h.ProcessEvents();
    EXPECT_EQ(h.editor().cvImage.Read(Cv::Inertia), 6);
    EXPECT_EQ(h.controls().GetText(Id::InertiaSpin), "6");
    // Setting the value directly stores 30 in the CV, without stepping through the values in
    // between.
    inertia->valueInterface()->setCurrentValue(30);
    h.ProcessEvents();
    EXPECT_EQ(h.editor().cvImage.Read(Cv::Inertia), 30);
    EXPECT_EQ(events, (std::vector<ControlId>{Id::InertiaSpin, Id::InertiaSpin}));
}

TEST_F(Accessibility, TheChartsAndLightPicturesAreImagesDescribedInWords) {
    // The ids 110, 113, 114 and 117 are used as they stand. Each must be a Graphic with both a
    // name and a description.
    for (ControlId id : {Id::CurveCanvas, Id::PreviewCanvas, 110, 113, 114, 117}) {
        QAccessibleInterface* a = Interface(id);
        ASSERT_TRUE(a) << id;
        EXPECT_EQ(a->role(), QAccessible::Graphic) << id;
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << id;
        EXPECT_FALSE(a->text(QAccessible::Description).isEmpty()) << id;
    }
    // The curve: the six support points as their spin boxes hold them.
    for (int k = 0; k < 6; ++k) h.controls().SetState(ValueSpinId(k), 40 * k + 3);
    h.controls().SetState(StepSpinId(1), 33);
    const QString curve = Interface(Id::CurveCanvas)->text(QAccessible::Description);
    EXPECT_TRUE(curve.contains("Punkt 1: Fahrstufe 50, Fahrwert 3;")) << curve.toStdString();
    EXPECT_TRUE(curve.contains("Punkt 2: Fahrstufe 33, Fahrwert 43;")) << curve.toStdString();
    EXPECT_TRUE(curve.contains("Punkt 6: Fahrstufe 0, Fahrwert 203.")) << curve.toStdString();
    // A light picture: the lamps at its two ends as the boxes of its row stand.
    const struct {
        std::vector<ControlId> ticked;
        ControlId view;
        const char* lamps;
    } cases[] = {
        {{}, 110, "Lok mit Pfeil zum Schornstein. Lampen links: aus, Mitte links: aus."},
        {{120, 123}, 110, "Lok mit Pfeil zum Schornstein. Lampen links: weiß, Mitte links: rot."},
        {{120, 123}, 114, "Lok mit Pfeil zum Führerhaus. Lampen Mitte rechts: aus, rechts: aus."},
        {{156, 157},
         117,
         "Lok mit Pfeil zum Führerhaus. Lampen Mitte rechts: aus, rechts: weiß und rot."},
        {{156, 157}, 116, "Lok mit Pfeil zum Führerhaus. Lampen Mitte rechts: aus, rechts: aus."},
    };
    for (const auto& c : cases) {
        // Every box from 120 to 157 is cleared before each case, so ticks from the previous case
        // cannot leak into this description.
        for (ControlId box = 120; box <= 157; ++box) h.controls().SetState(box, 0);
        for (ControlId box : c.ticked) h.controls().SetState(box, 1);
        // The same ticks read differently per view: 120 and 123 change view 110 but leave 114 at
        // "aus", and 156 and 157 change 117 but not 116.
        EXPECT_EQ(Interface(c.view)->text(QAccessible::Description), QString::fromUtf8(c.lamps))
            << c.view;
    }
}

TEST_F(Accessibility, ThePortFieldIsNamedPortAndHoldsThePortAsItsValue) {
    QAccessibleInterface* port = Interface(Id::PortCombo);
    EXPECT_EQ(port->role(), QAccessible::ComboBox);
    EXPECT_EQ(port->text(QAccessible::Name), "Port");
    EXPECT_EQ(port->text(QAccessible::Value), "COM1");
    h.controls().SetText(Id::PortCombo, "/dev/ttyUSB0");
    // The value follows a text set after the interface was taken, so it is read live rather than
    // cached when queried.
    EXPECT_EQ(port->text(QAccessible::Value), "/dev/ttyUSB0");
    // The combo exposes exactly two children, and child 1 is the editable text field. indexOfChild
    // must give that same index back.
    ASSERT_EQ(port->childCount(), 2);
    EXPECT_EQ(port->child(1)->role(), QAccessible::EditableText);
    EXPECT_EQ(port->indexOfChild(port->child(1)), 1);
}

}  // namespace
