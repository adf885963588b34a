// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/curve.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_state.h"
#include "editor/spin_box.h"
#include "editor/views.h"

namespace {
// Decodes the image, lets the edit change the settings, and encodes them again.
template <typename Edit>
void EditControllerSettings(EditorState& editor, Edit edit) {
    // The edit goes through the decoded settings and back into the CV image. Charts are drawn last
    // because they read the image.
    ControllerSettings settings = DecodeSettings(editor.cvImage);
    edit(settings);
    EncodeSettings(settings, editor.cvImage);
    DrawCharts(editor);
}
}  // namespace

// ShowHeldValue gives the step the box now holds. The table itself is not recomputed here.
void StepSpinChanged(EditorState& editor, CurveSpin spin) {
    Controls& controls = editor.controls;
    const int step = ShowHeldValue(controls, StepSpinId(spin.point));
    // The point's value follows the table at its new step; any value typed there since
    // the last computation is discarded.
    const ControllerSettings settings = DecodeSettings(editor.cvImage);
    // A step outside the table gives value 0 instead of indexing past the curve.
    const int value =
        step >= 0 && step < CurveStepCount ? settings.curve[static_cast<std::size_t>(step)] : 0;
    SetSpinValue(controls, ValueSpinId(spin.point), value);
    DrawCharts(editor);
}

// Only the box's text and the charts change. The curve table stays as it was until ComputeCurve
// runs.
void ValueSpinChanged(EditorState& editor, CurveSpin spin) {
    ShowHeldValue(editor.controls, ValueSpinId(spin.point));
    DrawCharts(editor);
}

namespace {

using Points = std::array<int, SupportPointCount>;

// These are the spin boxes' positions, not their texts.
Points StepsOf(const Controls& controls) {
    Points steps{};
    for (int k = 0; k < SupportPointCount; ++k)
        steps[static_cast<std::size_t>(k)] = controls.GetState(StepSpinId(k));
    return steps;
}

Points ValuesOf(const Controls& controls) {
    Points values{};
    for (int k = 0; k < SupportPointCount; ++k)
        values[static_cast<std::size_t>(k)] = controls.GetState(ValueSpinId(k));
    return values;
}

// The points that lie on the lowest and the top step: the last and the first.
constexpr std::size_t kLow = SupportPointCount - 1;
constexpr std::size_t kTop = 0;

// lround rounds halves away from zero, so 127.5 gives 128.
int Rounded(double v) { return static_cast<int>(std::lround(v)); }

// The value on the straight line from (lowStep, low) to (topStep, top) at `step`.
double OnLine(int step, int lowStep, int low, int topStep, int top) {
    // Equal end steps would divide by zero, so the low value is used instead.
    if (topStep == lowStep) return low;
    return low + static_cast<double>(top - low) * (step - lowStep) / (topStep - lowStep);
}

// The values must be in the spin boxes before ComputeCurve, because it reads the points back from
// them.
void SetValuesAndCompute(EditorState& editor, const Points& values) {
    for (int k = 0; k < SupportPointCount; ++k)
        SetSpinValue(editor.controls, ValueSpinId(k), values[static_cast<std::size_t>(k)]);
    ComputeCurve(editor);
}

}  // namespace

// The ends stay as they are. For example, with the low point at step 0 value 20 and the top at
// step 50 value 200, an inner point at step 30 gets 20 + 180 * 30 / 50 = 128.
Points StraightValues(const Points& steps, const Points& values) {
    Points out = values;
    for (std::size_t k = kTop + 1; k < kLow; ++k)
        out[k] = Rounded(OnLine(steps[k], steps[kLow], values[kLow], steps[kTop], values[kTop]));
    return out;
}

// Each inner value keeps its fraction of the old span. With old ends 20 and 200 and new ends 0 and
// 255, an inner 110 becomes 0 + 90 * 255 / 180 = 127.5, which rounds to 128. If the old ends were
// equal, the inner value's offset above the old low is added to the straight line.
Points MatchedEndValues(const Points& steps, const Points& values, int low, int top) {
    Points out = values;
    const int oldLow = values[kLow];
    const int oldTop = values[kTop];
    for (std::size_t k = kTop + 1; k < kLow; ++k) {
        const double v =
            oldTop != oldLow
                ? low + static_cast<double>(values[k] - oldLow) * (top - low) / (oldTop - oldLow)
                : OnLine(steps[k], steps[kLow], low, steps[kTop], top) + (values[k] - oldLow);
        // Scaling can push an inner value past 0..255, for example one that lay above the old top.
        // Only the inner values are clamped, and the ends are taken as given.
        out[k] = std::clamp(Rounded(v), 0, 255);
    }
    out[kLow] = low;
    out[kTop] = top;
    return out;
}

void ComputeCurve(EditorState& editor) {
    ComputeCurveTable(editor.cvImage, StepsOf(editor.controls), ValuesOf(editor.controls));
    DrawCharts(editor);
}

void StraightenCurve(EditorState& editor) {
    SetValuesAndCompute(editor,
                        StraightValues(StepsOf(editor.controls), ValuesOf(editor.controls)));
}

void MatchCurveEnds(EditorState& editor, int low, int top) {
    SetValuesAndCompute(
        editor, MatchedEndValues(StepsOf(editor.controls), ValuesOf(editor.controls), low, top));
}

void LocoNumberChanged(EditorState& editor) {
    const int number = ShowHeldValue(editor.controls, Id::LocoNumberSpin);
    EditControllerSettings(editor, [&](ControllerSettings& s) { s.SetLocoNumber(number); });
}

void InertiaChanged(EditorState& editor) {
    const int inertia = ShowHeldValue(editor.controls, Id::InertiaSpin);
    EditControllerSettings(editor, [&](ControllerSettings& s) { s.inertia = inertia; });
}

// The position is read directly and the field gets PwmText of it, rather than going through
// ShowHeldValue like the other boxes.
void PwmChanged(EditorState& editor) {
    Controls& controls = editor.controls;
    const int pwm = controls.GetState(Id::PwmSpin);
    controls.SetText(Id::PwmSpin, PwmText(pwm));
    EditControllerSettings(editor, [&](ControllerSettings& s) { s.pwm = pwm; });
}
