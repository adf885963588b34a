// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/qt_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabWidget>

#include "gui/controls/qt_text.h"
#include "gui/controls/widgets.h"

// Gives nullptr for an id that was never registered.
QWidget* QtControls::Widget(ControlId id) const {
    const Entry* e = Find(id);
    return e ? e->widget : nullptr;
}

// The pointer points into entries_. A std::map node stays put when other ids are added, and
// Register with the same id overwrites that node in place.
const QtControls::Entry* QtControls::Find(ControlId id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

QtControls::Entry* QtControls::FindMutable(ControlId id) {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

// Does nothing for an unknown id or for kinds without text (lists, canvases, bitmaps, the progress
// bar).
void QtControls::SetText(ControlId id, const std::string& text) {
    Entry* e = FindMutable(id);
    if (!e) return;
    const QString shown = QtText(text);
    switch (e->kind) {
        case ControlKind::TextLabel:
            // A label keeps the program's text as given, so GetText returns exactly that rather
            // than the widget's converted LabelText form.
            e->text = text;
            // Both framed and plain labels are TextLabel rows; the cast tells a FrameBox, which
            // shows the text as its caption, from a plain QLabel.
            if (auto* frame = dynamic_cast<FrameBox*>(e->widget))
                frame->SetCaption(shown);
            else
                static_cast<QLabel*>(e->widget)->setText(LabelText(shown));
            break;
        case ControlKind::SpinBox:
            static_cast<TextSpinBox*>(e->widget)->SetText(shown);
            break;
        case ControlKind::ComboBox:
            static_cast<QComboBox*>(e->widget)->setEditText(shown);
            break;
        case ControlKind::PushButton:
        case ControlKind::CheckBox: {
            auto* button = static_cast<QAbstractButton*>(e->widget);
            // A button named by its text keeps being named by it.
            const bool namedByText = button->accessibleName() == button->text();
            button->setText(shown);
            if (namedByText) button->setAccessibleName(shown);
            break;
        }
        default:
            break;
    }
}

std::string QtControls::GetText(ControlId id) const {
    const Entry* e = Find(id);
    if (!e) return {};
    switch (e->kind) {
        case ControlKind::TextLabel:
            // The stored text, not the widget's, so a label reads back what SetText got.
            return e->text;
        case ControlKind::SpinBox:
            return StdText(static_cast<TextSpinBox*>(e->widget)->Field()->text());
        case ControlKind::ComboBox:
            return StdText(static_cast<QComboBox*>(e->widget)->currentText());
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
            return StdText(static_cast<QAbstractButton*>(e->widget)->text());
        default:
            return {};
    }
}

void QtControls::SetState(ControlId id, int state) {
    Entry* e = FindMutable(id);
    if (!e) return;
    // Blocks the widget's signals for the whole switch, so slots connected to them do not run for
    // a change the program makes itself.
    const QSignalBlocker quiet(e->widget);
    switch (e->kind) {
        case ControlKind::SpinBox:
            static_cast<TextSpinBox*>(e->widget)->SetValue(state);
            break;
        case ControlKind::CheckBox:
            static_cast<QCheckBox*>(e->widget)->setChecked(state != 0);
            break;
        case ControlKind::ProgressBar:
            static_cast<QProgressBar*>(e->widget)->setValue(state);
            break;
        case ControlKind::TabPanel: {
            auto* tabs = static_cast<QTabWidget*>(e->widget);
            ParkFocusOnTabs(tabs, Qt::OtherFocusReason);
            tabs->setCurrentIndex(state);
            break;
        }
        default:
            break;
    }
}

int QtControls::GetState(ControlId id) const {
    const Entry* e = Find(id);
    // An unknown id, or a kind without state, reads as 0, the same as an unchecked box.
    if (!e) return 0;
    switch (e->kind) {
        case ControlKind::SpinBox:
            return static_cast<TextSpinBox*>(e->widget)->Value();
        case ControlKind::CheckBox:
            return static_cast<QCheckBox*>(e->widget)->isChecked() ? 1 : 0;
        case ControlKind::ProgressBar:
            return static_cast<QProgressBar*>(e->widget)->value();
        case ControlKind::TabPanel:
            return static_cast<QTabWidget*>(e->widget)->currentIndex();
        default:
            return 0;
    }
}

void QtControls::AddItem(ControlId id, const std::string& text, int position) {
    Entry* e = FindMutable(id);
    if (!e) return;
    // List views keep their lines in a ByteLineModel; combo boxes take items directly; other kinds
    // ignore the call.
    if (e->lines) {
        e->lines->Insert(text, position);
    } else if (e->kind == ControlKind::ComboBox) {
        auto* combo = static_cast<QComboBox*>(e->widget);
        const QSignalBlocker quiet(combo);
        // Inserting must not pick the entry or touch the typed text.
        const QString typed = combo->currentText();
        const int current = combo->currentIndex();
        // A position below 0 appends, e.g. -1 on a box of 3 inserts at 3.
        combo->insertItem(position < 0 ? combo->count() : position, QtText(text));
        // Qt makes the first item inserted into an empty box current. Restoring index -1 and the
        // typed text undoes that pick.
        combo->setCurrentIndex(current < 0 ? -1 : current);
        combo->setEditText(typed);
    }
}

void QtControls::ClearItems(ControlId id) {
    Entry* e = FindMutable(id);
    // Only list views are cleared; a combo box's items stay.
    if (e && e->lines) e->lines->Clear();
}

int QtControls::CountItems(ControlId id) const {
    const Entry* e = Find(id);
    if (!e) return 0;
    if (e->lines) return e->lines->Count();
    if (e->kind == ControlKind::ComboBox) return static_cast<QComboBox*>(e->widget)->count();
    return 0;
}

std::string QtControls::ItemText(ControlId id, int index) const {
    const Entry* e = Find(id);
    if (!e) return {};
    if (e->lines) return e->lines->Line(index);
    if (e->kind == ControlKind::ComboBox)
        return StdText(static_cast<QComboBox*>(e->widget)->itemText(index));
    return {};
}

void QtControls::SetToolTip(ControlId id, const std::string& text) {
    if (QWidget* w = Widget(id)) w->setToolTip(QtText(text));
}

std::string QtControls::ToolTip(ControlId id) const {
    const QWidget* w = Widget(id);
    return w ? StdText(w->toolTip()) : std::string();
}

Surface* QtControls::BeginDrawing(ControlId id) {
    Entry* e = FindMutable(id);
    // Only one canvas can be drawn at a time, and drawing_ 0 means none. The surface comes back
    // only for a canvas while no drawing is open, so each BeginDrawing must be paired with an
    // EndDrawing for the same id.
    if (!e || e->kind != ControlKind::Canvas || drawing_ != 0) return nullptr;
    drawing_ = id;
    return &static_cast<CanvasView*>(e->widget)->Picture();
}

void QtControls::EndDrawing(ControlId id) {
    // An id other than the one being drawn is ignored; Shown runs only after drawing_ is back to
    // 0.
    if (drawing_ != id) return;
    drawing_ = 0;
    if (Entry* e = FindMutable(id)) static_cast<CanvasView*>(e->widget)->Shown();
}
