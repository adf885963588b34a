// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/curve_deviation.h"

#include <cstdlib>

#include "core/settings.h"
#include "core/text_ops.h"

CurveDeviation CompareCurves(const CvImage& a, const CvImage& b) {
    CurveDeviation d;
    // Ties keep the lowest step because only a strictly larger gap replaces the previous one: with
    // steps 3 and 7 both 12 apart, step stays 3. Equal steps are skipped, and count nothing toward
    // differing.
    for (int step = 0; step < CurveStepCount; ++step) {
        const int apart = std::abs(a.Read(Cv::CurveFirst + step) - b.Read(Cv::CurveFirst + step));
        if (apart == 0) continue;
        ++d.differing;
        if (apart > d.largest) {
            d.largest = apart;
            d.step = step;
        }
    }
    return d;
}

std::string CurveDeviationWords(const CurveDeviation& d) {
    if (d.differing == 0) return "keine Abweichung";
    return "größte Abweichung " + NumberText(d.largest) + " bei Fahrstufe " + NumberText(d.step);
}
