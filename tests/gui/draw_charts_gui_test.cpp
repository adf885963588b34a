// SPDX-License-Identifier: GPL-3.0-or-later
// DrawCharts on the real window (offscreen): both canvases get the chart and preview,
// and the CV value list is rebuilt with them.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "editor/views.h"
#include "render/charts.h"
#include "render/light_picture.h"
#include "tests/support/gui_harness.h"

namespace {

// Reads a canvas's picture back through the drawing interface.
Surface CanvasPicture(Controls& controls, ControlId id) {
    Surface* surface = controls.BeginDrawing(id);
    EXPECT_NE(surface, nullptr) << "canvas " << id;
    if (!surface) return Surface(0, 0);
    Surface copy = *surface;
    controls.EndDrawing(id);
    return copy;
}

TEST(DrawChartsOnTheWindow, FillsBothCanvasesAndRefreshesTheList) {
    GuiHarness h;
    EditorState& editor = h.editor();
    Controls& controls = h.controls();
    const SupportPoints points{{{50, 240}, {40, 180}, {30, 120}, {20, 60}, {10, 30}, {0, 0}}};
    for (int k = 1; k <= 6; ++k) {
        controls.SetState(58 + 2 * k, points[static_cast<std::size_t>(k - 1)].step);
        controls.SetState(59 + 2 * k, points[static_cast<std::size_t>(k - 1)].value);
    }
    for (int s = 0; s <= 51; ++s) editor.cvImage.Store(64 + s, 5 * s);
    DrawCharts(editor);

    Surface chart(510, 516), preview(153, 128);
    DrawCurveChart(chart, editor.cvImage, points);
    DrawPreview(preview, editor.cvImage);
    const Surface shownChart = CanvasPicture(controls, Id::CurveCanvas);
    const Surface shownPreview = CanvasPicture(controls, Id::PreviewCanvas);
    ASSERT_EQ(shownChart.Width(), 510);
    ASSERT_EQ(shownChart.Height(), 516);
    ASSERT_EQ(shownPreview.Width(), 153);
    ASSERT_EQ(shownPreview.Height(), 128);
    EXPECT_TRUE(shownChart.Pixels() == chart.Pixels());
    EXPECT_TRUE(shownPreview.Pixels() == preview.Pixels());

    EXPECT_EQ(controls.ItemText(Id::CvValueList, 70), "70  30");

    // The widget shows the picture inside its 2-pixel border.
    QWidget* canvas = h.Widget(Id::CurveCanvas);
    ASSERT_NE(canvas, nullptr);
    const QImage grabbed = canvas->grab().toImage();
    for (auto [x, y] : {std::pair{0, 0}, {505, 511}, {255, 271}, {509, 515}, {100, 300}}) {
        const QColor shown = grabbed.pixelColor(x + 2, y + 2);
        const Rgb drawn = chart.At(x, y);
        EXPECT_EQ(shown, QColor(drawn.r, drawn.g, drawn.b)) << x << "," << y;
    }
}

// The left picture of every light-mode row is variant A, the right one variant B, each
// shown pixel for pixel as drawn.
TEST(LightPicturesOnTheWindow, LeftViewsShowVariantAAndRightViewsVariantB) {
    GuiHarness h;
    for (int view = 110; view <= 117; ++view) {
        const auto variant = view <= 113 ? LightPictureVariant::A : LightPictureVariant::B;
        Surface drawn(165, 112);
        DrawLightModePicture(drawn, variant);
        QWidget* widget = h.Widget(view);
        ASSERT_NE(widget, nullptr);
        const QImage shown = widget->grab().toImage();
        ASSERT_EQ(shown.size(), QSize(165, 112));
        int wrong = 0;
        for (int y = 0; y < 112; ++y)
            for (int x = 0; x < 165; ++x) {
                const Rgb c = drawn.At(x, y);
                if (shown.pixelColor(x, y) != QColor(c.r, c.g, c.b)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "view " << view;
    }
}

}  // namespace
