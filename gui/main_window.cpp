#include "gui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "core/encoding.h"
#include "gui/accessible_names.h"
#include "gui/event_gate.h"
#include "gui/widgets.h"
#include "gui/window_placement.h"
#include "render/light_picture.h"

MainWindow::MainWindow() {
    setWindowTitle("Ravelta");
    // Title bar with system menu and close box; no minimise, maximise or sizing border.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
}

void MainWindow::Centre() {
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect available = screen->geometry();
    const QSize frame = frameGeometry().size() - size();
    const Placement p = CentredPlacement(available.width(), available.height(), ClientWidth + frame.width(),
                                         ClientHeight + frame.height());
    setFixedSize(p.outerWidth - frame.width(), p.outerHeight - frame.height());
    move(available.x() + p.x, available.y() + p.y);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The window is destroyed by the clean-up at exit, not by the close box.
    event->ignore();
    if (gate_) gate_->RequestClose();
}

namespace {
template <typename Source, typename Signal>
void Connect(Source* source, Signal signal, EventGate& gate, ControlId id) {
    QObject::connect(source, signal, &gate, [&gate, id] { gate.Raise(id); });
}

// Raises an event when a watched widget gains or loses the focus by the user's doing,
// or when the selection of a list is moved with the keys.
class UserFocusWatcher : public QObject {
public:
    UserFocusWatcher(EventGate& gate, ControlId id, QObject* parent) : QObject(parent), gate_(gate), id_(id) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (IsUserFocusReason(reason)) gate_.Raise(id_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    EventGate& gate_;
    ControlId id_;
};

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

class ListKeyWatcher : public QObject {
public:
    ListKeyWatcher(EventGate& gate, ControlId id, QObject* parent) : QObject(parent), gate_(gate), id_(id) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
                case Qt::Key_Up:
                case Qt::Key_Down:
                case Qt::Key_PageUp:
                case Qt::Key_PageDown:
                case Qt::Key_Home:
                case Qt::Key_End:
                    gate_.Raise(id_);
                    break;
                default:
                    break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    EventGate& gate_;
    ControlId id_;
};
}  // namespace

QWidget* MainWindow::CreateControl(const ControlRow& row, QWidget* page, QtControls& controls, EventGate& gate) {
    const QString text = QString::fromUtf8(row.text);
    QtControls::Entry entry{row.kind, nullptr, nullptr, {}};
    switch (row.kind) {
        case Kind::PushButton: {
            auto* button = new QPushButton(text, page);
            Connect(button, &QPushButton::clicked, gate, row.id);
            entry.widget = button;
            break;
        }
        case Kind::TextLabel: {
            if (row.look == Look::Framed) {
                entry.widget = new FrameBox(text, page);
            } else {
                auto* label = new QLabel(LabelText(text), page);
                label->setAlignment(row.look == Look::Centred ? Qt::AlignHCenter | Qt::AlignTop
                                                               : Qt::AlignLeft | Qt::AlignTop);
                if (row.look == Look::Bordered) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                entry.widget = label;
            }
            entry.text = ToWindows1252(text);
            break;
        }
        case Kind::ListView: {
            auto* view = new QListView(page);
            entry.lines = new ByteLineModel(view);
            view->setModel(entry.lines);
            view->setUniformItemSizes(true);  // a million lines stay quick to scroll
            view->setSelectionMode(QAbstractItemView::SingleSelection);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            Connect(view, &QListView::clicked, gate, row.id);
            Connect(view, &QListView::doubleClicked, gate, row.id);
            view->installEventFilter(new ListKeyWatcher(gate, row.id, view));
            entry.widget = view;
            break;
        }
        case Kind::Canvas: {
            auto* canvas = new CanvasView(row.width, row.height, page);
            Connect(canvas, &CanvasView::userEvent, gate, row.id);
            entry.widget = canvas;
            break;
        }
        case Kind::ProgressBar: {
            auto* bar = new QProgressBar(page);
            bar->setRange(row.min, row.max);
            bar->setValue(row.min);
            bar->setTextVisible(false);
            entry.widget = bar;
            break;
        }
        case Kind::ComboBox: {
            auto* combo = new QComboBox(page);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            Connect(combo, &QComboBox::activated, gate, row.id);
            Connect(combo->lineEdit(), &QLineEdit::textEdited, gate, row.id);
            combo->installEventFilter(new UserFocusWatcher(gate, row.id, combo));
            entry.widget = combo;
            break;
        }
        case Kind::SpinBox: {
            auto* spin = new TextSpinBox(row.min, row.max, page);
            Connect(spin, &TextSpinBox::userEvent, gate, row.id);
            entry.widget = spin;
            break;
        }
        case Kind::Image: {
            // A new image is black until drawn.
            auto image = std::make_unique<Surface>(row.width, row.height, Rgb{0, 0, 0});
            DrawLightModePicture(*image, row.id);
            images_[row.id] = std::move(image);
            return nullptr;
        }
        case Kind::ImageView: {
            const auto image = images_.find(row.image);
            if (image == images_.end()) return nullptr;  // its picture could not be made
            auto* view = new PictureView(image->second.get(), page);
            Connect(view, &PictureView::userEvent, gate, row.id);
            entry.widget = view;
            break;
        }
        case Kind::CheckBox: {
            auto* box = new QCheckBox(text, page);
            Connect(box, &QCheckBox::clicked, gate, row.id);
            entry.widget = box;
            break;
        }
        case Kind::TabPanel:
            return nullptr;
    }
    entry.widget->setObjectName(row.name);
    entry.widget->setGeometry(row.x, row.y, row.width, row.height);
    if (*row.toolTip) entry.widget->setToolTip(QString::fromUtf8(row.toolTip));
    if (const QString name = AccessibleName(row.id); !name.isEmpty()) {
        entry.widget->setAccessibleName(name);
        if (auto* spin = dynamic_cast<TextSpinBox*>(entry.widget)) spin->Field()->setAccessibleName(name);
    }
    entry.widget->show();
    controls.Register(row.id, std::move(entry));
    return controls.Widget(row.id);
}

void MainWindow::BuildControls(QtControls& controls, EventGate& gate) {
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("MainTabs");
    tabs->setGeometry(0, 0, ClientWidth, ClientHeight);
    tabs->setDocumentMode(true);  // the pages take the whole width, as the layout expects
    auto* tabStyle = new TabRowStyle;
    tabStyle->setParent(tabs);
    tabs->tabBar()->setStyle(tabStyle);
    tabs->tabBar()->setAccessibleName(AccessibleName(Id::MainTabs));
    tabs->show();
    controls.Register(Id::MainTabs, {Kind::TabPanel, tabs, nullptr, {}});
    QObject::connect(tabs, &QTabWidget::currentChanged, &gate, [&gate] { gate.Raise(Id::MainTabs); });
    // A click on a tab takes the focus, as the user sees it: the field left loses it.
    QObject::connect(tabs, &QTabWidget::tabBarClicked, tabs, [tabs] { ParkFocusOnTabs(tabs, Qt::MouseFocusReason); });

    for (const PageRow& pageRow : ControlTable()) {
        auto* page = new QWidget;
        {
            const QSignalBlocker quiet(tabs);  // the first page stays selected while pages are added
            tabs->addTab(page, QString::fromUtf8(pageRow.tabText));
        }
        std::vector<QWidget*> frames;
        for (const ControlRow& row : pageRow.controls) {
            QWidget* w = CreateControl(row, page, controls, gate);
            if (w && row.look == Look::Framed) frames.push_back(w);
        }
        // A frame lies behind the controls it holds, whatever the order of creation.
        for (QWidget* frame : frames) frame->lower();
    }
    // Light boxes: even ids light white, odd ids red.
    for (int g = 0; g < 4; ++g)
        for (int b = 0; b < 8; ++b)
            controls.SetToolTip(Id::FirstLightBox + 10 * g + b, b % 2 == 0 ? "wei\xDF" "es Licht" : "rotes Licht");
}
