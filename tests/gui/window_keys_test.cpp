// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keys: Ctrl+O, Ctrl+S, Ctrl+R and Ctrl+P raise their button's event as its
// click does, on whichever page is shown, and are dropped like a click while a transfer
// holds the window; each button names its key in its tool tip and description. F1 opens
// the user guide the build made.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

#include "gui/controls/control_table.h"
#include "gui/controls/event_gate.h"
#include "gui/controls/widgets.h"
#include "gui/program.h"
#include "gui/user_guide.h"
#include "tests/support/gui_harness.h"

namespace {

class WindowKeys : public ::testing::Test {
  protected:
    WindowKeys() {
        h.program().gate().observer = [this](ControlId id) { events.push_back(id); };
        QApplication::setActiveWindow(h.Window());
        EXPECT_TRUE(QTest::qWaitForWindowActive(h.Window()));
    }
    // The key as a user presses it, into whatever has the focus.
    void Press(QKeyCombination key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : h.Window();
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
        h.ProcessEvents();
    }

    GuiHarness h;
    std::vector<ControlId> events;
};

const struct {
    QKeyCombination key;
    ControlId button;
    const char* dialog;  // the first dialog its handler opens
} kKeys[] = {
    {Qt::CTRL | Qt::Key_O, Id::LoadListButton, "open"},
    {Qt::CTRL | Qt::Key_S, Id::SaveListButton, "save"},
    {Qt::CTRL | Qt::Key_P, Id::SheetButton, "save"},
    {Qt::CTRL | Qt::Key_R, Id::ReadButton, nullptr},  // a read asks nothing
};

TEST_F(WindowKeys, EachKeyRunsItsButtonsHandlerOnEveryPage) {
    for (int page = 0; page < 4; ++page)
        for (const auto& k : kKeys) {
            SCOPED_TRACE(testing::Message() << "page " << page << ", button " << k.button);
            h.controls().SetState(Id::MainTabs, page);
            events.clear();
            h.dialogs.calls.clear();
            Press(k.key);
            h.Settle();
            EXPECT_EQ(events, std::vector<ControlId>{k.button});
            if (k.dialog) {
                ASSERT_FALSE(h.dialogs.calls.empty());
                EXPECT_EQ(h.dialogs.calls[0].kind, k.dialog);
            } else {
                // No port here: the read's probe reports in the report list.
                EXPECT_GT(h.controls().CountItems(Id::ReportList), 0);
            }
        }
}

TEST_F(WindowKeys, TheKeysWorkWhileANumberIsBeingTyped) {
    // The text field of a spin box keeps its own keys (Ctrl+A, Ctrl+Z, ...), not these.
    h.controls().SetState(Id::MainTabs, 2);
    auto* spin = dynamic_cast<TextSpinBox*>(h.Widget(Id::InertiaSpin));
    ASSERT_TRUE(spin);
    spin->setFocus(Qt::TabFocusReason);
    h.ProcessEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == spin || spin->isAncestorOf(focus));
    events.clear();
    Press(Qt::CTRL | Qt::Key_S);
    EXPECT_NE(std::find(events.begin(), events.end(), Id::SaveListButton), events.end());
    ASSERT_FALSE(h.dialogs.calls.empty());
    EXPECT_EQ(h.dialogs.calls.back().kind, "save");
}

TEST_F(WindowKeys, WhileATransferHoldsTheWindowTheKeysAreDroppedLikeClicks) {
    h.program().gate().Hold();
    for (const auto& k : kKeys) Press(k.key);
    Press(Qt::Key_F1);
    h.program().gate().Release();
    h.ProcessEvents();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(h.dialogs.calls.empty());
}

TEST_F(WindowKeys, EachButtonNamesItsKeyToTheEyeAndToAScreenReader) {
    const struct {
        ControlId button;
        const char* tip;
        const char* description;
    } cases[] = {
        {Id::LoadListButton, "CV-Liste laden (Strg+O)", "Tastenkürzel: Strg+O"},
        {Id::SaveListButton, "CV-Liste speichern (Strg+S)", "Tastenkürzel: Strg+S"},
        {Id::SheetButton, "Datenblatt speichern (Strg+P)", "Tastenkürzel: Strg+P"},
        {Id::ReadButton, "Lokfahrtregler auslesen (Strg+R)", "Tastenkürzel: Strg+R"},
    };
    for (const auto& c : cases) {
        QWidget* button = h.Widget(c.button);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tip));
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(button);
        ASSERT_TRUE(spoken);
        EXPECT_EQ(spoken->text(QAccessible::Description), QString::fromUtf8(c.description));
        EXPECT_EQ(spoken->text(QAccessible::Name),
                  QString::fromUtf8(FindControlRow(c.button)->text));
    }
}

TEST_F(WindowKeys, EscStaysTheStopKeyAndIsNoneOfTheWindowsKeys) {
    h.program().gate().Hold();
    Press(Qt::Key_Escape);
    EXPECT_TRUE(events.empty());
    h.program().gate().Release();
    Press(Qt::Key_Escape);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(h.dialogs.calls.empty());
}

TEST_F(WindowKeys, F1OpensTheUserGuideTheBuildMadeInTheBrowser) {
    h.window().userGuide = RAVELTA_BUILT_USER_GUIDE;
    Press(Qt::Key_F1);
    ASSERT_EQ(h.dialogs.calls.size(), 1u);
    EXPECT_EQ(h.dialogs.calls[0].kind, "browser");
    EXPECT_EQ(h.dialogs.calls[0].fileName, RAVELTA_BUILT_USER_GUIDE);

    // The page holds the guide: its title, the ids its own links go to, its pictures
    // beside it.
    QFile page(RAVELTA_BUILT_USER_GUIDE);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains("<title>Ravelta user guide</title>"));
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
    const QRegularExpression link("href=\"#([a-z0-9-]+)\"");
    int links = 0;
    for (const auto& m : link.globalMatch(html)) {
        ++links;
        EXPECT_TRUE(html.contains("id=\"" + m.captured(1) + "\"")) << m.captured(1).toStdString();
    }
    EXPECT_GT(links, 0);
    const QRegularExpression picture("<img [^>]*src=\"([^\"]+)\"");
    int pictures = 0;
    for (const auto& m : picture.globalMatch(html)) {
        ++pictures;
        EXPECT_TRUE(QFileInfo(QFileInfo(page).dir().filePath(m.captured(1))).isFile())
            << m.captured(1).toStdString();
    }
    EXPECT_GT(pictures, 0);
    EXPECT_TRUE(html.contains("<table>")) << "the guide's tables";
}

TEST_F(WindowKeys, F1SaysWhenTheGuideIsMissingOrNoBrowserTookIt) {
    h.window().userGuide = "/nicht/da/user-guide.html";
    Press(Qt::Key_F1);
    ASSERT_EQ(h.dialogs.Messages().size(), 1u);
    EXPECT_EQ(h.dialogs.Messages()[0].text,
              "Die Anleitung ist nicht installiert: /nicht/da/user-guide.html fehlt.");

    h.dialogs.calls.clear();
    h.dialogs.browserOpens = false;
    h.window().userGuide = RAVELTA_BUILT_USER_GUIDE;
    Press(Qt::Key_F1);
    ASSERT_EQ(h.dialogs.Messages().size(), 1u);
    EXPECT_EQ(h.dialogs.Messages()[0].text, std::string("Kein Browser hat die Anleitung ") +
                                                RAVELTA_BUILT_USER_GUIDE + " geöffnet.");
}

TEST(UserGuide, TheWindowLooksForItBesideItsOwnProgram) {
    // bin/../share/ravelta, as the install and the build folder both lay it out.
    const QString expected = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                             "/../share/ravelta/user-guide.html");
    EXPECT_EQ(QString::fromStdString(UserGuidePath()), expected);
}

}  // namespace
