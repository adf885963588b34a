// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/views.h"
#include "render/charts.h"

namespace {

// The support points live only in their spin boxes; read them as they stand now.
SupportPoints ReadSupportPoints(const Controls& controls) {
    SupportPoints points;
    for (int k = 1; k <= static_cast<int>(points.size()); ++k) {
        auto& point = points[static_cast<std::size_t>(k - 1)];
        point.step = controls.GetState(58 + 2 * k);
        point.value = controls.GetState(59 + 2 * k);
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
