// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's controls as data: one row per control, in order of creation, page by page.
// A row says all there is to a control: its id, name, kind, place, text and range, what it
// stands for (its role), what a screen reader says of it, how a number typed into it reads
// and which handler its events run. Texts are UTF-8 here; they only ever reach widgets. A
// "\r" in a label breaks the line.
#include <vector>

#include "editor/control_roles.h"

class Controls;
class QString;
struct ControlRow;
struct HandlerContext;

enum class ControlKind {
    TabPanel,
    PushButton,
    TextLabel,
    ListView,
    Canvas,
    ProgressBar,
    ComboBox,
    SpinBox,
    Bitmap,
    BitmapView,
    CheckBox
};

enum class LabelLook { Plain, Centred, Bordered, Framed };

// How a spin box reads a number typed into its field (gui/controls/typed_numbers.h).
enum class TypedNumber { Whole, Milliseconds, PwmText };

// The handler a control's events run, given the row of the control (gui/handlers/route.h).
using RouteFn = void (*)(HandlerContext& window, const ControlRow& row);
// What a picture shows, in words, as the controls stand when a screen reader asks.
using DescribeFn = QString (*)(const Controls& controls, const ControlRole& role);

// What a row says of its control beyond the id, name, kind and place, each part by name and
// each with the value most controls have.
struct ControlOptions {
    const char* text = "";
    int min = 0, max = 0;  // spin boxes and the progress bar
    LabelLook look = LabelLook::Plain;
    const char* toolTip = "";
    // The window's key for the button, in Qt's portable form ("Ctrl+O"); it runs the button's
    // handler as a click does, and the button's tool tip and description name it.
    const char* keys = "";
    ControlId bitmap = 0;  // bitmap views: the bitmap they show
    ControlRole role{};    // the controls in rows: which point, picture, lamp or time
    // What a screen reader calls the control. Empty: the name its role makes, else a
    // button's own text, else none (a label speaks its text).
    const char* accessibleName = "";
    DescribeFn describe = nullptr;           // pictures
    TypedNumber typed = TypedNumber::Whole;  // spin boxes
    RouteFn route = nullptr;                 // none: its events run no handler
};

struct ControlRow : ControlOptions {
    ControlId id;
    const char* name;
    ControlKind kind;
    int x, y, width, height;
};

struct PageRow {
    const char* tabText;
    std::vector<ControlRow> controls;
};

// FilesPage, ControllerPage, MotorPage, LightPage.
const std::vector<PageRow>& ControlTable();
// The row of the control with this id; nullptr for an id that has none.
const ControlRow* FindControlRow(ControlId id);

// The tab panel is made by the window before any page, so it has no row; its name for a
// screen reader.
constexpr const char* kMainTabsAccessibleName = "Seiten";

constexpr int ClientWidth = 700;
constexpr int ClientHeight = 600;
