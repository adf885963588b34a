// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/control_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <memory>

#include "gui/controls/accessible_names.h"
#include "gui/controls/event_gate.h"
#include "gui/controls/qt_text.h"
#include "gui/controls/typed_numbers.h"
#include "gui/controls/widgets.h"
#include "gui/controls/window_keys.h"
#include "render/light_picture.h"

namespace {

template <typename Source, typename Signal>
void Connect(Source* source, Signal signal, EventGate& gate, ControlId id) {
    QObject::connect(source, signal, &gate, [&gate, id] { gate.Raise(id); });
}

// Raises an event when a watched widget gains or loses the focus by the user's doing.
class UserFocusWatcher : public QObject {
  public:
    UserFocusWatcher(EventGate& gate, ControlId id, QObject* parent)
        : QObject(parent), gate_(gate), id_(id) {}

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

// Raises an event when the selection of a list is moved with the keys.
class ListKeyWatcher : public QObject {
  public:
    ListKeyWatcher(EventGate& gate, ControlId id, QObject* parent)
        : QObject(parent), gate_(gate), id_(id) {}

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

// A creator makes the widget of one row and fills in what the registry keeps beside it
// (a list's lines, a label's text); nullptr when the row makes no widget.
using Creator = QWidget* (*)(const ControlRow& row, const ControlPlace& place,
                             QtControls::Entry& entry);

QWidget* CreatePushButton(const ControlRow& row, const ControlPlace& place, QtControls::Entry&) {
    auto* button = new QPushButton(QString::fromUtf8(row.text), place.page);
    Connect(button, &QPushButton::clicked, place.gate, row.id);
    return button;
}

QWidget* CreateTextLabel(const ControlRow& row, const ControlPlace& place,
                         QtControls::Entry& entry) {
    const QString text = QString::fromUtf8(row.text);
    // The registry answers GetText with the text as set, not as the label breaks it.
    entry.text = StdText(text);
    if (row.look == LabelLook::Framed) return new FrameBox(text, place.page);
    auto* label = new QLabel(LabelText(text), place.page);
    label->setAlignment(row.look == LabelLook::Centred ? Qt::AlignHCenter | Qt::AlignTop
                                                       : Qt::AlignLeft | Qt::AlignTop);
    if (row.look == LabelLook::Bordered) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

QWidget* CreateListView(const ControlRow& row, const ControlPlace& place,
                        QtControls::Entry& entry) {
    auto* view = new LineListView(place.page);
    entry.lines = new ByteLineModel(view);
    view->setModel(entry.lines);
    view->setUniformItemSizes(true);  // a million lines stay quick to scroll
    // What the view cuts at its right edge, the tool tip shows whole (the frame and the
    // vertical scroll bar take their share of the width).
    entry.lines->FitWithin(view->font(),
                           row.width - 2 * view->frameWidth() -
                               view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 8);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Connect(view, &QListView::clicked, place.gate, row.id);
    Connect(view, &QListView::doubleClicked, place.gate, row.id);
    view->installEventFilter(new ListKeyWatcher(place.gate, row.id, view));
    // The report grows at its end while the controller is talked to, and gets its summary
    // at the top afterwards: the line just added is the one to see. Scrolling lays the whole
    // list out, which for every line of a read cost more than the transfer's own work, so
    // the view scrolls once the lines of one turn of the event loop are in.
    if (row.id == Id::ReportList) {
        view->ShowCutHeadOf(entry.lines);
        auto* scroll = new QTimer(view);
        scroll->setSingleShot(true);
        scroll->setInterval(0);
        auto newest = std::make_shared<int>(0);
        QObject::connect(scroll, &QTimer::timeout, view,
                         [view, newest] { view->scrollTo(view->model()->index(*newest, 0)); });
        QObject::connect(entry.lines, &QAbstractItemModel::rowsInserted, view,
                         [scroll, newest](const QModelIndex&, int first, int) {
                             *newest = first;
                             scroll->start();
                         });
    }
    return view;
}

QWidget* CreateCanvas(const ControlRow& row, const ControlPlace& place, QtControls::Entry&) {
    auto* canvas = new CanvasView(row.width, row.height, place.page);
    Connect(canvas, &CanvasView::userEvent, place.gate, row.id);
    return canvas;
}

QWidget* CreateProgressBar(const ControlRow& row, const ControlPlace& place, QtControls::Entry&) {
    auto* bar = new QProgressBar(place.page);
    bar->setRange(row.min, row.max);
    bar->setValue(row.min);
    bar->setTextVisible(false);
    return bar;
}

QWidget* CreateComboBox(const ControlRow& row, const ControlPlace& place, QtControls::Entry&) {
    auto* combo = new PortComboBox(place.page);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    Connect(combo, &QComboBox::activated, place.gate, row.id);
    Connect(combo->lineEdit(), &QLineEdit::textEdited, place.gate, row.id);
    combo->installEventFilter(new UserFocusWatcher(place.gate, row.id, combo));
    return combo;
}

QWidget* CreateSpinBox(const ControlRow& row, const ControlPlace& place, QtControls::Entry&) {
    auto* spin = new TextSpinBox(row.min, row.max, place.page);
    spin->SetTypedReader([id = row.id](const QString& text) { return TypedPosition(id, text); });
    Connect(spin, &TextSpinBox::userEvent, place.gate, row.id);
    return spin;
}

// A bitmap is no widget: it is drawn once here and shown by the bitmap views that name it.
QWidget* CreateBitmap(const ControlRow& row, const ControlPlace& place, QtControls::Entry&) {
    // A new bitmap is black until drawn.
    auto bitmap = std::make_unique<Surface>(row.width, row.height, Rgb{0, 0, 0});
    // Bitmap 105 shows variant A; any other bitmap number variant B.
    DrawLightModePicture(
        *bitmap, row.id == Id::LightPictureA ? LightPictureVariant::A : LightPictureVariant::B);
    place.bitmaps[row.id] = std::move(bitmap);
    return nullptr;
}

QWidget* CreateBitmapView(const ControlRow& row, const ControlPlace& place, QtControls::Entry&) {
    const auto bitmap = place.bitmaps.find(row.bitmap);
    if (bitmap == place.bitmaps.end()) return nullptr;  // its picture could not be made
    auto* view = new PictureView(bitmap->second.get(), place.page);
    Connect(view, &PictureView::userEvent, place.gate, row.id);
    return view;
}

QWidget* CreateCheckBox(const ControlRow& row, const ControlPlace& place, QtControls::Entry&) {
    auto* box = new WatchedCheckBox(QString::fromUtf8(row.text), place.page);
    Connect(box, &QCheckBox::clicked, place.gate, row.id);
    return box;
}

// The tab panel holds the pages, so the window makes it before any row.
QWidget* CreateNothing(const ControlRow&, const ControlPlace&, QtControls::Entry&) {
    return nullptr;
}

struct KindCreator {
    ControlKind kind;
    Creator create;
};

constexpr KindCreator kCreators[] = {
    {ControlKind::TabPanel, CreateNothing},    {ControlKind::PushButton, CreatePushButton},
    {ControlKind::TextLabel, CreateTextLabel}, {ControlKind::ListView, CreateListView},
    {ControlKind::Canvas, CreateCanvas},       {ControlKind::ProgressBar, CreateProgressBar},
    {ControlKind::ComboBox, CreateComboBox},   {ControlKind::SpinBox, CreateSpinBox},
    {ControlKind::Bitmap, CreateBitmap},       {ControlKind::BitmapView, CreateBitmapView},
    {ControlKind::CheckBox, CreateCheckBox},
};

Creator CreatorOf(ControlKind kind) {
    for (const KindCreator& c : kCreators)
        if (c.kind == kind) return c.create;
    return CreateNothing;
}

}  // namespace

QWidget* CreateControl(const ControlRow& row, const ControlPlace& place, QtControls& controls) {
    QtControls::Entry entry{row.kind, nullptr, nullptr, {}};
    entry.widget = CreatorOf(row.kind)(row, place, entry);
    if (!entry.widget) return nullptr;
    entry.widget->setObjectName(row.name);
    entry.widget->setGeometry(row.x, row.y, row.width, row.height);
    if (*row.toolTip) entry.widget->setToolTip(QString::fromUtf8(row.toolTip));
    if (*row.keys) {
        entry.widget->setToolTip(KeyToolTip(row));
        entry.widget->setAccessibleDescription(KeyDescription(row));
    }
    if (const QString name = AccessibleName(row); !name.isEmpty()) {
        entry.widget->setAccessibleName(name);
        // Should anything reach the spin box's field on its own, it says the same.
        if (auto* spin = dynamic_cast<TextSpinBox*>(entry.widget))
            spin->Field()->setAccessibleName(name);
    }
    entry.widget->show();
    controls.Register(row.id, std::move(entry));
    return controls.Widget(row.id);
}
