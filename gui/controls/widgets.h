// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The control kinds the window needs beyond Qt's stock widgets. Each emits userEvent()
// only for actions of the user, never for values the program sets.
#include <QAbstractListModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/serial_discovery.h"
#include "render/surface.h"

// A spin box that holds a position in its range and, apart from it, a text. The arrows,
// the Up/Down keys (one step) and PageUp/PageDown (ten steps) move the position only; the
// handlers write the text. Typed text stays as typed until Enter, Tab or the loss of the
// focus commits it: a number (as the box's reader takes it) moves the position, other
// text gives back the text the program set last. The box itself takes the focus and
// hands keys and focus changes to its field, so that assistive technology meets one
// spin button rather than a text field and two buttons.
class TextSpinBox : public QWidget {
    Q_OBJECT
  public:
    // The position a typed text stands for; nothing for text that is no number.
    using TypedReader = std::function<std::optional<int>(const QString&)>;

    TextSpinBox(int min, int max, QWidget* parent);
    int Value() const { return value_; }
    void SetValue(int value);  // clamped to the range
    int Minimum() const { return min_; }
    int Maximum() const { return max_; }
    QLineEdit* Field() const { return field_; }
    QToolButton* UpArrow() const { return up_; }
    QToolButton* DownArrow() const { return down_; }
    void SetTypedReader(TypedReader reader) { reader_ = std::move(reader); }
    // The program's text for the field. While the user has typed something not yet
    // committed, it is only remembered (it is what a text that is no number gives back);
    // otherwise the field shows it, and a field whose whole text was selected (as after
    // Tab) stays so, so that typing still replaces it.
    void SetText(const QString& text);
    // What the user does with the arrows, the keys or assistive technology: typed text is
    // committed first, then the position moves and userEvent() follows.
    void StepByUser(int delta);
    void SetValueByUser(int value);

  signals:
    void userEvent();

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  private:
    bool HandleKey(QKeyEvent* event);
    bool TakeTypedText();
    void FieldTextChanged(const QString& text);
    int min_, max_, value_;
    QLineEdit* field_;
    QToolButton* up_;
    QToolButton* down_;
    TypedReader reader_;
    QString heldText_;    // the text as the program set it last
    QString spokenText_;  // the text assistive technology was last told of
};

// A check box that tells of each change of its state, also of one the program makes
// while the box's signals are blocked (the light pictures describe their row's boxes).
class WatchedCheckBox : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;
    std::function<void()> stateSet;

  protected:
    void checkStateSet() override;
    void nextCheckState() override;
};

// A list view whose focus shows also while it has no line to mark: an empty list then gets
// the style's focus rectangle around its inside, as a line would (after keyboard moves).
class ByteLineModel;

class LineListView : public QListView {
  public:
    using QListView::QListView;
    // The lines at the model's top that the view cuts at its edge (a transfer's summary)
    // show whole, wrapped, above the rows; lines that fit leave the view as it was.
    void ShowCutHeadOf(ByteLineModel* model);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void PlaceHead();
    ByteLineModel* headOf_ = nullptr;
    QLabel* head_ = nullptr;
};

// A frame with its caption at the top centre, drawn behind the controls inside it.
// The caption may have several lines.
class FrameBox : public QWidget {
    Q_OBJECT
  public:
    FrameBox(const QString& caption, QWidget* parent);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
};

// A drawing surface inside a sunken 2-pixel border; white until first drawn, and it
// repaints its last picture by itself.
class CanvasView : public QFrame {
    Q_OBJECT
  public:
    CanvasView(int width, int height, QWidget* parent);
    Surface& Picture() { return surface_; }
    // After each drawing: repaints, and tells assistive technology that the description
    // may have changed with the picture.
    void Shown();
    // What the picture shows, in words; asked for only when someone asks.
    void SetDescriber(std::function<QString()> describe) { describe_ = std::move(describe); }
    QString Description() const { return describe_ ? describe_() : QString(); }

  signals:
    void userEvent();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    Surface surface_;
    std::function<QString()> describe_;
};

// Shows a bitmap that the window owns, at its own size, without a border.
class PictureView : public QWidget {
    Q_OBJECT
  public:
    PictureView(const Surface* bitmap, QWidget* parent);
    void SetDescriber(std::function<QString()> describe) { describe_ = std::move(describe); }
    QString Description() const { return describe_ ? describe_() : QString(); }
    // Tells assistive technology that what the description says has changed.
    void DescriptionChanged();

  signals:
    void userEvent();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    const Surface* bitmap_;
    std::function<QString()> describe_;
};

// The lines of a list view as UTF-8 texts; a report line can hold any character the
// controller's reply bytes stand for, and control characters show as visible symbols. A plain
// vector keeps a million lines cheap.
class ByteLineModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Insert(const std::string& line, int position);
    void Clear();
    int Count() const { return static_cast<int>(lines_.size()); }
    std::string Line(int index) const;
    // A line wider than this, in this font, has its whole text as its tool tip: the view
    // cuts it at its edge. 0: no tool tips.
    void FitWithin(const QFont& font, int width);
    // The lines inserted at the top (a transfer's summary goes there after its lines) that
    // are wider than the width given to FitWithin, as shown, one a line.
    QString CutHead() const;
    int HeadCount() const { return headCount_; }

  private:
    QString Shown(int row) const;
    std::vector<std::string> lines_;
    int headCount_ = 0;
    QFont font_;
    int width_ = 0;
};

QImage QImageOf(const Surface& surface);
bool IsUserFocusReason(Qt::FocusReason reason);
// Before a page is switched: a focus inside the old page goes to the row of tabs, so
// the page switch does not carry the focus into a field of the new page (which would
// look like the user entering that field).
class QTabWidget;
void ParkFocusOnTabs(QTabWidget* tabs, Qt::FocusReason reason);
// Tells assistive technology, when one listens, that the description of object changed.
void NotifyDescriptionChanged(QObject* object);
// "\r" breaks a label's line.
QString LabelText(const QString& text);

// The port field: the names the program puts in (COM1 to COM4) and, after them, the USB
// and ACM adapters found each time the list opens, with the stable name of each in
// /dev/serial/by-id as its tool tip. Typing any name still works, and what was typed or
// picked stays as it was when the list is refreshed. The closed field looks as a plain
// QComboBox does.
class PortComboBox : public QComboBox {
  public:
    explicit PortComboBox(QWidget* parent);
    // Where the adapters are looked for: this machine's /dev and /sys, or a test's tree.
    void SetSystemRoots(const SystemRoots& roots) { roots_ = roots; }
    void showPopup() override;

  private:
    void RefreshFound();
    SystemRoots roots_;
};
