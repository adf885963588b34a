// SPDX-License-Identifier: GPL-3.0-or-later
// Kept apart from the handlers so the computation links without the window.
#include <algorithm>
#include <cstdint>

#include "editor/curve.h"

void ComputeCurveTable(CvImage& image, const std::array<int, SupportPointCount>& steps,
                       const std::array<int, SupportPointCount>& values) {
    ControllerSettings settings = DecodeSettings(image);
    for (int seg = 0; seg + 1 < SupportPointCount; ++seg) {
        const std::int64_t x0 = steps[seg], x1 = steps[seg + 1];
        const std::int64_t y0 = values[seg], y1 = values[seg + 1];
        const std::int64_t dx = x0 - x1;
        const std::int64_t dy = y0 - y1;
        if (dx < 0) continue;
        // A zero-width segment needs no slope: its single entry is y1.
        const double slope = dx >= 1 ? static_cast<double>(dy) / static_cast<double>(dx) : 0.0;
        // The spin boxes keep every step within 0..50; should a caller pass others, only
        // entries inside the table are written, never a CV beyond it.
        const std::int64_t first = std::max<std::int64_t>(0, -x1);
        const std::int64_t last = std::min<std::int64_t>(dx, CurveStepCount - 1 - x1);
        for (std::int64_t j = first; j <= last; ++j) {
            // Truncation toward zero of the rounded product: j * slope may fall a hair
            // short of dy (61/7 * 7 = 60.99999999999999), and the table keeps that.
            const std::int64_t t =
                j == 0 ? 0 : static_cast<std::int64_t>(static_cast<double>(j) * slope);
            // Kept as the CV will hold it: the low eight bits.
            settings.curve[static_cast<std::size_t>(x1 + j)] = static_cast<int>((y1 + t) & 0xFF);
        }
    }
    EncodeSettings(settings, image, CurveCopies::Refresh);
}
