// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Widgets from the rows of the control table: one small creator per kind of control, and
// what every control gets alike (name, geometry, tool tip, accessible name, registration).
#include <map>
#include <memory>

#include "gui/controls/qt_controls.h"

class EventGate;
class QWidget;

// Where the controls of one page go. The light pictures belong to the window, which keeps
// them as long as their bitmap views show them.
struct ControlPlace {
    QWidget* page;
    EventGate& gate;
    std::map<ControlId, std::unique_ptr<Surface>>& bitmaps;
};

// Makes the control of one row, connects its user actions to the gate, shows it and
// registers it. Gives its widget, or nullptr for a row that makes none (a bitmap, whose
// view shows it, and the tab panel, which the window makes itself).
QWidget* CreateControl(const ControlRow& row, const ControlPlace& place, QtControls& controls);
