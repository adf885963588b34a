// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/light_modes.h"

#include "core/text_ops.h"
#include "editor/app_context.h"
#include "editor/spin_box.h"
#include "editor/views.h"

void LightBoxChanged(App& app, ControlId id) {
    const auto box = LightBoxOf(id);
    if (!box) return;
    Settings settings = DecodeSettings(app.cvImage);
    settings.lightModes[static_cast<std::size_t>(box->mode)] =
        LightBoxBits(app.controls, box->mode);
    EncodeSettings(settings, app.cvImage);
    // The charts do not show light modes.
    RefreshCvList(app);
}

void StartLightModeChanged(App& app, ControlId) {
    Settings settings = DecodeSettings(app.cvImage);
    settings.startLightMode = ShowHeldValue(app.controls, Id::StartLightModeSpin);
    EncodeSettings(settings, app.cvImage);
    DrawCharts(app);
}

void FunctionTimeChanged(App& app, ControlId id) {
    const int i = id - Id::FirstFunctionTimeSpin;
    if (i < 0 || i >= FunctionTimeCount) return;
    // The box counts the CV's 10 ms units and shows milliseconds.
    const int units = app.controls.GetState(id);
    Settings settings = DecodeSettings(app.cvImage);
    settings.SetFunctionTimeMs(i, units * FunctionTimeUnitMs);
    EncodeSettings(settings, app.cvImage);
    app.controls.SetText(id, NumberText(settings.FunctionTimeMs(i)));
    RefreshCvList(app);
}
