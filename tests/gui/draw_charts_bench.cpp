// SPDX-License-Identifier: GPL-3.0-or-later
// Times the motor-curve drawing: the pure chart and preview, and a whole DrawCharts on
// the real window (offscreen), which also rebuilds the CV value list. Prints figures;
// it neither passes nor fails.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <vector>

#include "editor/control_roles.h"
#include "editor/views.h"
#include "render/charts.h"
#include "tests/support/gui_harness.h"

namespace {

void Report(const char* what, int runs, const std::function<void(int)>& call) {
    for (int i = 0; i < runs / 10; ++i) call(i);  // warm up caches and allocations
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call(i);
        const auto stop = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
    std::sort(micros.begin(), micros.end());
    const double mean = std::accumulate(micros.begin(), micros.end(), 0.0) / runs;
    std::printf("%-44s runs %5d  mean %8.1f us  median %8.1f us  min %8.1f us  max %8.1f us\n",
                what, runs, mean, micros[micros.size() / 2], micros.front(), micros.back());
}

// A curve like one the controller really holds, and support points on it.
void FillCurve(CvImage& cv) {
    for (int s = 0; s <= 51; ++s) cv.Store(64 + s, std::min(255, s * s / 10 + 3 * s));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;

    CvImage cv;
    FillCurve(cv);
    const SupportPoints points{{{50, 255}, {42, 222}, {35, 180}, {28, 130}, {20, 80}, {0, 0}}};
    Surface chart(510, 516), preview(153, 128);
    Report("DrawCurveChart (510 x 516)", runs, [&](int i) {
        SupportPoints moved = points;
        moved[2].value = i % 256;  // as when a spin arrow is held
        DrawCurveChart(chart, cv, moved);
    });
    Report("DrawPreview (153 x 128)", runs, [&](int) { DrawPreview(preview, cv); });
    Report("DrawCurveChart + DrawPreview", runs, [&](int i) {
        SupportPoints moved = points;
        moved[2].value = i % 256;
        DrawCurveChart(chart, cv, moved);
        DrawPreview(preview, cv);
    });

    QApplication application(argc, argv);
    GuiHarness harness;
    EditorState& editor = harness.editor();
    FillCurve(editor.cvImage);
    Report("DrawCharts on the offscreen window", runs, [&](int i) {
        editor.controls.SetState(ValueSpinId(2), i % 256);
        DrawCharts(editor);
    });
    Report("DrawCharts + processing the repaint", runs / 4, [&](int i) {
        editor.controls.SetState(ValueSpinId(2), i % 256);
        DrawCharts(editor);
        harness.ProcessEvents();
    });
    return 0;
}
