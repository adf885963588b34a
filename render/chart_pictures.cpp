// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <climits>

#include "core/settings.h"
#include "render/charts.h"
#include "render/raster.h"

namespace {

// The spin boxes keep steps within 0..50 and values within 0..255, but nothing here
// may overflow if a caller hands in anything else: such points land far off the
// surface and are clipped like any other.
int Coordinate(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Each step owns a column 10 pixels wide with its point in the middle; a value unit is
// two rows, value 0 sitting on row 511 just above the base line.
int ChartX(long long step) { return Coordinate(10 * step + 5); }
int ChartY(long long value) { return Coordinate(511 - 2 * value); }

constexpr int CurveTableFirstCv = Cv::CurveFirst;
// The segment of the last step runs to the first copy beyond the table, as the controller
// reads it.
constexpr int CurveSteps = CurveStepCount;

}  // namespace

namespace {

// A curve table with a dot on each step, the last segment running to its first copy.
void CurveLine(Painter& painter, const CvImage& cvImage, int radius, Rgb colour) {
    for (int s = 0; s < CurveSteps; ++s) {
        const int x = ChartX(s);
        const int y = ChartY(cvImage.Read(CurveTableFirstCv + s));
        painter.Line(x, y, ChartX(s + 1), ChartY(cvImage.Read(CurveTableFirstCv + s + 1)), colour);
        painter.Circle(x, y, radius, colour);
    }
}

}  // namespace

void DrawCurveChart(Surface& surface, const CvImage& cvImage, const SupportPoints& points,
                    const CvImage* reference) {
    Painter painter(surface);
    // Larger than the surface on purpose: the clip trims it.
    painter.Box(0, 0, 515, 520, ChartColour::Background);
    for (int i = 1; i <= TopSpeedStep; ++i) painter.Line(10 * i, 0, 10 * i, 518, ChartColour::Grid);
    for (int i = 1; i <= 31; ++i) painter.Line(0, 16 * i, 515, 16 * i, ChartColour::Grid);
    painter.Line(0, 512, 515, 512, ChartColour::BaseLine);

    // Each red segment lies over the dot before it and under the dot after it.
    for (std::size_t k = 0; k < points.size(); ++k) {
        const int x = ChartX(points[k].step), y = ChartY(points[k].value);
        if (k > 0) {
            painter.Line(ChartX(points[k - 1].step), ChartY(points[k - 1].value), x, y,
                         ChartColour::SupportSegment);
        }
        painter.Circle(x, y, 6, ChartColour::SupportDot);
    }

    // The reference with larger dots, so that the green ones over them stay in sight.
    if (reference) CurveLine(painter, *reference, 4, ChartColour::Reference);
    // The stored curve lies over the support points.
    CurveLine(painter, cvImage, 3, ChartColour::Curve);
}

void DrawPreview(Surface& surface, const CvImage& cvImage) {
    Painter painter(surface);
    painter.Box(0, 0, 515, 518, ChartColour::PreviewBackground);
    // Row 128 - v/2 puts the values 0 and 1 one row below the 128-row surface: they are
    // not drawn, and a segment towards them stops at the edge.
    auto row = [&](int cv) { return 128 - cvImage.Read(cv) / 2; };
    for (int s = 0; s < CurveSteps; ++s) {
        painter.Line(3 * s, row(CurveTableFirstCv + s), 3 * s + 3, row(CurveTableFirstCv + s + 1),
                     ChartColour::Curve);
    }
}
