// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QKeyEvent>
#include <QPainter>

#include "core/encoding.h"

static_assert(sizeof(Rgb) == 3, "a surface row must be packed RGB for QImage");

// ---------------------------------------------------------------- TextSpinBox

TextSpinBox::TextSpinBox(int min, int max, QWidget* parent)
    : QWidget(parent), min_(min), max_(max), value_(min) {
    field_ = new QLineEdit(this);
    field_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field_->setFrame(true);
    field_->installEventFilter(this);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);  // holding an arrow steps on, as spin boxes do
        arrow->setArrowType(arrow == up_ ? Qt::UpArrow : Qt::DownArrow);
        arrow->setIconSize(QSize(6, 6));
    }
    setFocusProxy(field_);
    connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(field_, &QLineEdit::textEdited, this, &TextSpinBox::userEvent);
}

void TextSpinBox::SetValue(int value) { value_ = std::clamp(value, min_, max_); }

void TextSpinBox::Step(int delta) {
    SetValue(value_ + delta);
    emit userEvent();
}

void TextSpinBox::resizeEvent(QResizeEvent*) {
    // The arrow pair takes half the height in width; each arrow half the height.
    const int arrowWidth = height() / 2;
    field_->setGeometry(0, 0, width() - arrowWidth, height());
    up_->setGeometry(width() - arrowWidth, 0, arrowWidth, height() / 2);
    down_->setGeometry(width() - arrowWidth, height() / 2, arrowWidth, height() - height() / 2);
}

bool TextSpinBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                Step(key == Qt::Key_Up ? +1 : -1);
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            if (IsUserFocusReason(static_cast<QFocusEvent*>(event)->reason())) emit userEvent();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- FrameBox

FrameBox::FrameBox(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FrameBox::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void FrameBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const QStringList lines = LabelText(caption_).split('\n');
    // An etched rectangle whose top edge runs through the middle of the first caption line.
    const int top = metrics.height() / 2;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(0, top, width() - 2, height() - top - 2);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(1, top + 1, width() - 2, height() - top - 2);
    painter.setPen(palette().color(QPalette::WindowText));
    int y = 0;
    for (const QString& line : lines) {
        const int textWidth = metrics.horizontalAdvance(line);
        const QRect box((width() - textWidth) / 2 - 2, y, textWidth + 4, metrics.height());
        if (!line.isEmpty()) painter.fillRect(box, palette().window());
        painter.drawText(box, Qt::AlignCenter, line);
        y += metrics.height();
    }
}

// ---------------------------------------------------------------- CanvasView

CanvasView::CanvasView(int width, int height, QWidget* parent)
    : QFrame(parent), surface_(width - 4, height - 4) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void CanvasView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(2, 2, ImageOf(surface_));
}

void CanvasView::mouseMoveEvent(QMouseEvent*) { emit userEvent(); }
void CanvasView::mousePressEvent(QMouseEvent*) { emit userEvent(); }
void CanvasView::wheelEvent(QWheelEvent*) { emit userEvent(); }

// ---------------------------------------------------------------- PictureView

PictureView::PictureView(const Surface* image, QWidget* parent) : QWidget(parent), image_(image) {}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, ImageOf(*image_));
}

void PictureView::mousePressEvent(QMouseEvent*) { emit userEvent(); }
void PictureView::mouseDoubleClickEvent(QMouseEvent*) { emit userEvent(); }

// ---------------------------------------------------------------- ByteLineModel

int ByteLineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant ByteLineModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count()) return {};
    QString text = FromWindows1252(lines_[static_cast<std::size_t>(index.row())]);
    // Carriage returns and line feeds from the controller stay in the line's bytes; on
    // screen they show as arrows (other control bytes as a middle dot) so one line stays
    // one row. The default fonts have these glyphs, unlike the control pictures block.
    for (QChar& c : text) {
        if (c == u'\r') c = QChar(0x21B5);
        else if (c == u'\n') c = QChar(0x2193);
        else if (c.unicode() < 0x20) c = QChar(0x00B7);
    }
    return text;
}

void ByteLineModel::Insert(const std::string& line, int position) {
    const int row = position < 0 || position > Count() ? Count() : position;
    beginInsertRows(QModelIndex(), row, row);
    lines_.insert(lines_.begin() + row, line);
    endInsertRows();
}

void ByteLineModel::Clear() {
    beginResetModel();
    lines_.clear();
    lines_.shrink_to_fit();
    endResetModel();
}

std::string ByteLineModel::Line(int index) const {
    return index >= 0 && index < Count() ? lines_[static_cast<std::size_t>(index)] : std::string();
}

// ---------------------------------------------------------------- helpers

QImage ImageOf(const Surface& surface) {
    // Wraps the pixels without copying; the caller paints it at once.
    return QImage(reinterpret_cast<const uchar*>(surface.Pixels().data()), surface.Width(), surface.Height(),
                  surface.Width() * 3, QImage::Format_RGB888);
}

bool IsUserFocusReason(Qt::FocusReason reason) {
    // Only the user moving the focus counts: a click, Tab, Shift+Tab or a shortcut. The
    // window losing or regaining activation (another program, a dialog of ours) or the
    // focus following a page switch is not a change of field by the user.
    switch (reason) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            return true;
        default:
            return false;
    }
}

void ParkFocusOnTabs(QTabWidget* tabs, Qt::FocusReason reason) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* page = tabs->currentWidget();
    if (focus && page && page->isAncestorOf(focus)) tabs->tabBar()->setFocus(reason);
}

QString LabelText(const QString& text) {
    QString shown = text;
    shown.replace('\r', '\n');
    return shown;
}

// ---------------------------------------------------------------- PortComboBox

namespace {
// Marks the items this field found itself, so a refresh takes only those away.
constexpr int kFoundRole = Qt::UserRole + 1;
}  // namespace

PortComboBox::PortComboBox(QWidget* parent) : QComboBox(parent) {}

void PortComboBox::showPopup() {
    RefreshFound();
    QComboBox::showPopup();
}

void PortComboBox::RefreshFound() {
    // Neither the text in the field nor the picked entry may change, and the program hears
    // of none of this: it is no action of the user.
    const QSignalBlocker quiet(this);
    const QString typed = currentText();
    const QString picked = currentIndex() >= 0 ? itemText(currentIndex()) : QString();
    for (int i = count() - 1; i >= 0; --i)
        if (itemData(i, kFoundRole).toBool()) removeItem(i);
    for (const OfferedPort& port : OfferedPorts(ScanPorts(roots_))) {
        addItem(QString::fromLocal8Bit(port.device));
        setItemData(count() - 1, true, kFoundRole);
        if (!port.stableName.empty())
            setItemData(count() - 1, QString::fromLocal8Bit(port.stableName), Qt::ToolTipRole);
    }
    setCurrentIndex(picked.isNull() ? -1 : findText(picked, Qt::MatchExactly));
    setEditText(typed);
}
