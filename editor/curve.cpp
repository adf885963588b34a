// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/curve.h"

#include "editor/app_context.h"
#include "editor/spin_box.h"
#include "editor/views.h"

namespace {
// Decodes the image, lets the edit change the settings, and encodes them again.
template <typename Edit>
void EditSettings(App& app, Edit edit) {
    Settings settings = DecodeSettings(app.cvImage);
    edit(settings);
    EncodeSettings(settings, app.cvImage);
    DrawCharts(app);
}
}  // namespace

void StepSpinChanged(App& app, ControlId id) {
    Controls& controls = app.controls;
    const int step = ShowHeldValue(controls, id);
    // The point's value follows the table at its new step; any value typed there since
    // the last computation is discarded.
    const Settings settings = DecodeSettings(app.cvImage);
    const int value =
        step >= 0 && step < CurveStepCount ? settings.curve[static_cast<std::size_t>(step)] : 0;
    SetSpinValue(controls, id + 1, value);
    DrawCharts(app);
}

void ValueSpinChanged(App& app, ControlId id) {
    ShowHeldValue(app.controls, id);
    DrawCharts(app);
}

void ComputeCurve(App& app, ControlId) {
    std::array<int, SupportPointCount> steps{};
    std::array<int, SupportPointCount> values{};
    for (int k = 0; k < SupportPointCount; ++k) {
        steps[static_cast<std::size_t>(k)] = app.controls.GetState(StepSpinId(k));
        values[static_cast<std::size_t>(k)] = app.controls.GetState(ValueSpinId(k));
    }
    ComputeCurveTable(app.cvImage, steps, values);
    DrawCharts(app);
}

void LocoNumberChanged(App& app, ControlId) {
    const int number = ShowHeldValue(app.controls, Id::LocoNumberSpin);
    EditSettings(app, [&](Settings& s) { s.SetLocoNumber(number); });
}

void InertiaChanged(App& app, ControlId) {
    const int inertia = ShowHeldValue(app.controls, Id::InertiaSpin);
    EditSettings(app, [&](Settings& s) { s.inertia = inertia; });
}

void PwmChanged(App& app, ControlId) {
    Controls& controls = app.controls;
    const int pwm = controls.GetState(Id::PwmSpin);
    controls.SetText(Id::PwmSpin, PwmText(pwm));
    EditSettings(app, [&](Settings& s) { s.pwm = pwm; });
}
