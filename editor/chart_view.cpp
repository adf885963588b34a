// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/curve.h"
#include "editor/views.h"
#include "render/charts.h"

namespace {

// The support points live only in their spin boxes; read them as they stand now.
SupportPoints ReadSupportPoints(const Controls& controls) {
    SupportPoints points;
    for (int k = 0; k < SupportPointCount; ++k) {
        auto& point = points[static_cast<std::size_t>(k)];
        point.step = controls.GetState(StepSpinId(k));
        point.value = controls.GetState(ValueSpinId(k));
    }
    return points;
}

}  // namespace

void DrawCharts(App& app) {
    RefreshCvList(app);

    // A canvas that cannot be drawn on keeps its last picture; the other is still drawn.
    if (Surface* chart = app.controls.BeginDrawing(Id::CurveCanvas)) {
        DrawCurveChart(*chart, app.cvImage, ReadSupportPoints(app.controls));
        app.controls.EndDrawing(Id::CurveCanvas);
    }
    if (Surface* preview = app.controls.BeginDrawing(Id::PreviewCanvas)) {
        DrawPreview(*preview, app.cvImage);
        app.controls.EndDrawing(Id::PreviewCanvas);
    }
}
