// SPDX-License-Identifier: GPL-3.0-or-later
// Carries the CV image into the window: the CV value list and every editor control.
// One direction only; the editor handlers carry edits back.
#include "core/app_context.h"
#include "core/parameter_tables.h"
#include "core/text_ops.h"
#include "editor/curve.h"
#include "editor/light_modes.h"
#include "editor/spin_box.h"
#include "editor/views.h"

void RefreshCvList(App& app) {
    Controls& controls = app.controls;
    controls.ClearItems(Id::CvValueList);
    for (int i = 0; i < CvCount; ++i)
        controls.AddItem(Id::CvValueList, NumberText(i) + "  " + NumberText(app.cvImage.Read(i)));
    // From the raw bytes: a file may bring tens and units far beyond the spin box's 99.
    controls.SetText(Id::LocoNumberLabel, "Loknummer " + NumberText(LocoNumber(app.cvImage)));
}

void LoadControlsFromCvs(App& app) {
    Controls& controls = app.controls;
    const CvImage& cv = app.cvImage;

    // 1. The support points' steps are not kept in the image: back to the fixed steps.
    for (int k = 0; k < kSupportPointCount; ++k)
        SetSpinValue(controls, StepSpinId(k), kDefaultSteps[k]);
    // 2. Each point's value is the table's entry at the step its box now holds.
    for (int k = 0; k < kSupportPointCount; ++k) {
        const int step = controls.GetState(StepSpinId(k));
        SetSpinValue(controls, ValueSpinId(k), cv.Read(Cv::CurveFirst + step));
    }
    // 3.
    SetSpinValue(controls, Id::LocoNumberSpin, cv.Read(Cv::LocoUnits) + 10 * cv.Read(Cv::LocoTens));
    // 4.
    SetSpinValue(controls, Id::InertiaSpin, cv.Read(Cv::Inertia));
    // 5. The text comes from the CV byte, not the clamped value: 0 (a fresh image) shows
    // the empty text. PwmText has no entry for 5..255 and gives the empty text for them
    // too, so no text is ever read from outside the table.
    const int pwm = cv.Read(Cv::Pwm);
    controls.SetState(Id::PwmSpin, pwm);
    controls.SetText(Id::PwmSpin, PwmText(pwm));
    // 6.
    SetSpinValue(controls, Id::StartLightModeSpin, cv.Read(Cv::StartLightMode));
    // 7.
    for (int g = 0; g < kLightGroupCount; ++g) {
        const int bits = cv.Read(Cv::FirstLightMode + g);
        const ControlId base = LightGroupBaseId(g);
        for (int k = 0; k < 8; ++k) controls.SetState(base - k, LightBit(bits, k) ? 1 : 0);
    }
    // 8. The boxes count in units of 10 ms and show milliseconds.
    for (int i = 0; i < kFunctionTimeCount; ++i)
        SetSpinValue(controls, Id::FirstFunctionTimeSpin + i, cv.Read(Cv::FirstFunctionTime + i),
                     10);
}
