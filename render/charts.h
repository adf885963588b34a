// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The motor-curve chart and its small preview, drawn from the CV image and the support
// points onto a surface. Pure: DrawCharts (editor/views.h) reads the controls and puts
// the pictures onto the window's canvases.
#include <array>

#include "core/cv_image.h"
#include "core/settings.h"
#include "render/surface.h"

// One support point of the motor curve: a speed step and its drive value.
struct SupportPoint {
    int step = 0;
    int value = 0;
};

using SupportPoints = std::array<SupportPoint, SupportPointCount>;

namespace ChartColour {
constexpr Rgb Background{0, 0, 50};
constexpr Rgb Grid{0, 0, 250};
constexpr Rgb BaseLine{250, 250, 250};
constexpr Rgb SupportSegment{200, 0, 0};
constexpr Rgb SupportDot{250, 0, 0};
constexpr Rgb Curve{0, 200, 0};
constexpr Rgb Reference{250, 170, 0};
constexpr Rgb PreviewBackground{230, 230, 210};
}  // namespace ChartColour

// The grid chart: the support points in red (joined in control order), the stored
// curve table CV 64..115 in green over them. Draws the whole surface.
// With a `reference` (another loco's list), its curve lies in a colour of its own over the
// support points and under the green curve; without one the chart is as before.
void DrawCurveChart(Surface& surface, const CvImage& cvImage, const SupportPoints& points,
                    const CvImage* reference = nullptr);
// The curve table alone at a small scale, no grid, no dots. Draws the whole surface.
void DrawPreview(Surface& surface, const CvImage& cvImage);
