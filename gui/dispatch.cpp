// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dispatch.h"

#include <vector>

#include "gui/handlers.h"

namespace {
using Handler = void (*)(App&);

// An id may match a range or a set of ids that step by two (the support-point pairs).
struct Route {
    ControlId first;
    ControlId last;
    int step;
    Handler handler;
};

// Tested in this order; the first match runs. Ids that are in no row (tabs, lists
// without a handler, canvases, picture views, the port field) are taken and dropped.
const std::vector<Route> kRoutes = {
    {Id::LoadListButton, Id::LoadListButton, 1, LoadCvList},
    {Id::CvValueList, Id::CvValueList, 1, RefreshCvList},
    {Id::SaveListButton, Id::SaveListButton, 1, SaveCvList},
    {Id::TestPortButton, Id::TestPortButton, 1, TestPortClicked},
    {Id::ReadButton, Id::ReadButton, 1, ReadClicked},
    {Id::WriteButton, Id::WriteButton, 1, WriteClicked},
    {Id::SaveReportButton, Id::SaveReportButton, 1, SaveReportClicked},
    {Id::ClearReportButton, Id::ClearReportButton, 1, ClearReportClicked},
    {Id::FirstStepSpin, Id::LastStepSpin, 2, StepSpinChanged},
    {Id::FirstValueSpin, Id::LastValueSpin, 2, ValueSpinChanged},
    {Id::ComputeCurveButton, Id::ComputeCurveButton, 1, ComputeCurve},
    {Id::LocoNumberSpin, Id::LocoNumberSpin, 1, LocoNumberChanged},
    {Id::InertiaSpin, Id::InertiaSpin, 1, InertiaChanged},
    {Id::PwmSpin, Id::PwmSpin, 1, PwmChanged},
    {Id::StartLightModeSpin, Id::StartLightModeSpin, 1, StartLightModeChanged},
    {120, 127, 1, LightBoxChanged},
    {130, 137, 1, LightBoxChanged},
    {140, 147, 1, LightBoxChanged},
    {150, 157, 1, LightBoxChanged},
    {Id::FirstFunctionTimeSpin, Id::LastFunctionTimeSpin, 1, FunctionTimeChanged},
};

bool Matches(const Route& r, ControlId id) {
    return id >= r.first && id <= r.last && (id - r.first) % r.step == 0;
}
}  // namespace

void DispatchControlEvent(App& app, ControlId id) {
    for (const Route& r : kRoutes) {
        if (Matches(r, id)) {
            r.handler(app);
            return;
        }
    }
}
