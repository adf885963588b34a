// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStringList>
#include <QStyleOptionFocusRect>
#include <QTabBar>
#include <QTabWidget>

#include "gui/controls/qt_text.h"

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
    // The box holds the focus and the field shows it (QLineEdit::hasFocus follows the
    // proxy), as Qt's own spin boxes do; a click into the field focuses the box.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    field_->setFocusProxy(this);
    connect(up_, &QToolButton::clicked, this, [this] { StepByUser(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { StepByUser(-1); });
    connect(field_, &QLineEdit::textChanged, this, &TextSpinBox::FieldTextChanged);
    connect(field_, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
        if (!QAccessible::isActive()) return;
        QAccessibleTextCursorEvent moved(this, now);
        QAccessible::updateAccessibility(&moved);
    });
    connect(field_, &QLineEdit::selectionChanged, this, [this] {
        if (!QAccessible::isActive()) return;
        const int start = field_->selectionStart();
        QAccessibleTextSelectionEvent selected(this, start,
                                               start < 0 ? -1 : start + field_->selectionLength());
        QAccessible::updateAccessibility(&selected);
    });
}

void TextSpinBox::SetValue(int value) {
    const int held = value_;
    value_ = std::clamp(value, min_, max_);
    if (value_ != held && QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, value_);
        QAccessible::updateAccessibility(&changed);
    }
}

void TextSpinBox::SetText(const QString& text) {
    heldText_ = text;
    if (field_->isModified() || field_->text() == text) return;
    const bool allSelected = field_->hasSelectedText() && field_->selectedText() == field_->text();
    field_->setText(text);
    if (allSelected) field_->selectAll();
}

void TextSpinBox::StepByUser(int delta) {
    TakeTypedText();
    SetValue(value_ + delta);
    emit userEvent();
}

void TextSpinBox::SetValueByUser(int value) {
    TakeTypedText();
    SetValue(value);
    emit userEvent();
}

bool TextSpinBox::TakeTypedText() {
    if (!field_->isModified()) return false;
    const std::optional<int> position = reader_ ? reader_(field_->text()) : std::nullopt;
    if (!position) {
        field_->setText(heldText_);  // also clears the modified flag
        return false;
    }
    field_->setModified(false);
    SetValue(*position);
    return true;
}

void TextSpinBox::FieldTextChanged(const QString& text) {
    // Assistive technology hears only what changed: the common start and end stay out.
    const QString before = spokenText_;
    spokenText_ = text;
    if (!QAccessible::isActive()) return;
    qsizetype head = 0;
    while (head < before.size() && head < text.size() && before[head] == text[head]) ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < text.size() - head &&
           before[before.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    const QString removed = before.mid(head, before.size() - head - tail);
    const QString inserted = text.mid(head, text.size() - head - tail);
    const int at = static_cast<int>(head);
    if (!removed.isEmpty() && !inserted.isEmpty()) {
        QAccessibleTextUpdateEvent updated(this, at, removed, inserted);
        QAccessible::updateAccessibility(&updated);
    } else if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent gone(this, at, removed);
        QAccessible::updateAccessibility(&gone);
    } else if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent added(this, at, inserted);
        QAccessible::updateAccessibility(&added);
    }
}

void TextSpinBox::resizeEvent(QResizeEvent*) {
    // The arrow pair takes half the height in width; each arrow half the height.
    const int arrowWidth = height() / 2;
    field_->setGeometry(0, 0, width() - arrowWidth, height());
    up_->setGeometry(width() - arrowWidth, 0, arrowWidth, height() / 2);
    down_->setGeometry(width() - arrowWidth, height() / 2, arrowWidth, height() - height() / 2);
}

bool TextSpinBox::HandleKey(QKeyEvent* event) {
    const bool plain =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    switch (event->key()) {
        case Qt::Key_Up:
            StepByUser(+1);
            break;
        case Qt::Key_Down:
            StepByUser(-1);
            break;
        case Qt::Key_PageUp:
            if (!plain) return false;  // Ctrl+PageUp belongs to the window
            StepByUser(+10);
            break;
        case Qt::Key_PageDown:
            if (!plain) return false;
            StepByUser(-10);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (TakeTypedText()) emit userEvent();
            break;
        default:
            return false;
    }
    event->accept();
    return true;
}

bool TextSpinBox::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // The field claims the keys it edits with before any shortcut sees them.
            field_->event(event);
            if (event->isAccepted()) return true;
            break;
        case QEvent::InputMethod:
            return field_->event(event);
        default:
            break;
    }
    return QWidget::event(event);
}

bool TextSpinBox::eventFilter(QObject* watched, QEvent* event) {
    // Keys sent to the field itself (not through the box) step and commit alike.
    if (watched == field_ && event->type() == QEvent::KeyPress &&
        HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TextSpinBox::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event)) field_->event(event);  // what the field leaves goes on to the page
}

void TextSpinBox::keyReleaseEvent(QKeyEvent* event) { field_->event(event); }

QVariant TextSpinBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    return field_->inputMethodQuery(query);
}

void TextSpinBox::focusInEvent(QFocusEvent* event) {
    field_->event(event);  // the cursor shows; after Tab the text is selected
    QWidget::focusInEvent(event);
    if (IsUserFocusReason(event->reason())) emit userEvent();
}

void TextSpinBox::focusOutEvent(QFocusEvent* event) {
    // A context menu of the field takes the focus for a moment: the user is still editing.
    const bool took = event->reason() != Qt::PopupFocusReason && TakeTypedText();
    field_->event(event);
    QWidget::focusOutEvent(event);
    if (took || IsUserFocusReason(event->reason())) emit userEvent();
}

// ---------------------------------------------------------------- WatchedCheckBox

void WatchedCheckBox::checkStateSet() {
    QCheckBox::checkStateSet();
    if (stateSet) stateSet();
}

void WatchedCheckBox::nextCheckState() {
    QCheckBox::nextCheckState();
    if (stateSet) stateSet();
}

// ---------------------------------------------------------------- LineListView

void LineListView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (!hasFocus() || currentIndex().isValid()) return;
    QPainter painter(viewport());
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = viewport()->rect();
    option.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void LineListView::ShowCutHeadOf(ByteLineModel* model) {
    headOf_ = model;
    head_ = new QLabel(this);
    head_->setTextFormat(Qt::PlainText);
    head_->setWordWrap(true);
    // Set off from the rows under it, which hold the same lines cut.
    head_->setStyleSheet(
        "QLabel { background: palette(alternate-base); border-bottom: 1px solid palette(mid);"
        " padding: 2px; }");
    head_->hide();
    // A transfer appends its lines one by one: only a line put on top is measured.
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int) {
                if (first < headOf_->HeadCount()) PlaceHead();
            });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { PlaceHead(); });
}

void LineListView::PlaceHead() {
    if (!head_) return;
    const QString text = headOf_->CutHead();
    if (text.isEmpty()) {
        if (!head_->isHidden()) {
            head_->hide();
            setViewportMargins(0, 0, 0, 0);
        }
        return;
    }
    const QRect inside = contentsRect();
    head_->setText(text);
    // At most half the list: the rows under it stay there to scroll through.
    const int height = std::min(head_->heightForWidth(inside.width()), inside.height() / 2);
    head_->setGeometry(inside.left(), inside.top(), inside.width(), height);
    setViewportMargins(0, height, 0, 0);
    head_->show();
}

void LineListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    if (head_ && !head_->isHidden()) PlaceHead();
}

void LineListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    viewport()->update();
}

void LineListView::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    viewport()->update();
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
    painter.drawImage(2, 2, QImageOf(surface_));
}

void CanvasView::Shown() {
    update();
    NotifyDescriptionChanged(this);
}

void CanvasView::mouseMoveEvent(QMouseEvent*) { emit userEvent(); }
void CanvasView::mousePressEvent(QMouseEvent*) { emit userEvent(); }
void CanvasView::wheelEvent(QWheelEvent*) { emit userEvent(); }

// ---------------------------------------------------------------- PictureView

PictureView::PictureView(const Surface* bitmap, QWidget* parent)
    : QWidget(parent), bitmap_(bitmap) {}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, QImageOf(*bitmap_));
}

void PictureView::DescriptionChanged() { NotifyDescriptionChanged(this); }

void PictureView::mousePressEvent(QMouseEvent*) { emit userEvent(); }
void PictureView::mouseDoubleClickEvent(QMouseEvent*) { emit userEvent(); }

// ---------------------------------------------------------------- ByteLineModel

int ByteLineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant ByteLineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count()) return {};
    if (role == Qt::DisplayRole) return Shown(index.row());
    if (role == Qt::ToolTipRole && width_ > 0) {
        // Measured only when asked: a read's thousand lines cost nothing until a hover.
        const QString text = Shown(index.row());
        if (QFontMetrics(font_).horizontalAdvance(text) > width_) return text;
    }
    return {};
}

void ByteLineModel::FitWithin(const QFont& font, int width) {
    font_ = font;
    width_ = width;
}

QString ByteLineModel::Shown(int row) const {
    QString text = QtText(lines_[static_cast<std::size_t>(row)]);
    // Carriage returns and line feeds from the controller stay in the line's bytes; on
    // screen they show as arrows (other control bytes as a middle dot) so one line stays
    // one row. The default fonts have these glyphs, unlike the control pictures block.
    for (QChar& c : text) {
        if (c == u'\r')
            c = QChar(0x21B5);
        else if (c == u'\n')
            c = QChar(0x2193);
        else if (c.unicode() < 0x20)
            c = QChar(0x00B7);
    }
    return text;
}

QString ByteLineModel::CutHead() const {
    QStringList cut;
    if (width_ > 0) {
        const QFontMetrics metrics(font_);
        for (int row = 0; row < headCount_; ++row) {
            const QString text = Shown(row);
            // "Schnittstelle testen" puts its summary over the last one's: said once.
            if (metrics.horizontalAdvance(text) > width_ && !cut.contains(text))
                cut.push_back(text);
        }
    }
    return cut.join(u'\n');
}

void ByteLineModel::Insert(const std::string& line, int position) {
    const int row = position < 0 || position > Count() ? Count() : position;
    // Put among the lines on top (or above them): one of them. Appended: a line of the
    // transfer itself.
    const bool head = position >= 0 && row <= headCount_;
    beginInsertRows(QModelIndex(), row, row);
    lines_.insert(lines_.begin() + row, line);
    if (head) ++headCount_;
    endInsertRows();
}

void ByteLineModel::Clear() {
    beginResetModel();
    headCount_ = 0;
    lines_.clear();
    lines_.shrink_to_fit();
    endResetModel();
}

std::string ByteLineModel::Line(int index) const {
    return index >= 0 && index < Count() ? lines_[static_cast<std::size_t>(index)] : std::string();
}

// ---------------------------------------------------------------- helpers

QImage QImageOf(const Surface& surface) {
    // Wraps the pixels without copying; the caller paints it at once.
    return QImage(reinterpret_cast<const uchar*>(surface.Pixels().data()), surface.Width(),
                  surface.Height(), surface.Width() * 3, QImage::Format_RGB888);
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

void NotifyDescriptionChanged(QObject* object) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent changed(object, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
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
