// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "gui/controls/accessibility.h"
#include "gui/controls/control_factory.h"
#include "gui/controls/event_gate.h"
#include "gui/controls/widgets.h"
#include "gui/dropped_file.h"
#include "gui/window_placement.h"

MainWindow::MainWindow() {
    setWindowTitle("Ravelta");
    // Title bar with system menu and close box; no minimise, maximise or sizing border.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    // A CV list dragged from the file manager loads as "CV-Liste laden" loads it.
    setAcceptDrops(true);
}

void MainWindow::Centre() {
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect available = screen->geometry();
    const QSize frame = frameGeometry().size() - size();
    const Placement p =
        CentredPlacement(available.width(), available.height(), ClientWidth + frame.width(),
                         ClientHeight + frame.height());
    setFixedSize(p.outerWidth - frame.width(), p.outerHeight - frame.height());
    move(available.x() + p.x, available.y() + p.y);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The window is destroyed by the clean-up at exit, not by the close box.
    event->ignore();
    if (gate_) gate_->RequestClose();
}

// While a transfer runs the event gate keeps the drag from here, so it is refused too.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrag(*event); }

void MainWindow::dragMoveEvent(QDragMoveEvent* event) { AcceptFileDrag(*event); }

void MainWindow::dropEvent(QDropEvent* event) {
    if (!AcceptFileDrag(*event)) return;
    if (onFileDropped) onFileDropped(DroppedFilePath(*event));
}

namespace {
// Keeps the row of tabs low enough that every page has the height its layout needs
// (the progress bar reaches down to y = 575 of the display area).
class TabRowStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_TabBarTab) s.setHeight(std::min(s.height(), TabRowHeight));
        return s;
    }
    static constexpr int TabRowHeight = 22;
};
}  // namespace

void MainWindow::BuildControls(QtControls& controls, EventGate& gate) {
    InstallAccessibleInterfaces();
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("MainTabs");
    tabs->setGeometry(0, 0, ClientWidth, ClientHeight);
    tabs->setDocumentMode(true);  // the pages take the whole width, as the layout expects
    auto* tabStyle = new TabRowStyle;
    tabStyle->setParent(tabs);
    tabs->tabBar()->setStyle(tabStyle);
    tabs->tabBar()->setAccessibleName(QString::fromUtf8(kMainTabsAccessibleName));
    tabs->show();
    controls.Register(Id::MainTabs, {ControlKind::TabPanel, tabs, nullptr, {}});
    QObject::connect(tabs, &QTabWidget::currentChanged, &gate,
                     [&gate] { gate.Raise(Id::MainTabs); });
    // A click on a tab takes the focus, as the user sees it: the field left loses it.
    QObject::connect(tabs, &QTabWidget::tabBarClicked, tabs,
                     [tabs] { ParkFocusOnTabs(tabs, Qt::MouseFocusReason); });

    for (const PageRow& pageRow : ControlTable()) {
        auto* page = new QWidget;
        {
            const QSignalBlocker quiet(
                tabs);  // the first page stays selected while pages are added
            tabs->addTab(page, QString::fromUtf8(pageRow.tabText));
        }
        std::vector<QWidget*> frames;
        for (const ControlRow& row : pageRow.controls) {
            QWidget* w = CreateControl(row, {page, gate, bitmaps_}, controls);
            if (w && row.look == LabelLook::Framed) frames.push_back(w);
        }
        // A frame lies behind the controls it holds, whatever the order of creation.
        for (QWidget* frame : frames) frame->lower();
    }
    PrepareAccessibility(tabs, controls);
}
