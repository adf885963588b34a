// SPDX-License-Identifier: GPL-3.0-or-later
// The window as built against its control table (gui/controls/control_table.h): each row is a
// widget of its kind, place, text, range, look and tool tip, and what the rows imply holds.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <map>
#include <set>

#include "core/settings.h"
#include "editor/control_roles.h"
#include "editor/light_modes.h"
#include "gui/controls/control_table.h"
#include "gui/controls/widgets.h"
#include "gui/controls/window_keys.h"
#include "tests/support/gui_harness.h"

namespace {

// The window may change a text after it is built: the loco number's label shows the number.
bool TextSetAtStart(ControlId id) { return id == Id::LocoNumberLabel; }

void CheckKindAndText(QWidget* w, const ControlRow& row) {
    const QString text = QString::fromUtf8(row.text);
    switch (row.kind) {
        case ControlKind::TabPanel:
        case ControlKind::Bitmap:
            FAIL() << "no widget expected";
        case ControlKind::PushButton: {
            auto* b = qobject_cast<QPushButton*>(w);
            ASSERT_TRUE(b);
            EXPECT_EQ(b->text(), text);
            break;
        }
        case ControlKind::TextLabel: {
            if (row.look == LabelLook::Framed) {
                auto* f = dynamic_cast<FrameBox*>(w);
                ASSERT_TRUE(f);
                EXPECT_EQ(f->Caption(), text);
                break;
            }
            auto* l = qobject_cast<QLabel*>(w);
            ASSERT_TRUE(l);
            // A "\r" in the table breaks the line.
            if (!TextSetAtStart(row.id)) {
                EXPECT_EQ(l->text(), QString(text).replace('\r', '\n'));
            }
            EXPECT_EQ(l->frameShape() == QFrame::Panel, row.look == LabelLook::Bordered);
            EXPECT_EQ((l->alignment() & Qt::AlignHCenter) != 0, row.look == LabelLook::Centred);
            break;
        }
        case ControlKind::ListView:
            EXPECT_TRUE(qobject_cast<QListView*>(w));
            break;
        case ControlKind::Canvas: {
            auto* c = dynamic_cast<CanvasView*>(w);
            ASSERT_TRUE(c);
            // The picture fills the inside of the 2-pixel sunken border.
            EXPECT_EQ(c->Picture().Width(), row.width - 4);
            EXPECT_EQ(c->Picture().Height(), row.height - 4);
            EXPECT_EQ(c->focusPolicy(), Qt::NoFocus);
            break;
        }
        case ControlKind::ProgressBar: {
            auto* p = qobject_cast<QProgressBar*>(w);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->minimum(), row.min);
            EXPECT_EQ(p->maximum(), row.max);
            break;
        }
        case ControlKind::ComboBox: {
            auto* c = qobject_cast<QComboBox*>(w);
            ASSERT_TRUE(c);
            EXPECT_TRUE(c->isEditable());
            EXPECT_EQ(c->currentText(), text);
            break;
        }
        case ControlKind::SpinBox: {
            auto* s = dynamic_cast<TextSpinBox*>(w);
            ASSERT_TRUE(s);
            EXPECT_EQ(s->Minimum(), row.min);
            EXPECT_EQ(s->Maximum(), row.max);
            break;
        }
        case ControlKind::BitmapView:
            EXPECT_TRUE(dynamic_cast<PictureView*>(w));
            break;
        case ControlKind::CheckBox: {
            auto* c = qobject_cast<QCheckBox*>(w);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->text(), text);
            break;
        }
    }
}

QTabWidget* Tabs(GuiHarness& h) { return qobject_cast<QTabWidget*>(h.Widget(Id::MainTabs)); }

// Each row of the control table is one widget on its page, as the row says; an image is
// no widget, and a page holds nothing the table does not name.
TEST(WindowTable, EveryRowIsAWidgetAsTheRowSays) {
    GuiHarness h;
    QTabWidget* tabs = Tabs(h);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->geometry(), QRect(0, 0, ClientWidth, ClientHeight));
    const auto& pages = ControlTable();
    ASSERT_EQ(tabs->count(), static_cast<int>(pages.size()));
    for (int p = 0; p < tabs->count(); ++p) {
        const PageRow& page = pages[static_cast<std::size_t>(p)];
        EXPECT_EQ(tabs->tabText(p), QString::fromUtf8(page.tabText));
        std::set<QWidget*> made;
        for (const ControlRow& row : page.controls) {
            SCOPED_TRACE(row.id);
            QWidget* w = h.Widget(row.id);
            if (row.kind == ControlKind::Bitmap) {
                EXPECT_EQ(w, nullptr);
                continue;
            }
            ASSERT_TRUE(w);
            EXPECT_EQ(w->parentWidget(), tabs->widget(p));
            EXPECT_EQ(w->objectName(), QString::fromUtf8(row.name));
            EXPECT_EQ(w->geometry(), QRect(row.x, row.y, row.width, row.height));
            // The light boxes get their lamp's name; LampOfEachLightBitIsTheBoxThatCarriesIt.
            // A button with a key names it in its tool tip.
            if (*row.keys) {
                EXPECT_EQ(w->toolTip(), KeyToolTip(row));
            } else if (row.kind != ControlKind::CheckBox) {
                EXPECT_EQ(w->toolTip(), QString::fromUtf8(row.toolTip));
            }
            CheckKindAndText(w, row);
            made.insert(w);
        }
        std::set<QWidget*> onPage;
        for (QObject* child : tabs->widget(p)->children())
            if (auto* w = qobject_cast<QWidget*>(child)) onPage.insert(w);
        EXPECT_EQ(onPage, made) << "page " << p;
    }
}

// Tab moves the focus in the order the table makes the controls, whatever lies in front.
TEST(WindowTable, FocusFollowsTheOrderOfTheRows) {
    GuiHarness h;
    for (const PageRow& page : ControlTable()) {
        std::vector<QWidget*> rows;
        for (const ControlRow& row : page.controls)
            if (QWidget* w = h.Widget(row.id)) rows.push_back(w);
        ASSERT_FALSE(rows.empty());
        std::vector<QWidget*> chain;
        QWidget* w = rows.front();
        do {
            if (std::find(rows.begin(), rows.end(), w) != rows.end()) chain.push_back(w);
            w = w->nextInFocusChain();
        } while (w != rows.front() && chain.size() <= rows.size());
        EXPECT_EQ(chain, rows) << page.tabText;
    }
}

// The views of one image show the same picture; the two images differ.
TEST(WindowTable, EachPictureViewShowsItsImage) {
    GuiHarness h;
    std::map<ControlId, QImage> shown;
    int views = 0;
    for (const PageRow& page : ControlTable())
        for (const ControlRow& row : page.controls) {
            if (row.kind != ControlKind::BitmapView) continue;
            QWidget* w = h.Widget(row.id);
            ASSERT_TRUE(w);
            const QImage picture = w->grab().toImage();
            const auto [first, isNew] = shown.emplace(row.bitmap, picture);
            if (!isNew) {
                EXPECT_EQ(picture, first->second) << row.id;
            }
            ++views;
        }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_GT(views, 2);
    EXPECT_NE(shown.begin()->second, std::next(shown.begin())->second);
}

TEST(WindowTable, PagesFillTheDisplayAreaBelowTheTabs) {
    GuiHarness h;
    QTabWidget* tabs = Tabs(h);
    // Every page is as large as the lowest and the widest control of any page needs.
    int bottom = 0;
    int right = 0;
    for (const PageRow& page : ControlTable())
        for (const ControlRow& row : page.controls)
            if (row.kind != ControlKind::Bitmap) {
                bottom = std::max(bottom, row.y + row.height);
                right = std::max(right, row.x + row.width);
            }
    for (int p = 0; p < tabs->count(); ++p) {
        tabs->setCurrentIndex(p);
        const QRect page = tabs->widget(p)->geometry();
        EXPECT_GE(page.height(), bottom) << p;
        EXPECT_GE(page.width(), right) << p;
    }
}

TEST(WindowTable, FramesLieBehindTheControlsTheyHold) {
    GuiHarness h;
    int frames = 0;
    for (const PageRow& page : ControlTable())
        for (const ControlRow& row : page.controls) {
            if (row.look != LabelLook::Framed) continue;
            ++frames;
            QWidget* frame = h.Widget(row.id);
            ASSERT_TRUE(frame);
            const QObjectList siblings = frame->parentWidget()->children();
            for (QObject* o : siblings) {
                auto* w = qobject_cast<QWidget*>(o);
                if (!w || w == frame || !frame->geometry().contains(w->geometry())) continue;
                EXPECT_LT(siblings.indexOf(frame), siblings.indexOf(w))
                    << row.name << " over " << w->objectName().toStdString();
            }
        }
    EXPECT_GT(frames, 0);
}

// A control in a row stands for what its row's role says, by the window's id list: a
// support point's step or value, a light picture, a light mode's bit (each row of eight
// boxes one mode's CV, its leftmost box the highest bit), a function time; and the
// functions that address such a control by its place give its id back.
TEST(ControlRoles, IdsMapToTheirRolesAndBack) {
    const struct {
        ControlId id;
        ControlRole role;
        ControlId idOfRole;
    } cases[] = {
        {60, CurveSpin{0, CurveColumn::Step}, StepSpinId(0)},
        {61, CurveSpin{0, CurveColumn::Value}, ValueSpinId(0)},
        {66, CurveSpin{3, CurveColumn::Step}, StepSpinId(3)},
        {71, CurveSpin{5, CurveColumn::Value}, ValueSpinId(5)},
        {110, LightPicture{0, PictureSide::Left}, LightPictureViewId(0, PictureSide::Left)},
        {113, LightPicture{3, PictureSide::Left}, LightPictureViewId(3, PictureSide::Left)},
        {114, LightPicture{0, PictureSide::Right}, LightPictureViewId(0, PictureSide::Right)},
        {117, LightPicture{3, PictureSide::Right}, LightPictureViewId(3, PictureSide::Right)},
        {120, LightBox{0, 7}, LightBoxId(0, 7)},
        {127, LightBox{0, 0}, LightBoxId(0, 0)},
        {130, LightBox{1, 7}, LightBoxId(1, 7)},
        {135, LightBox{1, 2}, LightBoxId(1, 2)},
        {140, LightBox{2, 7}, LightBoxId(2, 7)},
        {157, LightBox{3, 0}, LightBoxId(3, 0)},
        {150, LightBox{3, 7}, LightBoxId(3, 7)},
        {170, FunctionTime{0}, FunctionTimeSpinId(0)},
        {173, FunctionTime{3}, FunctionTimeSpinId(3)},
        {175, FunctionTime{5}, FunctionTimeSpinId(5)},
    };
    for (const auto& c : cases) {
        const ControlRow* row = FindControlRow(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_TRUE(row->role == c.role) << c.id;
        EXPECT_EQ(c.idOfRole, c.id);
    }
    for (ControlId notABox : {119, 128, 129, 138, 158, 160, 170, 0, -1}) {
        const ControlRow* row = FindControlRow(notABox);
        EXPECT_FALSE(row && std::holds_alternative<LightBox>(row->role)) << notABox;
    }
    // A control of which there is only one stands for nothing but itself.
    for (ControlId single : {Id::LoadListButton, Id::ReportList, Id::CurveCanvas, Id::PwmSpin,
                             Id::StartLightModeSpin, Id::LightPictureA}) {
        const ControlRow* row = FindControlRow(single);
        ASSERT_NE(row, nullptr) << single;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(row->role)) << single;
    }
}

}  // namespace

// The words the command line gives a light mode's lamps come from the parameter tables;
// they must name the box that carries each bit on the window: its place across the row
// (the four columns of boxes, left to right) and its colour, and its tool tip says which.
TEST(WindowTable, LampOfEachLightBitIsTheBoxThatCarriesIt) {
    GuiHarness h;
    for (int g = 0; g < LightModeCount; ++g) {
        std::vector<int> columns;
        for (int b = 0; b < 8; b += 2) columns.push_back(h.Widget(120 + 10 * g + b)->x());
        for (int k = 0; k < 8; ++k) {
            auto* box = qobject_cast<QCheckBox*>(h.Widget(LightBoxId(g, k)));
            ASSERT_NE(box, nullptr);
            const LightLamp lamp = LampOfBit(k);
            EXPECT_EQ(box->text(), lamp.white ? "W" : "R") << "mode " << g + 1 << " bit " << k;
            EXPECT_EQ(box->toolTip(), lamp.white ? "wei\u00DFes Licht" : "rotes Licht")
                << "mode " << g + 1 << " bit " << k;
            EXPECT_EQ(box->x(), columns[static_cast<std::size_t>(lamp.place)])
                << "mode " << g + 1 << " bit " << k;
        }
    }
}
