// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dispatch.h"

#include <vector>

#include "gui/handlers.h"

namespace {
using Handler = void (*)(HandlerContext&, ControlId);

// The two kinds of handler behind one row type.
template <void (*Edit)(EditorState&, ControlId)>
void Editor(HandlerContext& window, ControlId id) {
    Edit(window.editor, id);
}
template <void (*Act)(HandlerContext&)>
void Window(HandlerContext& window, ControlId) {
    Act(window);
}
void RefreshList(HandlerContext& window, ControlId) { RefreshCvList(window.editor); }

// An id may match a range or a set of ids that step by two (the support-point pairs).
struct Route {
    ControlId first;
    ControlId last;
    int step;
    Handler handler;
};

std::vector<Route> Routes() {
    std::vector<Route> routes = {
        {Id::LoadListButton, Id::LoadListButton, 1, Window<LoadCvList>},
        {Id::CvValueList, Id::CvValueList, 1, RefreshList},
        {Id::SaveListButton, Id::SaveListButton, 1, Window<SaveCvList>},
        {Id::SheetButton, Id::SheetButton, 1, Window<SaveDataSheetClicked>},
        {Id::TestPortButton, Id::TestPortButton, 1, Window<TestPortClicked>},
        {Id::ReadButton, Id::ReadButton, 1, Window<ReadClicked>},
        {Id::WriteButton, Id::WriteButton, 1, Window<WriteClicked>},
        {Id::CompareButton, Id::CompareButton, 1, Window<CompareClicked>},
        {Id::WriteChangesButton, Id::WriteChangesButton, 1, Window<WriteChangesClicked>},
        {Id::UndoButton, Id::UndoButton, 1, Window<UndoClicked>},
        {Id::HistoryButton, Id::HistoryButton, 1, Window<HistoryClicked>},
        {Id::SaveReportButton, Id::SaveReportButton, 1, Window<SaveReportClicked>},
        {Id::ClearReportButton, Id::ClearReportButton, 1, Window<ClearReportClicked>},
        {Id::FastBox, Id::FastBox, 1, Window<FastBoxClicked>},
        {Id::FirstStepSpin, Id::LastStepSpin, 2, Editor<StepSpinChanged>},
        {Id::FirstValueSpin, Id::LastValueSpin, 2, Editor<ValueSpinChanged>},
        {Id::ComputeCurveButton, Id::ComputeCurveButton, 1, Editor<ComputeCurve>},
        {Id::LocoNumberSpin, Id::LocoNumberSpin, 1, Editor<LocoNumberChanged>},
        {Id::InertiaSpin, Id::InertiaSpin, 1, Editor<InertiaChanged>},
        {Id::PwmSpin, Id::PwmSpin, 1, Editor<PwmChanged>},
        {Id::StartLightModeSpin, Id::StartLightModeSpin, 1, Editor<StartLightModeChanged>},
        {Id::FirstFunctionTimeSpin, Id::LastFunctionTimeSpin, 1, Editor<FunctionTimeChanged>},
    };
    // Each light mode's row of eight boxes.
    for (int g = 0; g < LightModeCount; ++g)
        routes.push_back({LightBoxId(g, 7), LightBoxId(g, 0), 1, Editor<LightBoxChanged>});
    return routes;
}

// Tested in this order; the first match runs. Ids that are in no row (tabs, lists
// without a handler, canvases, picture views, the port field) are taken and dropped.
const std::vector<Route> kRoutes = Routes();

bool Matches(const Route& r, ControlId id) {
    return id >= r.first && id <= r.last && (id - r.first) % r.step == 0;
}
}  // namespace

void DispatchControlEvent(HandlerContext& window, ControlId id) {
    for (const Route& r : kRoutes) {
        if (Matches(r, id)) {
            r.handler(window, id);
            return;
        }
    }
}
