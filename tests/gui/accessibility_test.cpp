// SPDX-License-Identifier: GPL-3.0-or-later
// Every control that takes the focus has a name a screen reader can speak.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/support/gui_harness.h"

namespace {

TEST(Accessibility, EveryFocusStopOfEveryPageHasAUniqueName) {
    GuiHarness h;
    QWidget* window = h.Window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* tabs = qobject_cast<QTabWidget*>(h.Widget(Id::MainTabs));
    for (int page = 0; page < 4; ++page) {
        h.controls().SetState(Id::MainTabs, page);
        tabs->tabBar()->setFocus(Qt::TabFocusReason);
        QSet<QString> names;
        // Walk the focus chain of the visible page once round, back to the tabs.
        for (int step = 0; step < 60; ++step) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus);
            EXPECT_FALSE(focus->accessibleName().isEmpty()) << "page " << page << ": " << focus->metaObject()->className();
            EXPECT_FALSE(names.contains(focus->accessibleName())) << focus->accessibleName().toStdString();
            names.insert(focus->accessibleName());
            QTest::keyClick(focus, Qt::Key_Tab);
            if (QApplication::focusWidget() == tabs->tabBar()) break;
        }
        EXPECT_GT(names.size(), 1) << page;
    }
}

TEST(Accessibility, NamesComeFromTheLabelsAround) {
    GuiHarness h;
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
        {Id::PortCombo, "Schnittstelle"},
    };
    for (const auto& c : cases) EXPECT_EQ(h.Widget(c.id)->accessibleName(), QString::fromUtf8(c.name)) << c.id;
}

}  // namespace
