// SPDX-License-Identifier: GPL-3.0-or-later
// Carries the CV image into the window: the CV value list and every editor control.
// One direction only; the editor handlers carry edits back.
#include "core/settings.h"
#include "core/text_ops.h"
#include "editor/curve.h"
#include "editor/editor_state.h"
#include "editor/light_modes.h"
#include "editor/spin_box.h"
#include "editor/views.h"

void RefreshCvList(EditorState& editor) {
    Controls& controls = editor.controls;
    controls.ClearItems(Id::CvValueList);
    // A CV the window does not know (neither read, loaded nor edited) shows its 0 with a
    // "?": nobody is to take the start image's 0 for the controller's.
    for (int i = 0; i < CvCount; ++i)
        controls.AddItem(Id::CvValueList, NumberText(i) + "  " +
                                              NumberText(editor.cvImage.Read(i)) +
                                              (editor.cvImage.Known(i) ? "" : "?"));
    // From the raw digits: a file may bring tens and units far beyond the spin box's 99.
    controls.SetText(Id::LocoNumberLabel, "Loknummer " + NumberText(LocoNumber(editor.cvImage)));
}

namespace {

// The support points' steps are not kept in the image: they go back to the fixed steps,
// and each point's value is the curve's entry at the step its box then holds.
void LoadSupportPoints(Controls& controls, const ControllerSettings& settings) {
    for (int k = 0; k < SupportPointCount; ++k)
        SetSpinValue(controls, StepSpinId(k), kDefaultSteps[k]);
    for (int k = 0; k < SupportPointCount; ++k) {
        const int step = controls.GetState(StepSpinId(k));
        SetSpinValue(controls, ValueSpinId(k), settings.curve[static_cast<std::size_t>(step)]);
    }
}

}  // namespace

void LoadControlsFromCvs(EditorState& editor) {
    Controls& controls = editor.controls;
    const ControllerSettings settings = DecodeSettings(editor.cvImage);
    LoadSupportPoints(controls, settings);
    // The box is 0..99 and clamps what the raw digits make.
    SetSpinValue(controls, Id::LocoNumberSpin, settings.LocoNumber());
    SetSpinValue(controls, Id::InertiaSpin, settings.inertia);
    // The text comes from the CV byte, not the clamped value: 0 (a fresh image) shows the
    // empty text, and so does any step the table does not have.
    controls.SetState(Id::PwmSpin, settings.pwm);
    controls.SetText(Id::PwmSpin, PwmText(settings.pwm));
    SetSpinValue(controls, Id::StartLightModeSpin, settings.startLightMode);
    for (int g = 0; g < LightModeCount; ++g) {
        const int bits = settings.lightModes[static_cast<std::size_t>(g)];
        for (int k = 0; k < LampCount; ++k)
            controls.SetState(LightBoxId(g, k), LampLit(bits, k) ? 1 : 0);
    }
    // The boxes count in units of 10 ms and show milliseconds.
    for (int i = 0; i < FunctionTimeCount; ++i)
        SetSpinValue(controls, FunctionTimeSpinId(i),
                     settings.FunctionTimeMs(i) / FunctionTimeUnitMs, FunctionTimeUnitMs);
}
