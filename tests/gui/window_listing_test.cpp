// SPDX-License-Identifier: GPL-3.0-or-later
// The window as built, held to a listing of it (window_listing.txt): every control of every
// page in the order Tab walks them, with its id, name, class, place, text, range, tool tip
// and what a screen reader says of it. The listing is a file of its own, not made from the
// control table, so whatever changes the window, the table or the code around it, shows
// here as a changed line.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <map>

#include "gui/controls/widgets.h"
#include "tests/support/gui_harness.h"

namespace {

QString Quoted(QString text) { return '"' + text.replace('\n', "\\n").replace('\r', "\\r") + '"'; }

QString ShownText(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* f = dynamic_cast<FrameBox*>(w)) return f->Caption();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* s = dynamic_cast<TextSpinBox*>(w)) return s->Field()->text();
    return {};
}

QString Range(QWidget* w) {
    if (auto* s = dynamic_cast<TextSpinBox*>(w))
        return QString("%1..%2").arg(s->Minimum()).arg(s->Maximum());
    if (auto* p = qobject_cast<QProgressBar*>(w))
        return QString("%1..%2").arg(p->minimum()).arg(p->maximum());
    return {};
}

// "62 StepSpin TextSpinBox 545,80 60x20 "42" 0..50 name "Motorkennlinie, Punkt 2, Fahrstufe"";
// a part the control does not have is left out.
QString Line(ControlId id, QWidget* w) {
    QStringList parts = {
        QString::number(id), w->objectName(), w->metaObject()->className(),
        QString("%1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())};
    if (const QString text = ShownText(w); !text.isEmpty()) parts << Quoted(text);
    if (const QString range = Range(w); !range.isEmpty()) parts << range;
    if (!w->toolTip().isEmpty()) parts << "tip " + Quoted(w->toolTip());
    if (!w->accessibleName().isEmpty()) parts << "name " + Quoted(w->accessibleName());
    // A check box's description is its tool tip, already listed.
    const QString says = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
    if (!says.isEmpty() && says != w->toolTip()) parts << "says " + Quoted(says);
    return parts.join(' ');
}

QString Listing(GuiHarness& h) {
    std::map<QWidget*, ControlId> ids;
    for (ControlId id = 0; id < 1000; ++id)
        if (QWidget* w = h.Widget(id)) ids[w] = id;
    auto* tabs = qobject_cast<QTabWidget*>(h.Widget(Id::MainTabs));
    QString listing;
    for (int p = 0; p < tabs->count(); ++p) {
        QWidget* page = tabs->widget(p);
        listing += QString("page %1 %2\n").arg(p).arg(Quoted(tabs->tabText(p)));
        // The focus chain runs through a page's controls in the order Tab takes them.
        for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
            if (w->parentWidget() != page) {
                if (!page->isAncestorOf(w)) break;
                continue;  // a part of a control: a spin box's field, a list's scroll bar
            }
            listing += "  " + Line(ids.count(w) ? ids[w] : -1, w) + '\n';
        }
    }
    return listing;
}

TEST(WindowListing, TheWindowIsAsListed) {
    QFile file(RAVELTA_SOURCE_DIR "/tests/gui/window_listing.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
    const QString expected = QString::fromUtf8(file.readAll());
    GuiHarness h;
    EXPECT_EQ(Listing(h).toStdString(), expected.toStdString());
}

}  // namespace
