// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The control kinds the window needs beyond Qt's stock widgets. Each emits userEvent()
// only for actions of the user, never for values the program sets.
#include <QAbstractListModel>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <string>
#include <vector>

#include "core/surface.h"
#include "link/serial_discovery.h"

// A spin box that holds a position in its range and, apart from it, a text. The arrows
// and the Up/Down keys move the position only; the handlers write the text.
class TextSpinBox : public QWidget {
    Q_OBJECT
public:
    TextSpinBox(int min, int max, QWidget* parent);
    int Value() const { return value_; }
    void SetValue(int value);  // clamped to the range
    int Minimum() const { return min_; }
    int Maximum() const { return max_; }
    QLineEdit* Field() const { return field_; }
    QToolButton* UpArrow() const { return up_; }
    QToolButton* DownArrow() const { return down_; }

signals:
    void userEvent();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int delta);
    int min_, max_, value_;
    QLineEdit* field_;
    QToolButton* up_;
    QToolButton* down_;
};

// A frame with its caption at the top centre, drawn behind the controls inside it.
// The caption may have several lines.
class FrameBox : public QWidget {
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
    void Shown() { update(); }

signals:
    void userEvent();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Surface surface_;
};

// Shows an image that the window owns, at its own size, without a border.
class PictureView : public QWidget {
    Q_OBJECT
public:
    PictureView(const Surface* image, QWidget* parent);

signals:
    void userEvent();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const Surface* image_;
};

// The lines of a list view as raw Windows-1252 bytes; shown with control characters
// made visible. A plain vector keeps a million lines cheap.
class ByteLineModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Insert(const std::string& line, int position);
    void Clear();
    int Count() const { return static_cast<int>(lines_.size()); }
    std::string Line(int index) const;

private:
    std::vector<std::string> lines_;
};

QImage ImageOf(const Surface& surface);
bool IsUserFocusReason(Qt::FocusReason reason);
// Before a page is switched: a focus inside the old page goes to the row of tabs, so
// the page switch does not carry the focus into a field of the new page (which would
// look like the user entering that field).
class QTabWidget;
void ParkFocusOnTabs(QTabWidget* tabs, Qt::FocusReason reason);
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
