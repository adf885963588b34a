// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/curve.h"

#include "core/app_context.h"
#include "core/parameter_tables.h"
#include "core/text_ops.h"
#include "editor/spin_box.h"
#include "editor/views.h"

void StepSpinChanged(App& app) {
    Controls& controls = app.controls;
    const ControlId id = app.eventId;
    const int step = ShowHeldValue(controls, id);
    // The point's value follows the table at its new step; any value typed there since
    // the last computation is discarded.
    SetSpinValue(controls, id + 1, app.cvImage.Read(Cv::CurveFirst + step));
    DrawCharts(app);
}

void ValueSpinChanged(App& app) {
    ShowHeldValue(app.controls, app.eventId);
    DrawCharts(app);
}

void ComputeCurve(App& app) {
    std::array<int, kSupportPointCount> steps{};
    std::array<int, kSupportPointCount> values{};
    for (int k = 0; k < kSupportPointCount; ++k) {
        steps[static_cast<std::size_t>(k)] = app.controls.GetState(StepSpinId(k));
        values[static_cast<std::size_t>(k)] = app.controls.GetState(ValueSpinId(k));
    }
    ComputeCurveTable(app.cvImage, steps, values);
    DrawCharts(app);
}

void LocoNumberChanged(App& app) {
    const int number = ShowHeldValue(app.controls, Id::LocoNumberSpin);
    app.cvImage.Store(Cv::LocoTens, number / 10);
    app.cvImage.Store(Cv::LocoUnits, number - 10 * app.cvImage.Read(Cv::LocoTens));
    DrawCharts(app);
}

void InertiaChanged(App& app) {
    app.cvImage.Store(Cv::Inertia, ShowHeldValue(app.controls, Id::InertiaSpin));
    DrawCharts(app);
}

void PwmChanged(App& app) {
    Controls& controls = app.controls;
    const int pwm = controls.GetState(Id::PwmSpin);
    controls.SetText(Id::PwmSpin, PwmText(pwm));
    app.cvImage.Store(Cv::Pwm, pwm);
    DrawCharts(app);
}
