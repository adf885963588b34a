// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/curve_deviation.h"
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

void DrawCharts(EditorState& editor) {
    RefreshCvList(editor);

    // A canvas that cannot be drawn on keeps its last picture; the other is still drawn.
    if (Surface* chart = editor.controls.BeginDrawing(Id::CurveCanvas)) {
        DrawCurveChart(*chart, editor.cvImage, ReadSupportPoints(editor.controls),
                       editor.reference ? &*editor.reference : nullptr);
        editor.controls.EndDrawing(Id::CurveCanvas);
    }
    editor.controls.SetText(
        Id::CurveDeviationText,
        editor.reference ? CurveDeviationWords(CompareCurves(editor.cvImage, *editor.reference))
                         : std::string());
    if (Surface* preview = editor.controls.BeginDrawing(Id::PreviewCanvas)) {
        DrawPreview(*preview, editor.cvImage);
        editor.controls.EndDrawing(Id::PreviewCanvas);
    }
}
