// SPDX-License-Identifier: GPL-3.0-or-later
// Walks every control of the four pages and compares it with the window as built.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "core/settings.h"
#include "editor/light_modes.h"
#include "gui/widgets.h"
#include "tests/support/gui_harness.h"

namespace {

enum class K { Button, Label, Bordered, Centred, Framed, List, Canvas, Progress, Combo, Spin, View, Check };

struct Expected {
    int page;
    ControlId id;
    K kind;
    int x, y, w, h;
    const char* text;  // UTF-8; "\r" as in the window's texts
    int min, max;
    const char* tip;
};

// The layout as the window must show it, written out row by row.
std::vector<Expected> ExpectedControls() {
    std::vector<Expected> rows = {
        {0, 2, K::Button, 510, 250, 180, 40, "CV-Liste laden", 0, 0, ""},
        {0, 3, K::Bordered, 10, 550, 490, 20, "", 0, 0, ""},
        {0, 4, K::List, 10, 10, 400, 530, "", 0, 0, "Zuletzt eingelesene CVs"},
        {0, 5, K::List, 420, 10, 80, 530, "", 0, 0, "Tatsächlicher Inhalt der CVs"},
        {0, 6, K::Button, 510, 300, 180, 40, "CV-Liste speichern", 0, 0, ""},
        {0, 7, K::Canvas, 521, 35, 157, 132, "", 0, 0, ""},
        {0, 8, K::Framed, 510, 10, 180, 200, "Voransicht", 0, 0, ""},
        {0, 9, K::Centred, 520, 180, 160, 20, nullptr, 0, 0, ""},
        {1, 20, K::Button, 480, 100, 200, 40, "Schnittstelle testen", 0, 0, ""},
        {1, 21, K::Button, 480, 150, 200, 40, "Lokfahrtregler auslesen", 0, 0, ""},
        {1, 22, K::Button, 480, 200, 200, 40, "Lokfahrtregler beschreiben", 0, 0, ""},
        {1, 23, K::Framed, 10, 10, 460, 500, "Report...", 0, 0, ""},
        {1, 24, K::List, 10, 30, 460, 530, "", 0, 0, ""},
        {1, 25, K::Button, 480, 10, 200, 20, "Reportliste speichern", 0, 0, ""},
        {1, 26, K::Progress, 0, 565, 698, 10, "", 0, 127, ""},
        {1, 27, K::Button, 480, 40, 200, 20, "Reportliste löschen", 0, 0, ""},
        {1, 28, K::Combo, 480, 80, 200, 20, "COM1", 0, 0, ""},
        {2, 40, K::Framed, 535, 360, 150, 50, "Loknummer", 0, 0, ""},
        {2, 41, K::Framed, 535, 420, 150, 50, "Trägheit", 0, 0, ""},
        {2, 42, K::Framed, 535, 480, 150, 50, "PWM-Frequenz", 0, 0, ""},
        {2, 43, K::Framed, 535, 10, 150, 280, "Motorkennlinie\rFahrstufe | Fahrwert", 0, 0, ""},
        {2, 51, K::Button, 545, 230, 130, 50, "Kurve berechnen", 0, 0, ""},
        {2, 50, K::Canvas, 10, 10, 514, 520, "", 0, 0, ""},
        {2, 60, K::Spin, 545, 50, 60, 20, nullptr, 50, 50, ""},
        {2, 61, K::Spin, 615, 50, 60, 20, nullptr, 0, 255, ""},
        {2, 62, K::Spin, 545, 80, 60, 20, nullptr, 0, 50, ""},
        {2, 63, K::Spin, 615, 80, 60, 20, nullptr, 0, 255, ""},
        {2, 64, K::Spin, 545, 110, 60, 20, nullptr, 0, 50, ""},
        {2, 65, K::Spin, 615, 110, 60, 20, nullptr, 0, 255, ""},
        {2, 66, K::Spin, 545, 140, 60, 20, nullptr, 0, 50, ""},
        {2, 67, K::Spin, 615, 140, 60, 20, nullptr, 0, 255, ""},
        {2, 68, K::Spin, 545, 170, 60, 20, nullptr, 0, 50, ""},
        {2, 69, K::Spin, 615, 170, 60, 20, nullptr, 0, 255, ""},
        {2, 70, K::Spin, 545, 200, 60, 20, nullptr, 0, 0, ""},
        {2, 71, K::Spin, 615, 200, 60, 20, nullptr, 0, 255, ""},
        {2, 80, K::Spin, 585, 380, 60, 20, nullptr, 0, 99, ""},
        {2, 81, K::Spin, 585, 440, 60, 20, nullptr, 5, 50, ""},
        {2, 82, K::Spin, 565, 500, 100, 20, nullptr, 1, 4, ""},
        {3, 44, K::Framed, 580, 5, 110, 70, "Start mit \rLichtmodus", 0, 0, ""},
        {3, 100, K::Spin, 610, 50, 70, 20, nullptr, 1, 4, ""},
        {3, 101, K::Framed, 5, 5, 565, 135, "Lichtmodus 1 (Taste 8, Schalter nach vorn)", 0, 0, ""},
        {3, 102, K::Framed, 5, 145, 565, 135, "Lichtmodus 2 (Taste 8, Schalter nach hinten)", 0, 0, ""},
        {3, 103, K::Framed, 5, 285, 565, 135, "Lichtmodus 3 (Taste 9, Schalter nach vorn)", 0, 0, ""},
        {3, 104, K::Framed, 5, 425, 565, 135, "Lichtmodus 4 (Taste 9, Schalter nach hinten)", 0, 0, ""},
    };
    for (int k = 0; k < 4; ++k) rows.push_back({3, 110 + k, K::View, 65, 25 + 140 * k, 165, 112, "", 0, 0, ""});
    for (int k = 0; k < 4; ++k) rows.push_back({3, 114 + k, K::View, 345, 25 + 140 * k, 165, 112, "", 0, 0, ""});
    const int columns[4] = {15, 240, 305, 520};
    for (int k = 0; k < 4; ++k)
        for (int b = 0; b < 8; ++b) {
            const bool white = b % 2 == 0;
            rows.push_back({3, 120 + 10 * k + b, K::Check, columns[b / 2], (white ? 50 : 70) + 140 * k, 40, 20,
                            white ? "W" : "R", 0, 0, white ? "weißes Licht" : "rotes Licht"});
        }
    rows.push_back({3, 161, K::Bordered, 580, 270, 110, 90, "Funktion 1\rin ms\rAus\r\rEin", 0, 0, ""});
    rows.push_back({3, 162, K::Bordered, 580, 370, 110, 90, "Funktion 2\rin ms\rAus\r\rEin", 0, 0, ""});
    rows.push_back({3, 163, K::Bordered, 580, 470, 110, 90, "Funktion 3\rin ms\rAus\r\rEin", 0, 0, ""});
    const int spinY[6] = {300, 330, 400, 430, 500, 530};
    for (int i = 0; i < 6; ++i) rows.push_back({3, 170 + i, K::Spin, 610, spinY[i], 70, 20, nullptr, 0, 255, ""});
    return rows;
}

QString Shown(const char* text) { return QString::fromUtf8(text).replace('\r', '\n'); }

void CheckKindAndText(QWidget* w, const Expected& e) {
    switch (e.kind) {
        case K::Button: {
            auto* b = qobject_cast<QPushButton*>(w);
            ASSERT_TRUE(b);
            EXPECT_EQ(b->text(), QString::fromUtf8(e.text));
            break;
        }
        case K::Label:
        case K::Bordered:
        case K::Centred: {
            auto* l = qobject_cast<QLabel*>(w);
            ASSERT_TRUE(l);
            if (e.text) {
                EXPECT_EQ(l->text(), Shown(e.text));
            }
            EXPECT_EQ(l->frameShape() == QFrame::Panel, e.kind == K::Bordered);
            if (e.kind == K::Centred) {
                EXPECT_TRUE(l->alignment() & Qt::AlignHCenter);
            }
            break;
        }
        case K::Framed: {
            auto* f = dynamic_cast<FrameBox*>(w);
            ASSERT_TRUE(f);
            EXPECT_EQ(f->Caption(), QString::fromUtf8(e.text));
            break;
        }
        case K::List:
            EXPECT_TRUE(qobject_cast<QListView*>(w));
            break;
        case K::Canvas: {
            auto* c = dynamic_cast<CanvasView*>(w);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->Picture().Width(), e.w - 4);
            EXPECT_EQ(c->Picture().Height(), e.h - 4);
            EXPECT_EQ(c->focusPolicy(), Qt::NoFocus);
            break;
        }
        case K::Progress: {
            auto* p = qobject_cast<QProgressBar*>(w);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->minimum(), e.min);
            EXPECT_EQ(p->maximum(), e.max);
            break;
        }
        case K::Combo: {
            auto* c = qobject_cast<QComboBox*>(w);
            ASSERT_TRUE(c);
            EXPECT_TRUE(c->isEditable());
            EXPECT_EQ(c->currentText(), QString::fromUtf8(e.text));
            break;
        }
        case K::Spin: {
            auto* s = dynamic_cast<TextSpinBox*>(w);
            ASSERT_TRUE(s);
            EXPECT_EQ(s->Minimum(), e.min);
            EXPECT_EQ(s->Maximum(), e.max);
            break;
        }
        case K::View:
            EXPECT_TRUE(dynamic_cast<PictureView*>(w));
            break;
        case K::Check: {
            auto* c = qobject_cast<QCheckBox*>(w);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->text(), QString::fromUtf8(e.text));
            break;
        }
    }
}

TEST(WindowTable, EveryControlAsLaidOut) {
    GuiHarness h;
    auto* tabs = qobject_cast<QTabWidget*>(h.Widget(Id::MainTabs));
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->geometry(), QRect(0, 0, 700, 600));
    const char* tabTexts[4] = {"PC-Dateien", "Lokfahrtregler", "Motor-Einstellungen",
                               "Einstellungen Licht und Schaltfunktionen"};
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(tabTexts[i]));

    std::vector<QWidget*> created[4];
    for (const Expected& e : ExpectedControls()) {
        SCOPED_TRACE(e.id);
        QWidget* w = h.Widget(e.id);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->parentWidget(), tabs->widget(e.page));
        EXPECT_EQ(w->geometry(), QRect(e.x, e.y, e.w, e.h));
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(e.tip));
        CheckKindAndText(w, e);
        created[e.page].push_back(w);
    }
    // Each page holds exactly these controls; focus order follows this order of creation.
    for (int p = 0; p < 4; ++p) {
        std::vector<QWidget*> onPage;
        for (QObject* child : tabs->widget(p)->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && !w->objectName().isEmpty()) onPage.push_back(w);
        EXPECT_EQ(onPage.size(), created[p].size()) << "page " << p;
    }
}

TEST(WindowTable, PagesFillTheDisplayAreaBelowTheTabs) {
    GuiHarness h;
    auto* tabs = qobject_cast<QTabWidget*>(h.Widget(Id::MainTabs));
    for (int p = 0; p < 4; ++p) {
        tabs->setCurrentIndex(p);
        const QRect page = tabs->widget(p)->geometry();
        // The lowest control (the progress bar, down to y = 575) and the widest (698) fit.
        EXPECT_GE(page.height(), 575) << p;
        EXPECT_GE(page.width(), 698) << p;
    }
}

TEST(WindowTable, FramesLieBehindTheControlsTheyHold) {
    GuiHarness h;
    for (ControlId frameId : {8, 23, 40, 41, 42, 43, 44, 101, 102, 103, 104}) {
        QWidget* frame = h.Widget(frameId);
        const QObjectList siblings = frame->parentWidget()->children();
        for (QObject* o : siblings) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w == frame || !frame->geometry().contains(w->geometry())) continue;
            EXPECT_LT(siblings.indexOf(frame), siblings.indexOf(w)) << frameId << " over " << w->objectName().toStdString();
        }
    }
}

}  // namespace

// The words the command line gives a light mode's lamps come from the parameter tables;
// they must name the box that carries each bit on the window: its place across the row
// (the four columns of boxes, left to right) and its colour.
TEST(WindowTable, LampOfEachLightBitIsTheBoxThatCarriesIt) {
    GuiHarness h;
    for (int g = 0; g < LightModeCount; ++g) {
        std::vector<int> columns;
        for (int b = 0; b < 8; b += 2) columns.push_back(h.Widget(Id::FirstLightBox + 10 * g + b)->x());
        for (int k = 0; k < 8; ++k) {
            auto* box = qobject_cast<QCheckBox*>(h.Widget(LightBoxId(g, k)));
            ASSERT_NE(box, nullptr);
            const LightLamp lamp = LampOfBit(k);
            EXPECT_EQ(box->text(), lamp.white ? "W" : "R") << "mode " << g + 1 << " bit " << k;
            EXPECT_EQ(box->x(), columns[static_cast<std::size_t>(lamp.place)]) << "mode " << g + 1 << " bit " << k;
        }
    }
}
