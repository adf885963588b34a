// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/curve.h"

#include "editor/editor_state.h"
#include "editor/spin_box.h"
#include "editor/views.h"

namespace {
// Decodes the image, lets the edit change the settings, and encodes them again.
template <typename Edit>
void EditSettings(EditorState& editor, Edit edit) {
    Settings settings = DecodeSettings(editor.cvImage);
    edit(settings);
    EncodeSettings(settings, editor.cvImage);
    DrawCharts(editor);
}
}  // namespace

void StepSpinChanged(EditorState& editor, CurveSpin spin) {
    Controls& controls = editor.controls;
    const int step = ShowHeldValue(controls, StepSpinId(spin.point));
    // The point's value follows the table at its new step; any value typed there since
    // the last computation is discarded.
    const Settings settings = DecodeSettings(editor.cvImage);
    const int value =
        step >= 0 && step < CurveStepCount ? settings.curve[static_cast<std::size_t>(step)] : 0;
    SetSpinValue(controls, ValueSpinId(spin.point), value);
    DrawCharts(editor);
}

void ValueSpinChanged(EditorState& editor, CurveSpin spin) {
    ShowHeldValue(editor.controls, ValueSpinId(spin.point));
    DrawCharts(editor);
}

void ComputeCurve(EditorState& editor) {
    std::array<int, SupportPointCount> steps{};
    std::array<int, SupportPointCount> values{};
    for (int k = 0; k < SupportPointCount; ++k) {
        steps[static_cast<std::size_t>(k)] = editor.controls.GetState(StepSpinId(k));
        values[static_cast<std::size_t>(k)] = editor.controls.GetState(ValueSpinId(k));
    }
    ComputeCurveTable(editor.cvImage, steps, values);
    DrawCharts(editor);
}

void LocoNumberChanged(EditorState& editor) {
    const int number = ShowHeldValue(editor.controls, Id::LocoNumberSpin);
    EditSettings(editor, [&](Settings& s) { s.SetLocoNumber(number); });
}

void InertiaChanged(EditorState& editor) {
    const int inertia = ShowHeldValue(editor.controls, Id::InertiaSpin);
    EditSettings(editor, [&](Settings& s) { s.inertia = inertia; });
}

void PwmChanged(EditorState& editor) {
    Controls& controls = editor.controls;
    const int pwm = controls.GetState(Id::PwmSpin);
    controls.SetText(Id::PwmSpin, PwmText(pwm));
    EditSettings(editor, [&](Settings& s) { s.pwm = pwm; });
}
