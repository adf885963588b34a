// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <utility>

#include "gui/controls/control_table.h"
#include "gui/controls/qt_controls.h"
#include "gui/controls/widgets.h"

namespace {

// One spin button: the arrows are its increase and decrease actions, not objects of their
// own, and its text is the field's, through the field's own text interface.
class SpinButtonAccessible : public QAccessibleWidget,
                             public QAccessibleValueInterface,
                             public QAccessibleTextInterface {
  public:
    explicit SpinButtonAccessible(TextSpinBox* spin)
        : QAccessibleWidget(spin, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Spin()->Field()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString& action) override {
        if (action == increaseAction())
            Spin()->StepByUser(+1);
        else if (action == decreaseAction())
            Spin()->StepByUser(-1);
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == increaseAction())
            return {QKeySequence(Qt::Key_Up).toString(QKeySequence::NativeText)};
        if (action == decreaseAction())
            return {QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

    // Value: the position, as the arrows move it.
    QVariant currentValue() const override { return Spin()->Value(); }
    void setCurrentValue(const QVariant& value) override { Spin()->SetValueByUser(value.toInt()); }
    QVariant maximumValue() const override { return Spin()->Maximum(); }
    QVariant minimumValue() const override { return Spin()->Minimum(); }
    QVariant minimumStepSize() const override { return 1; }

    // Text: the field's.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (auto* t = FieldText()) t->selection(index, start, end);
    }
    int selectionCount() const override { return FieldText() ? FieldText()->selectionCount() : 0; }
    void addSelection(int start, int end) override {
        if (auto* t = FieldText()) t->addSelection(start, end);
    }
    void removeSelection(int index) override {
        if (auto* t = FieldText()) t->removeSelection(index);
    }
    void setSelection(int index, int start, int end) override {
        if (auto* t = FieldText()) t->setSelection(index, start, end);
    }
    int cursorPosition() const override { return FieldText() ? FieldText()->cursorPosition() : 0; }
    void setCursorPosition(int position) override {
        if (auto* t = FieldText()) t->setCursorPosition(position);
    }
    QString text(int start, int end) const override {
        return FieldText() ? FieldText()->text(start, end) : QString();
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        *start = *end = -1;
        return FieldText() ? FieldText()->textBeforeOffset(offset, type, start, end) : QString();
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        *start = *end = -1;
        return FieldText() ? FieldText()->textAfterOffset(offset, type, start, end) : QString();
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        *start = *end = -1;
        return FieldText() ? FieldText()->textAtOffset(offset, type, start, end) : QString();
    }
    int characterCount() const override { return static_cast<int>(Spin()->Field()->text().size()); }
    QRect characterRect(int offset) const override {
        return FieldText() ? FieldText()->characterRect(offset) : QRect();
    }
    int offsetAtPoint(const QPoint& point) const override {
        return FieldText() ? FieldText()->offsetAtPoint(point) : -1;
    }
    void scrollToSubstring(int start, int end) override {
        if (auto* t = FieldText()) t->scrollToSubstring(start, end);
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return FieldText() ? FieldText()->attributes(offset, start, end) : QString();
    }

  private:
    TextSpinBox* Spin() const { return static_cast<TextSpinBox*>(widget()); }
    QAccessibleTextInterface* FieldText() const {
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Spin()->Field());
        return field ? field->textInterface() : nullptr;
    }
};

// A chart or a light picture: an image with a name and a description in words.
class PictureAccessible : public QAccessibleWidget {
  public:
    PictureAccessible(QWidget* widget, QString (*describe)(const QWidget*))
        : QAccessibleWidget(widget, QAccessible::Graphic), describe_(describe) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return describe_(widget());
        return QAccessibleWidget::text(t);
    }

  private:
    QString (*describe_)(const QWidget*);
};

// A frame's caption reads as a label, with its lines as the frame shows them.
class CaptionAccessible : public QAccessibleWidget {
  public:
    explicit CaptionAccessible(FrameBox* frame)
        : QAccessibleWidget(frame, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return LabelText(static_cast<FrameBox*>(widget())->Caption());
        return QAccessibleWidget::text(t);
    }
};

// The port field. Qt names an editable combo box by its text on Linux, which would make
// a screen reader say "COM1" for what the field is; here the name says what it is and the
// value which port is typed or picked. Children as Qt's own: the drop-down list, the field.
class PortFieldAccessible : public QAccessibleWidget {
  public:
    explicit PortFieldAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    int childCount() const override { return 2; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) {
            // Qt makes the drop-down list when it is first asked for, so it is named here
            // rather than at start-up, where it would be made for nothing.
            QAbstractItemView* list = Combo()->view();
            if (list->accessibleName().isEmpty())
                list->setAccessibleName(QString::fromUtf8("Vorgeschlagene Ports"));
            return QAccessible::queryAccessibleInterface(list);
        }
        if (index == 1) return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == Combo()->view()) return 0;
        if (child->object() == Combo()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QRect field(Combo()->lineEdit()->mapToGlobal(QPoint(0, 0)),
                          Combo()->lineEdit()->size());
        return field.contains(x, y) ? child(1) : nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.expandable = true;
        s.expanded = Combo()->view()->isVisible();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction()) return QAccessibleWidget::doAction(action);
        if (Combo()->view()->isVisible())
            Combo()->hidePopup();
        else
            Combo()->showPopup();
    }

  private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

// The file status is empty until a list was loaded or failed to load.
class StatusLineAccessible : public QAccessibleWidget {
  public:
    StatusLineAccessible(QLabel* label, QString whenEmpty)
        : QAccessibleWidget(label, QAccessible::StaticText), whenEmpty_(std::move(whenEmpty)) {}
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString shown = static_cast<QLabel*>(widget())->text();
        return shown.isEmpty() ? whenEmpty_ : shown;
    }

  private:
    QString whenEmpty_;
};

QString CanvasDescription(const QWidget* w) {
    return static_cast<const CanvasView*>(w)->Description();
}
QString PictureDescription(const QWidget* w) {
    return static_cast<const PictureView*>(w)->Description();
}

// A picture's description tells of the boxes at its two ends, so each of them tells the
// picture when it changes.
void WatchBoxesBeside(const LightPicture& picture, PictureView* view, QtControls& controls) {
    const int first = FirstPlaceBeside(picture.side);
    for (int place = first; place < first + PlacesBesidePicture; ++place)
        for (const bool white : {true, false})
            if (auto* box = dynamic_cast<WatchedCheckBox*>(
                    controls.Widget(LightBoxId(picture.mode, BitOfLamp({place, white})))))
                box->stateSet = [view] { view->DescriptionChanged(); };
}

// The pictures say in words what they show, as their rows have it described.
void DescribePictures(QtControls& controls) {
    const Controls& readOnly = controls;
    for (const PageRow& page : ControlTable())
        for (const ControlRow& row : page.controls) {
            if (!row.describe) continue;
            const auto describe = [&readOnly, &row] { return row.describe(readOnly, row.role); };
            if (auto* canvas = dynamic_cast<CanvasView*>(controls.Widget(row.id))) {
                canvas->SetDescriber(describe);
            } else if (auto* view = dynamic_cast<PictureView*>(controls.Widget(row.id))) {
                view->SetDescriber(describe);
                if (const auto* picture = std::get_if<LightPicture>(&row.role))
                    WatchBoxesBeside(*picture, view, controls);
            }
            // A view whose picture could not be made is no widget, and nobody asks.
        }
}

// Asked with the class names of an object from the most derived up; answers only for the
// window's own widgets and leaves every other object (dialogs too) to Qt.
QAccessibleInterface* WindowInterfaces(const QString& className, QObject* object) {
    if (className == QLatin1String("TextSpinBox"))
        return new SpinButtonAccessible(static_cast<TextSpinBox*>(object));
    if (className == QLatin1String("CanvasView"))
        return new PictureAccessible(static_cast<QWidget*>(object), CanvasDescription);
    if (className == QLatin1String("PictureView"))
        return new PictureAccessible(static_cast<QWidget*>(object), PictureDescription);
    if (className == QLatin1String("FrameBox"))
        return new CaptionAccessible(static_cast<FrameBox*>(object));
    if (className == QLatin1String("QComboBox") &&
        object->objectName() == QLatin1String("PortCombo"))
        return new PortFieldAccessible(static_cast<QComboBox*>(object));
    // Status lines that stand empty at times say what the emptiness means.
    if (className == QLatin1String("QLabel") &&
        object->objectName() == QLatin1String("FileStatusText"))
        return new StatusLineAccessible(static_cast<QLabel*>(object), "Keine Datei geladen");
    if (className == QLatin1String("QLabel") &&
        object->objectName() == QLatin1String("CurveDeviationText"))
        return new StatusLineAccessible(static_cast<QLabel*>(object), "Keine Vergleichskurve");
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() { QAccessible::installFactory(WindowInterfaces); }

void PrepareAccessibility(QTabWidget* tabs, QtControls& controls) {
    // The containers around the pages, and each page by its tab.
    tabs->setAccessibleName(QString::fromUtf8(kMainTabsAccessibleName));
    if (auto* stack = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
        stack->setAccessibleName(QString::fromUtf8("Inhalt der gewählten Seite"));
    for (int i = 0; i < tabs->count(); ++i) tabs->widget(i)->setAccessibleName(tabs->tabText(i));
    // The row of tabs fits the window, so its scroll buttons never show; Qt still names
    // them, in English.
    for (QToolButton* arrow :
         tabs->tabBar()->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (arrow->objectName() == QLatin1String("ScrollLeftButton"))
            arrow->setAccessibleName(QString::fromUtf8("Reiter nach links blättern"));
        else if (arrow->objectName() == QLatin1String("ScrollRightButton"))
            arrow->setAccessibleName(QString::fromUtf8("Reiter nach rechts blättern"));
    }

    // The port field's text field says the same as the field.
    if (auto* combo = dynamic_cast<QComboBox*>(controls.Widget(Id::PortCombo)))
        combo->lineEdit()->setAccessibleName(combo->accessibleName());
    DescribePictures(controls);
}
