// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's controls as data: one row per control, in order of creation, page by page.
// Texts are UTF-8 here; they only ever reach widgets. A "\r" in a label breaks the line.
#include <vector>

#include "editor/control_ids.h"

enum class ControlKind {
    TabPanel,
    PushButton,
    TextLabel,
    ListView,
    Canvas,
    ProgressBar,
    ComboBox,
    SpinBox,
    Image,
    ImageView,
    CheckBox
};

enum class LabelLook { Plain, Centred, Bordered, Framed };

struct ControlRow {
    ControlId id;
    const char* name;
    ControlKind kind;
    int x, y, width, height;
    const char* text = "";
    int min = 0, max = 0;  // spin boxes and the progress bar
    LabelLook look = LabelLook::Plain;
    const char* toolTip = "";
    ControlId image = 0;  // image views: the image they show
};

struct PageRow {
    const char* tabText;
    std::vector<ControlRow> controls;
};

// FilesPage, ControllerPage, MotorPage, LightPage.
const std::vector<PageRow>& ControlTable();

constexpr int ClientWidth = 700;
constexpr int ClientHeight = 600;
