// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/light_modes.h"

#include "core/text_ops.h"
#include "editor/editor_state.h"
#include "editor/spin_box.h"
#include "editor/views.h"

// Decodes the image, swaps in the byte rebuilt from all eight boxes of the clicked box's mode, and
// encodes it back, so the other three modes keep the bytes the image already held.
void LightBoxChanged(EditorState& editor, LightBox box) {
    ControllerSettings settings = DecodeSettings(editor.cvImage);
    settings.lightModes[static_cast<std::size_t>(box.mode)] =
        LightBoxBits(editor.controls, box.mode);
    EncodeSettings(settings, editor.cvImage);
    // The charts do not show light modes.
    RefreshCvList(editor);
}

void StartLightModeChanged(EditorState& editor) {
    ControllerSettings settings = DecodeSettings(editor.cvImage);
    // ShowHeldValue first puts the box's held value in its field; that held value, already inside
    // the box's range, is what gets stored.
    settings.startLightMode = ShowHeldValue(editor.controls, Id::StartLightModeSpin);
    EncodeSettings(settings, editor.cvImage);
    DrawCharts(editor);
}

void FunctionTimeChanged(EditorState& editor, FunctionTime time) {
    const ControlId id = FunctionTimeSpinId(time.index);
    // The box counts the CV's 10 ms units and shows milliseconds.
    const int units = editor.controls.GetState(id);
    ControllerSettings settings = DecodeSettings(editor.cvImage);
    // Example: a box holding 25 units stores 250 ms.
    settings.SetFunctionTimeMs(time.index, units * FunctionTimeUnitMs);
    EncodeSettings(settings, editor.cvImage);
    // The field shows the milliseconds read back from the settings after storing, not the product
    // computed above.
    editor.controls.SetText(id, NumberText(settings.FunctionTimeMs(time.index)));
    RefreshCvList(editor);
}
