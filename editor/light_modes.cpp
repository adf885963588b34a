// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/light_modes.h"

#include "core/app_context.h"
#include "core/parameter_tables.h"
#include "core/text_ops.h"
#include "editor/spin_box.h"
#include "editor/views.h"

void StoreLightMode(App& app, int cv, ControlId baseId) {
    // Rebuilt from all eight boxes as they stand, whichever box was clicked.
    std::array<int, 8> states{};
    for (int k = 0; k < 8; ++k)
        states[static_cast<std::size_t>(k)] = app.controls.GetState(baseId - k);
    app.cvImage.Store(cv, PackLightBits(states));
    RefreshCvList(app);
}

void LightBoxChanged(App& app) {
    if (const auto target = LightBoxTargetOf(app.eventId))
        StoreLightMode(app, target->cv, target->base);
}

void StartLightModeChanged(App& app) {
    app.cvImage.Store(Cv::StartLightMode, ShowHeldValue(app.controls, Id::StartLightModeSpin));
    DrawCharts(app);
}

void FunctionTimeChanged(App& app) {
    Controls& controls = app.controls;
    const ControlId id = app.eventId;
    if (id < Id::FirstFunctionTimeSpin || id > Id::LastFunctionTimeSpin) return;
    const int units = controls.GetState(id);
    // Spin 170 + i keeps CV 10 + i; the box counts 10 ms units and shows milliseconds.
    app.cvImage.Store(Cv::FirstFunctionTime + (id - Id::FirstFunctionTimeSpin), units);
    controls.SetText(id, NumberText(10 * static_cast<std::int64_t>(units)));
    RefreshCvList(app);
}
